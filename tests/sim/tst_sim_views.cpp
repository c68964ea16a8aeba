// The simulated back end's single views: container details and targets, the dashboard's figures
// and series, the power chart.
#include "models/box_details_entity.h"
#include "miner_data.h"
#include "pool_data.h"
#include "power_data.h"
#include "sim_client.h"
#include "sim_data.h"

#include <QDateTime>
#include <QTest>

#include <memory>

// Checks the simulated back end's single views: container details, setting target temperatures,
// dashboard figures and series, and the power chart. init and cleanup give each test a fresh
// SimClient, and with it a fresh back end. As a result, the writes made by setTemperature or a
// work mode command, and the bodies the server records, never carry into another test. Tests read
// through get and post and compare against values placed in the seed. Some tests first change the
// seed through server().data(), or swap in a new client part way through. The details helper
// fetches one container at site 101.
class TstSimViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimClient> client;

    // A refused request gives a null json, which fails the is_object checks of callers.
    json details(qint64 id)
    {
        const ResponseInfo r = client->get(QStringLiteral("box/101/%1").arg(id));
        return r.success ? *r.data : json();
    }

private Q_SLOTS:
    // recordedBodies in setTemperature expects exactly one body, which holds only because every
    // test starts with a new back end.
    void init() { client = std::make_unique<SimClient>(); }
    void cleanup() { client.reset(); }

    // Across containers some members are missing and the targets and modes vary.
    void containerDetails_data()
    {
        // Rows pick containers whose seeded details differ member by member.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("value"); // "absent", or the member as JSON text
        // running_mode and B_running_mode are numbers, 1 or 0, and together say which circuits
        // allow a target.
        QTest::newRow("both circuits allowed, A") << qint64(1010001) << "running_mode"
                                                  << "1";
        QTest::newRow("both circuits allowed, B") << qint64(1010001) << "B_running_mode"
                                                  << "1";
        QTest::newRow("only A allowed, A") << qint64(1010002) << "running_mode"
                                           << "1";
        QTest::newRow("only A allowed, B") << qint64(1010002) << "B_running_mode"
                                           << "0";
        QTest::newRow("none allowed, A") << qint64(1010003) << "running_mode"
                                         << "0";
        QTest::newRow("none allowed, B") << qint64(1010003) << "B_running_mode"
                                         << "0";
        // Targets are stored as JSON strings, so the expected value carries the quotes.
        QTest::newRow("whole target") << qint64(1010001) << "A_target_temp"
                                      << "\"30\"";
        QTest::newRow("target with fraction") << qint64(1010002) << "A_target_temp"
                                              << "\"31.5\"";
        // The seed holds an out-of-range target; setTemperature expects container 1010001's B
        // target to read "50".
        QTest::newRow("target out of range") << qint64(1010003) << "A_target_temp"
                                             << "\"50\"";
        QTest::newRow("no target") << qint64(1010004) << "A_target_temp"
                                   << "absent";
        QTest::newRow("no indoor temperature") << qint64(1010005) << "box_internal_temp"
                                               << "absent";
        QTest::newRow("no consumption") << qint64(1010006) << "total_power_consumption"
                                        << "absent";
        QTest::newRow("no return pressure") << qint64(1010003) << "A_return_liquid_pressure"
                                            << "absent";
        QTest::newRow("no bypass ratio") << qint64(1010004) << "A_bypass_valve_flow_ratio"
                                         << "absent";
        QTest::newRow("no fan frequency") << qint64(1010007) << "A_fan_frequency"
                                          << "absent";
    }
    void containerDetails()
    {
        QFETCH(qint64, id);
        QFETCH(QString, member);
        QFETCH(QString, value);
        const json d = details(id);
        QVERIFY(d.is_object());
        // Details must parse even when members are missing.
        QVERIFY(BoxDetailsEntity::fromJson(d));
        const std::string key = member.toStdString();
        // For present members, the dump is compared, so a string "30" must equal "\"30\"".
        if (value == QLatin1String("absent"))
            QVERIFY(!d.contains(key));
        else
            QCOMPARE(QString::fromStdString(d.value(key, json()).dump()), value);
    }

    // A target is set only for a known container, a whole 25..45 and a circuit that allows it;
    // an accepted one is stored as text.
    void setTemperature_data()
    {
        // An empty refusal means the request must be accepted. targetA and targetB are what
        // details show afterwards, written as JSON text or "absent".
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("targetA");
        QTest::addColumn<QString>("targetB");
        // Sent as the number 32, but stored as the text "32" on both circuits.
        QTest::newRow("both") << (q("{'id':1010001,'temp':32,'board':'both'}")) << ""
                              << "\"32\""
                              << "\"32\"";
        // Only A changes, and B keeps its seeded "50".
        QTest::newRow("A alone") << (q("{'id':1010001,'temp':25,'board':'a'}")) << ""
                                 << "\"25\""
                                 << "\"50\"";
        // Refused, leaving A at its seeded "31.5" and B still absent.
        QTest::newRow("B where allowed on A only") << (q("{'id':1010002,'temp':40,'board':'b'}")) << "不允许"
                                                   << "\"31.5\""
                                                   << "absent";
        QTest::newRow("both where allowed on A only") << (q("{'id':1010002,'temp':40,'board':'both'}")) << "不允许"
                                                      << "\"31.5\""
                                                      << "absent";
        QTest::newRow("A where allowed on A only") << (q("{'id':1010002,'temp':45,'board':'a'}")) << ""
                                                   << "\"45\""
                                                   << "absent";
        // Refused; A keeps its seeded "30".
        QTest::newRow("below 25") << (q("{'id':1010001,'temp':24,'board':'a'}")) << "25 到 45"
                                  << "\"30\""
                                  << "\"50\"";
        QTest::newRow("above 45") << (q("{'id':1010001,'temp':46,'board':'a'}")) << "25 到 45"
                                  << "\"30\""
                                  << "\"50\"";
        // A text temperature is refused with the range message, so only a JSON number is accepted.
        QTest::newRow("as text") << (q("{'id':1010001,'temp':'30','board':'a'}")) << "25 到 45"
                                 << "\"30\""
                                 << "\"50\"";
        QTest::newRow("unknown board") << (q("{'id':1010001,'temp':30,'board':'c'}")) << "回路无效"
                                       << "\"30\""
                                       << "\"50\"";
        // Empty targets make the test stop before reading details.
        QTest::newRow("unknown container") << (q("{'id':1019999,'temp':30,'board':'a'}")) << "矿箱不存在"
                                           << ""
                                           << "";
    }
    void setTemperature()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        QFETCH(QString, targetA);
        QFETCH(QString, targetB);
        const json sent = json::parse(body.toStdString());
        const ResponseInfo r = client->post(QStringLiteral("control/box/settemp/101"), sent);
        // Success must match exactly the rows that expect no refusal.
        QCOMPARE(r.success, refusal.isEmpty());
        // An empty refusal is contained in any message, so accepted requests pass this line
        // whatever the message says.
        QVERIFY2(r.message.contains(refusal), qPrintable(r.message));
        // The server records the body whether it accepts it or not. The sent json must serialise
        // back to the compact q text, which holds because ordered_json keeps member order.
        QCOMPARE(recordedBodies(client->server(), QStringLiteral("control/box/settemp/101")),
                 QStringList{QString::fromUtf8(body)});
        // There is no container to read back.
        if (targetA.isEmpty())
            return;
        const json d = details(sent["id"].get<qint64>());
        // Gives the member's JSON text, or "absent" when the member is missing.
        const auto shown = [&](const char *key) {
            return d.contains(key) ? QString::fromStdString(d[key].dump()) : QStringLiteral("absent");
        };
        QCOMPARE(shown("A_target_temp"), targetA);
        QCOMPARE(shown("B_target_temp"), targetB);
    }

    // The dashboard's figures come from the miners, once: later miner changes leave them as counted.
    void dashboardFigures()
    {
        // The miner counters are the reference the homepage figures must repeat.
        const json counters = *client->get(QStringLiteral("miner/anggregation/101")).data;
        const ResponseInfo first = client->get(QStringLiteral("anggregation/homepage/101"));
        QVERIFY(first.success);
        const json &home = *first.data;
        QCOMPARE(home["online_count"], counters["online"]);
        // st3 and st5 must equal the online and offline counts.
        QCOMPARE(home["miner_status"]["st3"], counters["online"]);
        QCOMPARE(home["miner_status"]["st5"], counters["offline"]);
        QCOMPARE(home["workmod"]["normal"], counters["workmode"]["normal"]);
        QCOMPARE(home["workmod"]["low_power"], counters["workmode"]["low_power"]);
        QStringList levels;
        for (const json &level : home["workmod"]["scan"])
            levels << QString::fromStdString(level["hz"].get<std::string>());
        // The scan levels must come in this order with these labels, including an empty one.
        QCOMPARE(levels, (QStringList{"2档", "4 Level", "6", "8档", ""}));
        // The five inlet temperature levels together must add up to the online count.
        qint64 inlet = 0;
        for (const char *lv : {"lv1", "lv2", "lv3", "lv4", "lv5"})
            inlet += home["temperature"]["inlet_temp"][lv].get<qint64>();
        QCOMPARE(inlet, counters["online"].get<qint64>());

        // Changes the miners' work mode through the console's own control request.
        const json command = json{{"agent_id", "101"}, {"workmod", "1"}};
        QVERIFY(client->post(QStringLiteral("control/miner/workmod/101"), command).success);
        // The second homepage must equal the first: the figures already counted stay as they were.
        QCOMPARE(client->get(QStringLiteral("anggregation/homepage/101")).data, first.data);
    }

    // Each test has a back end of its own, and the figures of miners as seeded are counted once
    // per process: a back end whose miners were changed first counts its own, and the pools in use
    // are those of the back end asked.
    void dashboardFiguresOfEachBackEnd()
    {
        // Read from the first back end, as seeded.
        const json seeded = *client->get(QStringLiteral("anggregation/homepage/101")).data;
        QVERIFY(seeded["workmod"]["normal"].get<qint64>() > 0);
        QCOMPARE(seeded["pool_online"], json(3));

        // The old back end is destroyed and a new one is built.
        client = std::make_unique<SimClient>();
        // Every miner at site 101 is switched to mode "1" before any homepage is asked for.
        for (json &row : client->server().data().miners().miners(101))
            row["work_mode"] = "1";
        const json changed = *client->get(QStringLiteral("anggregation/homepage/101")).data;
        // No miner is left in normal mode.
        QCOMPARE(changed["workmod"]["normal"], json(0));
        // With every miner in mode "1", the sleep count must equal st2.
        QCOMPARE(changed["workmod"]["sleep"], changed["miner_status"]["st2"]);

        client = std::make_unique<SimClient>();
        // One fewer pool on this back end only.
        client->server().data().pools().pools(101).pop_back();
        json fewerPools = *client->get(QStringLiteral("anggregation/homepage/101")).data;
        QCOMPARE(fewerPools["pool_online"], json(2));
        // After putting pool_online back, comparing the dump checks that nothing else differs,
        // member order included.
        fewerPools["pool_online"] = 3;
        QCOMPARE(fewerPools.dump(), seeded.dump()); // member order too
    }

    void dashboardOddSites()
    {
        // Site 103 is expected to report no exceptions.
        const json quiet = *client->get(QStringLiteral("anggregation/homepage/103")).data;
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(quiet["miner_except"]["excpt" + std::to_string(k)], json(0));
            // For k from 1 to 5, yk must be 2k, for example y3 = 6.
            QCOMPARE(quiet["miner_except"]["y" + std::to_string(k)], json(2 * k));
        }
        QCOMPARE(quiet["miner_except"]["per5"], json(1.0));
        const json partial = *client->get(QStringLiteral("anggregation/homepage/104")).data;
        // Site 104 lacks the temperature block but keeps the others.
        QVERIFY(!partial.contains("temperature"));
        QVERIFY(partial.contains("miner_status") && partial.contains("workmod"));
        // An unknown site is refused with exactly this message.
        const ResponseInfo unknown = client->get(QStringLiteral("anggregation/homepage/999"));
        QVERIFY(!unknown.success);
        QCOMPARE(unknown.message, QStringLiteral("站点不存在"));
    }

    // Series end at the server's clock, one point per step, some values as number texts.
    void dashboardSeries_data()
    {
        // points and step are the expected length and spacing in milliseconds.
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("points");
        QTest::addColumn<qint64>("step");
        // 1440 = 24 × 60 minute points, 168 = 7 × 24 hours, then 30 days.
        QTest::newRow("minutes over a day") << "minute" << 1440 << qint64(60'000);
        QTest::newRow("hours over a week") << "hour" << 168 << qint64(3'600'000);
        QTest::newRow("days over a month") << "day" << 30 << qint64(86'400'000);
    }
    void dashboardSeries()
    {
        QFETCH(QString, range);
        QFETCH(int, points);
        QFETCH(qint64, step);
        // The clock readings bracket the request, so the last point can be checked against the
        // time of the request.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const ResponseInfo r = client->get(QStringLiteral("anggregation/computility/%1/101").arg(range));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(r.success);
        const json &data = *r.data;
        QCOMPARE(data["unit"], json("PH/s"));
        int texts = 0;
        for (const char *name : {"local", "pool"}) {
            const json &series = data[name];
            QCOMPARE(int(series.size()), points);
            const qint64 last = series.back()[0].get<qint64>();
            // The last point must lie between one step before the request and its end.
            QVERIFY(last <= after && last > before - step);
            // Neighbouring timestamps must be exactly one step apart.
            for (size_t i = 1; i < series.size(); ++i)
                QCOMPARE(series[i][0].get<qint64>() - series[i - 1][0].get<qint64>(), step);
            // Counts the values sent as text; at least one must appear across both series.
            for (const json &point : series)
                texts += point[1].is_string();
        }
        QVERIFY(texts > 0);
        // At site 103, the pool series is empty while the local series is not.
        const json quiet = *client->get(QStringLiteral("anggregation/computility/%1/103").arg(range)).data;
        QVERIFY(quiet["pool"].empty());
        QVERIFY(!quiet["local"].empty());
        // A range name outside the three above is refused.
        QVERIFY(!client->get(QStringLiteral("anggregation/computility/week/101")).success);
    }

    // A day of minute points in three series; one site lacks one, and a switch empties another.
    void powerChart()
    {
        const json full = *client->get(QStringLiteral("power/chart/minute/101")).data;
        for (const char *name : {"local", "outside", "power_price"}) {
            // A day of minute points: 1440 in each series.
            QCOMPARE(full[name].size(), size_t(1440));
            // Each series must hold at least one value as text.
            QVERIFY(std::any_of(full[name].begin(), full[name].end(), [](const json &p) { return p[1].is_string(); }));
        }
        QCOMPARE(full["power_unit"], json("MW"));
        // Site 103 has no outside series.
        QVERIFY(client->get(QStringLiteral("power/chart/minute/103")).data->at("outside").empty());
        // Empties one series in this back end's data. The next chart request reflects it at once.
        client->server().data().power().emptySeries(QStringLiteral("power_price"));
        const json emptied = *client->get(QStringLiteral("power/chart/minute/101")).data;
        QVERIFY(emptied["power_price"].empty());
        // The other series keep their full length.
        QCOMPARE(emptied["local"].size(), size_t(1440));
    }
};

// A QCoreApplication without GUI is enough, and SimClient::wait needs its event loop to receive
// replies.
QTEST_GUILESS_MAIN(TstSimViews)
#include "tst_sim_views.moc"
