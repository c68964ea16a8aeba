// Delivery rules of the program-wide event bus.
#include "app/even/event_bus.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace {

// Runs the event loop until every queued delivery is done.
void deliverAll()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestEventBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void neverInsideFire();
    void firingOrderAcrossTypes();
    void onlySubscribersAtFireTime();
    void noReplay();
    void destroyedContextNeverReceives();
    void contextDestroyedBetweenFireAndDelivery();
    void cancelDuringDelivery();
    void handlerClosesItsOwnPage();
    void subscribeDuringDelivery();
    void fireDuringDelivery();
    void payloadAndSharedSelection();
    void everyLiveSubscriberReceives();

private:
    std::unique_ptr<QObject> m_context;
};

void TestEventBus::init()
{
    m_context = std::make_unique<QObject>();
}

void TestEventBus::cleanup()
{
    m_context.reset();
    deliverAll();
    QCOMPARE(eventBus().subscriberCount(), 0);
}

void TestEventBus::neverInsideFire()
{
    QStringList heard;
    eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) { heard << e.pageKey; });
    eventBus().fire(ChangePoolEven{QStringLiteral("home")});
    QVERIFY(heard.isEmpty());
    deliverAll();
    QCOMPARE(heard, QStringList{QStringLiteral("home")});
}

void TestEventBus::firingOrderAcrossTypes()
{
    QStringList heard;
    eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) { heard << "pool:" + e.pageKey; });
    eventBus().on<ChangePoolNewEven>(m_context.get(),
                                     [&](const ChangePoolNewEven &e) { heard << "site:" + e.siteName; });
    eventBus().on<TavroTableEven>(m_context.get(), [&](const TavroTableEven &) { heard << "table"; });
    eventBus().fire(ChangePoolEven{"a"});
    eventBus().fire(TavroTableEven{});
    eventBus().fire(ChangePoolNewEven{"s"});
    eventBus().fire(ChangePoolEven{"b"});
    deliverAll();
    QCOMPARE(heard, (QStringList{"pool:a", "table", "site:s", "pool:b"}));
}

void TestEventBus::onlySubscribersAtFireTime()
{
    QStringList heard;
    eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) { heard << "early:" + e.pageKey; });
    eventBus().fire(ChangePoolEven{"first"});
    // Subscribed after the fire, before the delivery: hears only later events.
    eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) { heard << "late:" + e.pageKey; });
    deliverAll();
    QCOMPARE(heard, (QStringList{"early:first"}));
    eventBus().fire(ChangePoolEven{"second"});
    deliverAll();
    QCOMPARE(heard, (QStringList{"early:first", "early:second", "late:second"}));
}

void TestEventBus::noReplay()
{
    eventBus().fire(LoadingCloseEven{});
    deliverAll();
    int heard = 0;
    eventBus().on<LoadingCloseEven>(m_context.get(), [&](const LoadingCloseEven &) { ++heard; });
    deliverAll();
    QCOMPARE(heard, 0);
}

void TestEventBus::destroyedContextNeverReceives()
{
    int heard = 0;
    auto page = std::make_unique<QObject>();
    eventBus().on<TavroTableEven>(page.get(), [&](const TavroTableEven &) { ++heard; });
    QCOMPARE(eventBus().subscriberCount(), 1);
    page.reset(); // the subscription ends at once, not at the next loop step
    QCOMPARE(eventBus().subscriberCount(), 0);
    eventBus().fire(TavroTableEven{});
    deliverAll();
    QCOMPARE(heard, 0);
}

void TestEventBus::contextDestroyedBetweenFireAndDelivery()
{
    int heard = 0;
    int otherHeard = 0;
    auto page = std::make_unique<QObject>();
    eventBus().on<TavroTableEven>(page.get(), [&](const TavroTableEven &) { ++heard; });
    eventBus().on<TavroTableEven>(m_context.get(), [&](const TavroTableEven &) { ++otherHeard; });
    eventBus().fire(TavroTableEven{});
    page.reset();
    deliverAll();
    QCOMPARE(heard, 0);
    QCOMPARE(otherHeard, 1);
}

void TestEventBus::cancelDuringDelivery()
{
    // The first handler closes the page of the second one and cancels itself; the second never
    // runs, and the first does not hear the next event.
    QStringList heard;
    auto other = std::make_unique<QObject>();
    EventBus::SubscriptionId self = 0;
    self = eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) {
        heard << "first:" + e.pageKey;
        eventBus().cancel(self);
        other.reset();
    });
    eventBus().on<ChangePoolEven>(other.get(), [&](const ChangePoolEven &e) { heard << "second:" + e.pageKey; });
    eventBus().fire(ChangePoolEven{"x"});
    eventBus().fire(ChangePoolEven{"y"});
    deliverAll();
    QCOMPARE(heard, (QStringList{"first:x"}));
}

void TestEventBus::handlerClosesItsOwnPage()
{
    // A page that closes itself on an event: its other handlers hear nothing more.
    QStringList heard;
    auto *page = new QObject;
    eventBus().on<ChangePoolEven>(page, [&, page](const ChangePoolEven &e) {
        heard << "close:" + e.pageKey;
        delete page;
    });
    eventBus().on<ChangePoolEven>(page, [&](const ChangePoolEven &e) { heard << "after:" + e.pageKey; });
    eventBus().fire(ChangePoolEven{"a"});
    eventBus().fire(ChangePoolEven{"b"});
    deliverAll();
    QCOMPARE(heard, (QStringList{"close:a"}));
}

void TestEventBus::subscribeDuringDelivery()
{
    // A handler that subscribes another one while an event is delivered: the new handler does not
    // hear the event being delivered nor one fired before it subscribed.
    QStringList heard;
    bool added = false;
    eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) {
        heard << "outer:" + e.pageKey;
        if (!added) {
            added = true;
            eventBus().on<ChangePoolEven>(m_context.get(),
                                          [&](const ChangePoolEven &inner) { heard << "inner:" + inner.pageKey; });
        }
    });
    eventBus().fire(ChangePoolEven{"1"});
    eventBus().fire(ChangePoolEven{"2"});
    deliverAll();
    QCOMPARE(heard, (QStringList{"outer:1", "outer:2"}));
    eventBus().fire(ChangePoolEven{"3"});
    deliverAll();
    QCOMPARE(heard, (QStringList{"outer:1", "outer:2", "outer:3", "inner:3"}));
}

void TestEventBus::fireDuringDelivery()
{
    // An event fired by a handler is delivered after the events fired before it, never inside.
    QStringList heard;
    eventBus().on<ChangePoolEven>(m_context.get(), [&](const ChangePoolEven &e) {
        heard << e.pageKey;
        if (e.pageKey == QLatin1String("a")) {
            eventBus().fire(ChangePoolEven{"c"});
            heard << "fired c";
        }
    });
    eventBus().fire(ChangePoolEven{"a"});
    eventBus().fire(ChangePoolEven{"b"});
    deliverAll();
    QTRY_COMPARE(heard, (QStringList{"a", "fired c", "b", "c"}));
}

void TestEventBus::payloadAndSharedSelection()
{
    auto selection = std::make_shared<MinerRowList>();
    std::shared_ptr<MinerRowList> received;
    eventBus().on<TavroTableSelectEven>(m_context.get(),
                                        [&](const TavroTableSelectEven &e) { received = e.selectedItems; });
    eventBus().fire(TavroTableSelectEven{selection});
    deliverAll();
    QCOMPARE(received.get(), selection.get()); // the grid's own list, not a copy
}

void TestEventBus::everyLiveSubscriberReceives()
{
    // Two pages with the same key both reload on one event; an empty key matches no page.
    QStringList reloaded;
    QObject ipPage, inspectionPage;
    for (auto [page, name] : {std::pair{&ipPage, "ip"}, std::pair{&inspectionPage, "inspection"}}) {
        eventBus().on<ChangePoolEven>(page, [&reloaded, n = QString::fromLatin1(name)](const ChangePoolEven &e) {
            if (e.pageKey == QLatin1String("ipconfig"))
                reloaded << n;
        });
    }
    eventBus().fire(ChangePoolEven{QString()});
    eventBus().fire(ChangePoolEven{"ipconfig"});
    deliverAll();
    QCOMPARE(reloaded, (QStringList{"ip", "inspection"}));
}

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_event_bus.moc"
