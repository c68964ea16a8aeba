#pragma once

#include "app/even/events.h"

#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <typeindex>
#include <vector>

// The program-wide bus of typed events.
//
// fire() only queues: handlers run in a later step of the event loop, in firing order, and an
// event reaches only the handlers that were subscribed when it was fired and are still
// subscribed when it is delivered. A subscription ends synchronously when its context object
// is destroyed, so a closed page or grid never hears an event.
class EventBus : public QObject
{
    Q_OBJECT

public:
    using SubscriptionId = quint64;

    static EventBus &instance();

    template <class T>
    void fire(T event)
    {
        enqueue(std::type_index(typeid(T)), std::make_shared<T>(std::move(event)));
    }

    template <class T>
    SubscriptionId on(QObject *context, std::function<void(const T &)> handler)
    {
        return subscribe(std::type_index(typeid(T)), context,
                         [h = std::move(handler)](const void *e) { h(*static_cast<const T *>(e)); });
    }

    void cancel(SubscriptionId id);
    // Ends every subscription held for the context (also done when it is destroyed).
    void cancelAll(const QObject *context);
    int subscriberCount() const { return int(m_subscribers.size()); }

private:
    struct Subscriber
    {
        std::type_index type;
        const QObject *context;
        std::function<void(const void *)> handler;
    };
    struct Pending
    {
        std::shared_ptr<const void> event;
        std::vector<SubscriptionId> receivers;
    };

    EventBus() = default;
    void enqueue(std::type_index type, std::shared_ptr<const void> event);
    SubscriptionId subscribe(std::type_index type, QObject *context, std::function<void(const void *)> handler);
    void deliver();

    std::map<SubscriptionId, Subscriber> m_subscribers;
    std::deque<Pending> m_pending;
    std::set<const QObject *> m_watched;
    SubscriptionId m_nextId = 1;
    bool m_deliveryScheduled = false;
};

inline EventBus &eventBus()
{
    return EventBus::instance();
}
