/*
 * Keeps subscribers in an id-ordered map and fired events in a queue: enqueue snapshots the
 * matching ids, and deliver, run from the event loop by a queued call, hands each event to those
 * ids still subscribed.
 */
#include "app/even/event_bus.h"

#include <QMetaObject>

EventBus &EventBus::instance()
{
    static EventBus *bus = new EventBus; // lives until exit, like every program-wide singleton
    return *bus;
}

void EventBus::enqueue(std::type_index type, std::shared_ptr<const void> event)
{
    Pending pending{std::move(event), {}};
    // Matching is by exact type, so a handler for a base type does not hear a derived event.
    for (const auto &[id, subscriber] : m_subscribers) {
        if (subscriber.type == type)
            pending.receivers.push_back(id);
    }
    if (pending.receivers.empty())
        return; // nobody listens: dropped, nothing is replayed later
    m_pending.push_back(std::move(pending));
    // One queued call serves every event fired before it runs.
    if (!m_deliveryScheduled) {
        m_deliveryScheduled = true;
        QMetaObject::invokeMethod(this, &EventBus::deliver, Qt::QueuedConnection);
    }
}

EventBus::SubscriptionId EventBus::subscribe(std::type_index type, QObject *context,
                                             std::function<void(const void *)> handler)
{
    const SubscriptionId id = m_nextId++;
    m_subscribers.emplace(id, Subscriber{type, context, std::move(handler)});
    // A subscription without a context is never ended by destruction; the set keeps one destroyed
    // connection per object, however many subscriptions it holds.
    if (context && m_watched.insert(context).second) {
        connect(context, &QObject::destroyed, this, [this, context] {
            m_watched.erase(context);
            cancelAll(context);
        });
    }
    return id;
}

void EventBus::cancel(SubscriptionId id)
{
    m_subscribers.erase(id);
}

void EventBus::cancelAll(const QObject *context)
{
    std::erase_if(m_subscribers, [context](const auto &entry) { return entry.second.context == context; });
}

void EventBus::deliver()
{
    m_deliveryScheduled = false;
    // Events fired by handlers during this round are queued behind the current ones.
    while (!m_pending.empty()) {
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        for (SubscriptionId id : pending.receivers) {
            auto it = m_subscribers.find(id);
            if (it == m_subscribers.end())
                continue;
            // A cancel inside the handler erases the map entry and the function stored there; the
            // copy keeps the running one alive.
            auto handler = it->second.handler; // the handler may cancel itself
            handler(pending.event.get());
        }
    }
}
