// The simulated back end's miner endpoints, called through the client as the miners page calls them.
#include "miner_data.h"
#include "models/miner_anggregation_entity.h"
#include "models/miner_list_page_entity.h"
#include "models/miner_list_selector_entity.h"
#include "models/poolsubaccount_list_all_entity.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net_test_helpers.h"
#include "services/storage.h"
#include "sim_data.h"
#include "test_support.h"
#include "xlsx_writer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QtEndian>

#include <set>

using json = nlohmann::ordered_json;

// Calls the simulated back end's miner endpoints through DioUtils and checks the rows, counters,
// filters, export and commands. Read-only tests share the back end made in initTestCase. Tests
// that change miners call fresh() first, and later tests run on whatever state that left.
class TstSimMiners : public QObject
{
    Q_OBJECT

private:
    // Declared before `backend`, so the default destruction order also removes the back end first.
    std::unique_ptr<TempStore> store;
    std::unique_ptr<SimBackend> backend;

    // Drops the back end before the store, then builds both again and saves a new admin token, so
    // each command test starts with untouched data and an empty command log.
    void fresh()
    {
        backend.reset();
        store.reset();
        store = std::make_unique<TempStore>();
        backend = std::make_unique<SimBackend>();
        // The token is what lets later requests pass the back end's authorization check.
        Storage::setString(QStringLiteral("token"), (*backend)->issueTokens(QStringLiteral("admin")).token);
    }

    // A GET with no query parameters on the site-scoped URL, waiting until awaitResponse yields
    // the response, which is then dereferenced.
    ResponseInfo get(Endpoint endpoint, int site = 101)
    {
        return *awaitResponse([&](DioUtils::Callback d) {
            DioUtils::getInstance().getRequest(Endpoints::siteUrl(endpoint, site), json(), this, d);
        });
    }
    // A POST with no query parameters and the given JSON body, waiting for the response the same
    // way as get().
    ResponseInfo post(const RequestTarget &target, const json &body)
    {
        return *awaitResponse(
            [&](DioUtils::Callback d) { DioUtils::getInstance().postRequest(target, json(), body, this, d); });
    }
    // Lists one page of a site's miners. The filter member is sent only when a filter is given. A
    // refused request logs the message and returns null JSON, so callers that index the result
    // fail their own checks.
    json page(int site, int number, int size, const json &filter = json())
    {
        json body;
        body["page"] = number;
        body["page_size"] = size;
        if (!filter.is_null())
            body["filter"] = filter;
        const ResponseInfo r = post(Endpoints::siteUrl(Endpoints::minerListPage, site), body);
        if (!r.success)
            qWarning() << "list refused:" << r.message;
        return r.success ? *r.data : json();
    }
    // Uses a page size of 1 on site 101, because only total_count is needed.
    qint64 count(const json &filter) { return page(101, 1, 1, filter)["total_count"].get<qint64>(); }

    // The entries of a stored zip, checked against their CRCs.
    static QMap<QString, QByteArray> unzip(const QByteArray &zip)
    {
        // Walks the local entry headers from offset 0. It stops when fewer than 30 header bytes
        // remain or when the signature no longer matches, which is where the directory after the
        // last entry begins. Fields are read little-endian at fixed offsets. The size is used as
        // the data length, which only works for stored (uncompressed) entries. A single CRC
        // mismatch makes the whole result empty.
        QMap<QString, QByteArray> out;
        qsizetype at = 0;
        while (at + 30 <= zip.size() && qFromLittleEndian<quint32>(zip.constData() + at) == 0x04034b50) {
            const quint32 crc = qFromLittleEndian<quint32>(zip.constData() + at + 14);
            const quint32 size = qFromLittleEndian<quint32>(zip.constData() + at + 18);
            const quint16 nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 26);
            const quint16 extra = qFromLittleEndian<quint16>(zip.constData() + at + 28);
            const QString name = QString::fromUtf8(zip.mid(at + 30, nameLength));
            const QByteArray data = zip.mid(at + 30 + nameLength + extra, size);
            if (sim::XlsxWriter::crc32(data) != crc)
                return {};
            out.insert(name, data);
            // Moves past the 30-byte header, the name, the extra field and the data to reach the
            // next header.
            at += 30 + nameLength + extra + size;
        }
        return out;
    }

private Q_SLOTS:
    // Read-only cases share one back end; the commands make their own (fresh()).
    void initTestCase() { fresh(); }
    // Removes the back end before the store, the same order fresh() uses.
    void cleanupTestCase()
    {
        backend.reset();
        store.reset();
    }

    // Every row carries the 108 members of a list row, in the record's order, and reads back.
    void rowsAreComplete()
    {
        // Site 101 has 3000 miners, and the first page holds 100 of them.
        const json data = page(101, 1, 100);
        QCOMPARE(data["total_count"].get<int>(), 3000);
        QCOMPARE(data["items"].size(), size_t(100));
        std::vector<std::string> expected;
        // A default-built MinerListPageItems serialized to ordered_json gives the reference member
        // names in declaration order.
        const json record = MinerListPageItems().toJson();
        for (const auto &[key, value] : record.items())
            expected.push_back(key);
        QCOMPARE(expected.size(), size_t(108));
        std::set<std::string> nullMembers;
        for (const json &row : data["items"]) {
            std::vector<std::string> keys;
            for (const auto &[key, value] : row.items()) {
                keys.push_back(key);
                if (value.is_null())
                    nullMembers.insert(key);
            }
            // Compares the key sequence rather than the key set, so a row with the right members
            // in a different order fails. ordered_json keeps the order in which members arrive.
            QCOMPARE(keys, expected);
            QVERIFY(row["id"].is_number_integer());
            QVERIFY(row["ip"].is_string());
            QVERIFY(row["rate_5s"].is_null() || row["rate_5s"].is_number_float());
            QVERIFY(row["rate_ideal"].is_number_integer());
            QVERIFY(row["contact_person"].is_array());
        }
        // At least one row has a null ajust_content, and more than three different members are
        // null in some row.
        QVERIFY(nullMembers.count("ajust_content"));
        QVERIFY(nullMembers.size() > 3);
        const auto entity = MinerListPageEntity::fromJson(data);
        QVERIFY(entity);
        QCOMPARE(entity->items.size(), 100);
    }

    // Site 102 has 1200 miners in 12 pages of 100. The loop also asks for page 13 to check that a
    // page past the end echoes its number and returns no rows. insert().second is false for an id
    // seen before, which would mean a duplicate row.
    void pagingCoversEveryRowOnce()
    {
        std::set<qint64> ids;
        json first = page(102, 1, 100);
        const int pages = first["total_pages"].get<int>();
        QCOMPARE(first["total_count"].get<int>(), 1200);
        QCOMPARE(pages, 12);
        for (int p = 1; p <= pages + 1; ++p) {
            const json data = page(102, p, 100);
            QCOMPARE(data["page"].get<int>(), p);
            QCOMPARE(data["page_count"].get<int>(), p <= pages ? 100 : 0);
            for (const json &row : data["items"])
                QVERIFY(ids.insert(row["id"].get<qint64>()).second);
        }
        QCOMPARE(ids.size(), size_t(1200));
        // The URL without a site, sent as a GET with query parameters. Page 2 of size 20 starts at
        // index (2 - 1) * 20 + 1 = 21.
        const auto prototype = awaitResponse([&](DioUtils::Callback d) {
            DioUtils::getInstance().getRequest(Endpoints::url(Endpoints::minerListPage),
                                               json{{"page", 2}, {"page_size", 20}}, this, d);
        });
        QVERIFY(prototype->success);
        QCOMPARE((*prototype->data)["items"].size(), size_t(20));
        QCOMPARE((*prototype->data)["items"][0]["index"].get<int>(), 21);
    }

    // Each counter equals the rows its chip selects, and the list's label_count says the same.
    void countersMatchRows()
    {
        const ResponseInfo r = get(Endpoints::minerAnggregation);
        QVERIFY(r.success);
        const json counters = *r.data;
        QVERIFY(MinerAnggregationEntity::fromJson(counters));
        // One label per counter. Filtering by the label alone must give a total equal to both the
        // counter and label_count.
        for (const char *key : {"onshelf", "online", "offline", "accept", "temp_high", "zero_hashrate", "low_hashrate",
                                "pool_fault", "sn_dulp", "sn_empty", "fault"}) {
            const json data = page(101, 1, 1, json{{"label", key}, {"source", "miner"}});
            QCOMPARE(data["total_count"], counters[key]);
            QCOMPARE(data["label_count"], counters[key]);
            QVERIFY2(counters[key].get<int>() > 0, key);
        }
        // Every miner on the shelf is either online or offline, and fewer than 3000 are on the
        // shelf, so some miners are off it.
        QCOMPARE(counters["online"].get<int>() + counters["offline"].get<int>(), counters["onshelf"].get<int>());
        QVERIFY(counters["onshelf"].get<int>() < 3000);
        const json modes = counters["workmode"];
        // Work-mode codes "0", "1" and "3" must count the same rows as the normal, sleep and
        // low_power counters.
        QCOMPARE(count(json{{"label", "workmod"}, {"workmod", "0"}}), modes["normal"].get<qint64>());
        QCOMPARE(count(json{{"label", "workmod"}, {"workmod", "1"}}), modes["sleep"].get<qint64>());
        QCOMPARE(count(json{{"label", "workmod"}, {"workmod", "3"}}), modes["low_power"].get<qint64>());
        QVERIFY(!modes["scan"].empty());
        // Each scan level carries its hz value, which is used as the work-mode code, and its
        // expected count.
        for (const json &level : modes["scan"])
            QCOMPARE(count(json{{"label", "workmod"}, {"workmod", level["hz"]}}), level["count"].get<qint64>());
        const ResponseInfo fault = get(Endpoints::minerAnggregationPoolfault);
        QCOMPARE((*fault.data)["pool_fault"], counters["pool_fault"]);
        // A search narrows the list but not the chip's own count.
        const json narrowed = page(101, 1, 1, json{{"search", {{"ip", "10.101.3."}}}, {"label", "online"}});
        QVERIFY(narrowed["total_count"].get<int>() < narrowed["label_count"].get<int>());
        QCOMPARE(narrowed["label_count"], counters["online"]);
    }

    void selectorAndPoolGroups()
    {
        const ResponseInfo r = get(Endpoints::minerListSelector);
        QVERIFY(r.success);
        QVERIFY(MinerListSelectorEntity::fromJson(*r.data));
        const json &options = *r.data;
        // The selector options must parse into the entity, offer at least two fan counts, all
        // integers, and at least three fault types.
        QVERIFY(options["fan_num"].size() >= 2);
        for (const json &n : options["fan_num"])
            QVERIFY(n.is_number_integer());
        QVERIFY(options["fault_type"].size() >= 3);
        QVERIFY(options.contains("network") && options.contains("work_mode") && options.contains("pool3_account"));

        const ResponseInfo groups = get(Endpoints::poolsubaccountListAll);
        // The pool groups come back as an array of exactly three, and each one parses.
        QVERIFY(groups.success && groups.data->is_array() && groups.data->size() == 3);
        for (const json &g : *groups.data)
            QVERIFY(PoolsubaccountListAllEntity::fromJson(g));
    }

    void filtersAndSort()
    {
        // Value filters with numbers and fault codes, a search and a sort together.
        const json filter = {{"sort_key", "rate_5s"},
                             {"sort_desc", true},
                             {"search", {{"ip", "10.101.1"}}},
                             {"selector", {{"fan_num", {4}}, {"network", {"s"}}}},
                             {"source", "miner"}};
        // Combines a descending rate sort, an IP search and two selector lists, and asks for up to
        // 1000 rows on a single page.
        const json data = page(101, 1, 1000, filter);
        QVERIFY(data["total_count"].get<int>() > 100);
        // Starts above any rate, so the first numeric row always passes the check.
        double last = 1e9;
        bool sawNull = false;
        for (const json &row : data["items"]) {
            QVERIFY(row["ip"].get<std::string>().find("10.101.1") != std::string::npos);
            QCOMPARE(row["fan_num"].get<int>(), 4);
            QCOMPARE(row["network"], json("s"));
            // In the descending sort, rows with a null rate come after all numeric ones; once a
            // null has been seen, no number may follow it.
            if (row["rate_5s"].is_null()) {
                sawNull = true;
                continue;
            }
            QVERIFY(!sawNull); // empty values last
            QVERIFY(row["rate_5s"].get<double>() <= last);
            last = row["rate_5s"].get<double>();
        }
        const json faults = page(101, 1, 1000, json{{"selector", {{"fault_type", {"E1001"}}}}});
        QVERIFY(faults["total_count"].get<int>() > 0);
        for (const json &row : faults["items"])
            QVERIFY(row["fault_type"].dump().find("E1001") != std::string::npos);

        // Addresses sort as addresses.
        const json byIp = page(103, 1, 300, json{{"sort_key", "ip"}, {"sort_desc", false}});
        QCOMPARE(byIp["items"][0]["ip"], json("10.103.0.2"));
        QCOMPARE(byIp["items"][9]["ip"], json("10.103.0.11"));
    }

    // Each row is a raw request body that the list endpoint must refuse, paired with the exact
    // message expected.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad sort key") << QByteArray(R"({"page":1,"page_size":10,"filter":{"sort_key":"nope"}})")
                                      << "无效的排序字段";
        QTest::newRow("unknown label") << QByteArray(R"({"page":1,"page_size":10,"filter":{"label":"xyz"}})")
                                       << "未知的筛选标签: xyz";
        QTest::newRow("no paging") << QByteArray(R"({"filter":{}})") << "分页参数错误";
        QTest::newRow("selector not a list")
            << QByteArray(R"({"page":1,"page_size":10,"filter":{"selector":{"network":"s"}}})")
            << "selector.network 须为列表";
    }

    void refusals()
    {
        QFETCH(QByteArray, body);
        const ResponseInfo r = post(Endpoints::siteUrl(Endpoints::minerListPage, 101), json::parse(body.toStdString()));
        QVERIFY(!r.success);
        QTEST(r.message, "message");
        // Site 999 is unknown. This check runs again for every row.
        QCOMPARE(get(Endpoints::minerAnggregation, 999).message, QStringLiteral("站点不存在"));
    }

    // Sent with QNetworkAccessManager directly, because the export is a GET with a body;
    // sendCustomRequest allows that.
    void exportIsAWorkbook()
    {
        // Through the wire: a GET that carries the body, as the console fetches it.
        QByteArray file;
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(Endpoints::siteUrl(Endpoints::minerListExport, 101).url));
        // Uses the token that fresh() stored for the current back end.
        request.setRawHeader("authorization", "Bearer " + Storage::getString(QStringLiteral("token")).toUtf8());
        QNetworkReply *netReply = nam.sendCustomRequest(request, "GET", R"({"ids":[10100003,10100001]})");
        QVERIFY(waitUntil([netReply] { return netReply->isFinished(); }));
        QCOMPARE(netReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QByteArray disposition = netReply->rawHeader("Content-Disposition");
        QVERIFY(disposition.startsWith("attachment;"));
        QVERIFY(disposition.contains("filename*=UTF-8''"));
        file = netReply->readAll();
        // The reply belongs to the caller, and it is deleted only after its body has been read.
        delete netReply;

        // QMap returns its keys sorted, so the expected list is in byte order ('[' before '_'
        // before 'x'), not in the order of the archive. A CRC mismatch gives no keys, which fails
        // this comparison.
        const auto entries = unzip(file);
        QCOMPARE(entries.keys(),
                 (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                              QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/workbook.xml"),
                              QStringLiteral("xl/worksheets/sheet1.xml")}));
        const QByteArray sheet = entries.value(QStringLiteral("xl/worksheets/sheet1.xml"));
        // A header row plus one row for each of the two requested ids.
        QCOMPARE(sheet.count("<row "), 3);
        QVERIFY(sheet.indexOf("10.101.0.4") < sheet.indexOf("10.101.0.2")); // in the order asked
        QVERIFY(sheet.contains(QStringLiteral("矿机类型").toUtf8()));
    }

    // For each command: its own extra members, a field to read back from each target miner, and
    // that field's expected value as dumped JSON text.
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("members"); // the command's own members, as JSON text
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("value"); // the field's value afterwards, as JSON text
        QTest::newRow("reboot") << "reboot" << QByteArray("{}") << "running_time" << QByteArray("0");
        QTest::newRow("redhcp") << "redhcp" << QByteArray("{}") << "protocol" << QByteArray("\"DHCP\"");
        QTest::newRow("workmod") << "workmod" << QByteArray(R"({"workmod":"1"})") << "work_mode" << QByteArray("\"1\"");
        QTest::newRow("power") << "power" << QByteArray(R"({"power":"3000"})") << "real_power"
                               << QByteArray("\"3000\"");
        QTest::newRow("offshelf") << "offshelf" << QByteArray(R"({"reason_code":5})") << "off_shelf_reason"
                                  << QByteArray("5");
        QTest::newRow("poolconf") << "poolconf" << QByteArray(R"({"pool_subaccout_id":1012,"pool_operate":[1,0,0]})")
                                  << "pool1_address" << QByteArray("\"stratum+tcp://btc.betapool.example:443\"");
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, members);
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        fresh();
        const int onshelfBefore = (*get(Endpoints::minerAnggregation).data)["onshelf"].get<int>();
        // Two online miners.
        const json before = page(101, 1, 2, json{{"selector", {{"network", {"s"}}}}, {"source", "miner"}});
        json body;
        // agent_id is sent as a string, and must match the site in the URL.
        body["agent_id"] = "101";
        const json own = json::parse(members.toStdString());
        for (const auto &[k, v] : own.items())
            body[k] = v;
        // The two miners picked by the page above become the command's targets.
        body["ids"] = json::array({before["items"][0]["id"], before["items"][1]["id"]});
        const ResponseInfo r = post(Endpoints::controlMinerUrl(command, 101), body);
        QVERIFY2(r.success, qPrintable(r.message));
        const auto &recorded = backend->server().data().miners().commands();
        // Since fresh() emptied the log, exactly one command must be recorded, with its name and
        // both ids.
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().name, command);
        QCOMPARE(recorded.first().ids.size(), 2);
        for (const json &id : body["ids"]) {
            const auto &all = backend->server().data().miners().miners(101);
            const auto it = std::find_if(all.begin(), all.end(), [&](const json &row) { return row["id"] == id; });
            // Compares the dumped JSON text, so the type matters: the string "3000" and the number
            // 3000 are different.
            QCOMPARE(QByteArray::fromStdString((*it)[field.toStdString()].dump()), value);
        }
        if (command == QLatin1String("offshelf")) {
            const ResponseInfo counters = get(Endpoints::minerAnggregation);
            // Taking two miners off the shelf lowers the onshelf counter by exactly two.
            QCOMPARE((*counters.data)["onshelf"].get<int>(), onshelfBefore - 2);
        }
    }

    // Each row is a command, a request body that must be refused, and the exact message expected.
    void commandRefusals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong site") << "reboot" << QByteArray(R"({"agent_id":"102","ids":[10100001]})")
                                    << "agent_id 与站点不符";
        QTest::newRow("unknown miner") << "reboot" << QByteArray(R"({"agent_id":"101","ids":[5]})") << "矿机不存在: 5";
        QTest::newRow("blink not bool") << "blink" << QByteArray(R"({"agent_id":"101","blink":"yes","ids":[10100001]})")
                                        << "blink 须为布尔值";
        QTest::newRow("percent") << "powerpercent"
                                 << QByteArray(R"({"agent_id":"101","percent":"abc","ids":[10100001]})")
                                 << "功率比例须为 40 到 120 之间的整数";
        QTest::newRow("pool group")
            << "poolconf"
            << QByteArray(R"({"agent_id":"101","pool_subaccout_id":1,"pool_operate":[0,0,0],"ids":[10100001]})")
            << "矿池组不存在";
        QTest::newRow("reason") << "offshelf" << QByteArray(R"({"agent_id":"101","reason_code":8,"ids":[10100001]})")
                                << "下架原因无效";
        QTest::newRow("unknown command") << "selfdestruct" << QByteArray(R"({"agent_id":"101"})")
                                         << "未知的命令: selfdestruct";
    }

    // Runs on whatever back end the earlier tests left. It compares the log size before and after,
    // so a refused command must record nothing.
    void commandRefusals()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, body);
        const int before = int(backend->server().data().miners().commands().size());
        const ResponseInfo r = post(Endpoints::controlMinerUrl(command, 101), json::parse(body.toStdString()));
        QVERIFY(!r.success);
        QTEST(r.message, "message");
        QCOMPARE(int(backend->server().data().miners().commands().size()), before);
    }

    // A filter range acts on exactly the rows the list shows for it.
    void commandOnFilter()
    {
        // A filter takes the place of ids: the command must hit exactly the rows the list counts
        // for that filter. After switching them to mode "0", none are left in low power.
        fresh();
        const json filter = {{"label", "workmod"}, {"workmod", "3"}, {"source", "miner"}};
        const qint64 lowPower = count(filter);
        json body;
        body["agent_id"] = "101";
        body["workmod"] = "0";
        body["filter"] = filter;
        QVERIFY(post(Endpoints::controlMinerUrl(QLatin1String(Endpoints::cmdWorkmod), 101), body).success);
        // first() is the only entry, because fresh() emptied the log.
        QCOMPARE(backend->server().data().miners().commands().first().ids.size(), lowPower);
        QCOMPARE(count(filter), qint64(0));
    }
};

// A QCoreApplication main without GUI; the client's requests need only the event loop.
QTEST_GUILESS_MAIN(TstSimMiners)
#include "tst_sim_miners.moc"
