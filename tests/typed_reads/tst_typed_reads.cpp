/*
 * Tests getRecord and getRecordList against one-off replies that the simulated back end gives for
 * the site list endpoint. Each case records in an Outcome whether a callback ended the read, how
 * many records came and the success flag the failure callback saw. settle spins the event loop
 * until one of them ends the read. init gives each test a fresh store, back end and stored token,
 * and cleanup drops them in reverse order. staleReplyCallsNothing checks that a reply to a read
 * made before LoadGeneration::restart reaches neither of its callbacks.
 */
#include "models/site_list_simple_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "services/pref_keys.h"
#include "services/storage.h"
#include "test_support.h"

#include <QTest>

#include <optional>

namespace {

constexpr auto path = Endpoints::siteListSimple.path;

RequestTarget url()
{
    return Endpoints::url(Endpoints::siteListSimple);
}

} // namespace

// One GET per case, its reply given by the simulated back end.
class TestTypedReads : public QObject
{
    Q_OBJECT

    struct Outcome
    {
        bool ended = false;
        int records = -1;                    // records delivered; -1: the record callback did not run
        std::optional<bool> failureEnvelope; // the failure callback's success flag
    };

    std::unique_ptr<TempStore> store;
    std::unique_ptr<SimBackend> sim;

    void answerNext(const sim::Failure &reply) { sim->server().failNext(QString::fromLatin1(path), 1, reply); }
    static bool settle(const Outcome &o)
    {
        // Runs events so that the reply and its callbacks are delivered; false when no callback
        // set ended within the wait.
        return QTest::qWaitFor([&o] { return o.ended; }, 20000);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TempStore>();
        sim = std::make_unique<SimBackend>();
        const auto tokens = sim->server().issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        Storage::setString(PrefKeys::token, tokens.token);
    }
    void cleanup()
    {
        // Reverse order of init: the back end drains its delayed replies before the store is
        // reset.
        sim.reset();
        store.reset();
    }

    void replies_data();
    void replies();
    void staleReplyCallsNothing();
};

void TestTypedReads::replies_data()
{
    QTest::addColumn<bool>("asList");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("failure"); // -1 none, 0 envelope failed, 1 only data unreadable

    const QByteArray site = R"({"id":7,"name":"North"})";
    QTest::newRow("record") << false << QByteArray(R"({"code":200,"data":)" + site + "}") << 200 << 1 << -1;
    // Code 200 with data 5 reaches the failure callback with success true, so records stays -1 and
    // failure is 1.
    QTest::newRow("record, data unreadable") << false << QByteArray(R"({"code":200,"data":5})") << 200 << -1 << 1;
    QTest::newRow("record, data missing") << false << QByteArray(R"({"code":200})") << 200 << -1 << 1;
    // Status 500: the failure callback sees success false, which is failure 0.
    QTest::newRow("record, server error") << false << QByteArray(R"({"message":"down"})") << 500 << -1 << 0;
    // Read as one record whose id the callback checks to be 7, so the later of the repeated
    // members is the one kept.
    QTest::newRow("record, a repeated member")
        << false << QByteArray(R"({"code":200,"data":{"id":1,"id":7}})") << 200 << 1 << -1;
    // The malformed literal fails the body as a whole, so the failure lies in the envelope (0),
    // not only in the data.
    QTest::newRow("record, a malformed member no record reads")
        << false << QByteArray(R"({"code":200,"data":{"id":7,"note":tru}})") << 200 << -1 << 0;
    // 255 nested brackets inside data are expected to fail the envelope, not only the data.
    QTest::newRow("record, nested past the limit")
        << false
        << QByteArray(R"({"code":200,"data":{"id":7,"note":)" + QByteArray(255, '[') + QByteArray(255, ']') + "}}")
        << 200 << -1 << 0;
    QTest::newRow("list") << true << QByteArray(R"({"code":200,"data":[)" + site + "," + site + "]}") << 200 << 2 << -1;
    QTest::newRow("list, empty") << true << QByteArray(R"({"code":200,"data":[]})") << 200 << 0 << -1;
    // One unreadable element fails the whole list, so no records are delivered.
    QTest::newRow("list, one element unreadable")
        << true << QByteArray(R"({"code":200,"data":[)" + site + ",3]}") << 200 << -1 << 1;
    QTest::newRow("list, data an object")
        << true << QByteArray(R"({"code":200,"data":)" + site + "}") << 200 << -1 << 1;
}

void TestTypedReads::replies()
{
    QFETCH(bool, asList);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, records);
    QFETCH(int, failure);

    answerNext(sim::Failure::rawBody("application/json", body, status));
    Outcome o;
    QObject context;
    const auto onFailure = [&o](const ResponseInfo &info) {
        o.failureEnvelope = info.success;
        o.ended = true;
    };
    if (asList) {
        getRecordList<SiteListSimpleEntity>(
            url(), &context,
            [&o](const QList<SiteListSimpleEntity> &sites) {
                o.records = int(sites.size());
                o.ended = true;
            },
            onFailure);
    } else {
        getRecord<SiteListSimpleEntity>(
            url(), &context,
            [&o](const SiteListSimpleEntity &site) {
                // A failing QCOMPARE returns from this lambda only, so ended stays false and
                // settle times out, which fails the test there.
                QCOMPARE(site.id, 7);
                o.records = 1;
                o.ended = true;
            },
            onFailure);
    }
    QVERIFY(settle(o));
    QCOMPARE(o.records, records);
    // -1 requires that the failure callback never ran; otherwise its flag must be true for 1 and
    // false for 0.
    QCOMPARE(o.failureEnvelope.has_value(), failure >= 0);
    if (failure >= 0)
        QCOMPARE(*o.failureEnvelope, failure == 1);
}

void TestTypedReads::staleReplyCallsNothing()
{
    // The next reply is delayed, so restart runs before it arrives.
    answerNext(sim::Failure::delay(200));
    LoadGeneration loads;
    QObject context;
    bool called = false;
    getRecordList<SiteListSimpleEntity>(
        url(), &context, loads, [&called](const QList<SiteListSimpleEntity> &) { called = true; },
        [&called](const ResponseInfo &) { called = true; });
    loads.restart(); // a reload started while the reply was on its way

    // A later read of the current load is answered as usual.
    bool current = false;
    getRecordList<SiteListSimpleEntity>(url(), &context, loads,
                                        [&current](const QList<SiteListSimpleEntity> &) { current = true; });
    // Covers both the stale read and the current one, so called is checked only after the delayed
    // reply has come back.
    QVERIFY(QTest::qWaitFor([&] { return DioUtils::getInstance().requestsInFlight() == 0; }, 20000));
    QVERIFY(current);
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestTypedReads)
#include "tst_typed_reads.moc"
