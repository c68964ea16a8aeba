// The simulated back end's writes: checked whole, refused with a message, stored only when valid.
#include "sim_client.h"

#include <QTest>

#include <memory>

class TstSimWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimClient> client;

    // Counts the rows that client->all returns for a list path; a write's effect is measured as
    // the difference of two such counts, taken before and after it.
    int rowCount(const QString &listPath) { return int(client->all(listPath).size()); }

    // Picks the client call from the method text. Anything other than POST or PUT becomes a
    // delete, so DELETE rows and any other method reach del(), which takes no body.
    ResponseInfo send(const QByteArray &method, const QString &path, const json &body)
    {
        if (method == "POST")
            return client->post(path, body);
        if (method == "PUT")
            return client->put(path, body);
        return client->del(path);
    }

private Q_SLOTS:
    // Qt Test runs init before each test function and before each data row of writes. Each row
    // therefore starts from a freshly seeded SimClient, and a delete or add in one row never
    // shifts the counts or ids of another.
    void init() { client = std::make_unique<SimClient>(); }
    // Drops the client after each row or function, so nothing one test stored is seen by the next.
    void cleanup() { client.reset(); }

    // Each write either lands (the list changes by `delta`) or is refused with its message and
    // stores nothing; the body arrives as it was sent.
    void writes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::addColumn<QString>("list");
        // Expected change of the list's row count: +n for n records added, -1 for a delete, and 0
        // both for edits, which replace in place, and for every refusal.
        QTest::addColumn<int>("delta");

        const QString boxes = QStringLiteral("box/list/page/101");
        // Builds the text of one box object. The area is spliced in unquoted, so site_id goes out
        // as a number while name, ip and category go out as strings.
        const auto box = [](const char *name, const char *ip, const char *area, const char *model) {
            return (q("{'name':'")) + name + q("','ip':'") + ip + q("','site_id':") + area + q(",'category':'") +
                   model + q("'}");
        };
        // A valid box that several refused batches put first. With one bad entry after it, delta 0
        // shows a batch is refused whole: good is not stored either.
        const QByteArray good = box("RV1-new-1", "172.16.9.1", "101002", "RV2");
        // Two valid boxes in one batch land together, so the box list grows by 2.
        QTest::newRow("containers added") << QByteArray("POST") << "box/batch/add/101"
                                          << "[" + good + "," + box("RV1-new-2", "172.16.9.2", "101002", "RV2") + "]"
                                          << "" << boxes << 2;
        // The fourth octet 256 lies outside 0–255, so the whole batch of two is refused.
        QTest::newRow("container octet above 255") << QByteArray("POST") << "box/batch/add/101"
                                                   << "[" + good + "," + box("x", "172.16.9.256", "101002", "RV2") + "]"
                                                   << "IP 地址无效" << boxes << 0;
        // An empty octet between two dots is refused as an invalid address.
        QTest::newRow("container address short") << QByteArray("POST") << "box/batch/add/101"
                                                 << "[" + box("x", "172.16..1", "101002", "RV2") + "]"
                                                 << "IP 地址无效" << boxes << 0;
        // The area 102001 is refused for a batch posted under 101, as the row name says: an area
        // of another site.
        QTest::newRow("container area of another site")
            << QByteArray("POST") << "box/batch/add/101"
            << "[" + good + "," + box("x", "172.16.9.3", "102001", "RV2") + "]"
            << "区域不存在" << boxes << 0;
        QTest::newRow("container unknown model") << QByteArray("POST") << "box/batch/add/101"
                                                 << "[" + good + "," + box("x", "172.16.9.3", "101002", "RV9") + "]"
                                                 << "矿箱型号无效" << boxes << 0;
        QTest::newRow("container without name") << QByteArray("POST") << "box/batch/add/101"
                                                << "[" + box("", "172.16.9.3", "101002", "RV1") + "]"
                                                << "请填写矿箱名称" << boxes << 0;
        // An empty batch is refused rather than accepted as a no-op.
        QTest::newRow("containers none") << QByteArray("POST") << "box/batch/add/101" << QByteArray("[]")
                                         << "请至少添加" << boxes << 0;
        // The edit body carries no category and is still accepted; the list size stays the same
        // because the record is replaced in place.
        QTest::newRow("container edited")
            << QByteArray("PUT") << "box/update/101/1010002"
            << (q("{'name':'RV1-002b','ip':'172.16.0.99','site_id':101003}")) << "" << boxes << 0;
        QTest::newRow("container edit, unknown id")
            << QByteArray("PUT") << "box/update/101/1019999" << (q("{'name':'x','ip':'172.16.0.99','site_id':101003}"))
            << "矿箱不存在" << boxes << 0;
        // A delete has no body. writes() sends a null json for it and expects the recorded body to
        // be an empty string.
        QTest::newRow("container deleted")
            << QByteArray("DELETE") << "box/101/1010003" << QByteArray() << "" << boxes << -1;
        QTest::newRow("container delete, unknown id")
            << QByteArray("DELETE") << "box/101/1019999" << QByteArray() << "矿箱不存在" << boxes << 0;

        const QString ranges = QStringLiteral("iprange/list/page/101");
        // Builds one IP range object with the account fixed to root; the area is spliced unquoted
        // as a number.
        const auto range = [](const char *start, const char *end, const char *password, const char *area) {
            return (q("{'start_ip':'")) + start + q("','end_ip':'") + end +
                   q("','miner_account':'root','miner_password':'") + password + q("','site_id':") + area + "}";
        };
        QTest::newRow("ranges added") << QByteArray("POST") << "iprange/batch/add/101"
                                      << "[" + range("10.101.200.2", "10.101.200.250", "pw", "101001") + "]"
                                      << "" << ranges << 1;
        // The second range starts at .201.9 and ends at .201.1, start above end, so the valid
        // first range is not stored either.
        QTest::newRow("range start above end") << QByteArray("POST") << "iprange/batch/add/101"
                                               << "[" + range("10.101.200.2", "10.101.200.250", "pw", "101001") + "," +
                                                      range("10.101.201.9", "10.101.201.1", "pw", "101001") + "]"
                                               << "起始 IP 不能大于结束 IP" << ranges << 0;
        QTest::newRow("range without password") << QByteArray("POST") << "iprange/batch/add/101"
                                                << "[" + range("10.101.200.2", "10.101.200.250", "", "101001") + "]"
                                                << "请填写矿机账号和密码" << ranges << 0;
        // Only the end address is invalid (octet 300), and the message names the end IP
        // specifically.
        QTest::newRow("range end octet above 255")
            << QByteArray("POST") << "iprange/batch/add/101"
            << "[" + range("10.101.200.2", "10.101.200.300", "pw", "101001") + "]"
            << "结束 IP 无效" << ranges << 0;
        // Read with the next row: keeping an area that no longer exists is accepted, while moving
        // another range onto that same area is refused. The area check applies only when the area
        // changes.
        QTest::newRow("range keeps an area that is gone")
            << QByteArray("PUT") << "iprange/update/101/101013"
            << QByteArray(q("{'site_id':101099,'start_ip':'10.101.12.2','end_ip':'10.101.12.200','miner_account':'root'"
                            ",'miner_password':'pw'}"))
            << "" << ranges << 0;
        QTest::newRow("range moved to an area that is gone")
            << QByteArray("PUT") << "iprange/update/101/101002"
            << QByteArray(q("{'site_id':101099,'start_ip':'10.101.1.2','end_ip':'10.101.1.200','miner_account':'root','"
                            "miner_password':'pw'}"))
            << "区域不存在" << ranges << 0;
        QTest::newRow("range deleted") << QByteArray("DELETE") << "iprange/101/101001" << QByteArray() << "" << ranges
                                       << -1;
        QTest::newRow("range delete, unknown id")
            << QByteArray("DELETE") << "iprange/101/1" << QByteArray() << "IP 段不存在" << ranges << 0;

        const QString pools = QStringLiteral("poolsubaccount/list/page/102");
        // Member text without braces, spliced into several pool bodies so that each row differs
        // only in the members placed before it.
        const QByteArray pool1 =
            q("'pool1_address':'stratum+tcp://btc.hashtide.example:3333','pool1_account':'w1','pool1_observer':'https:/"
              "/observer.hashtide.example/u/w1'");
        QTest::newRow("pool added") << QByteArray("POST") << "poolsubaccount/add/102"
                                    << q("{'name':'p-new','customer_id':5,") + pool1 + "}"
                                    << "" << pools << 1;
        QTest::newRow("pool without name")
            << QByteArray("POST") << "poolsubaccount/add/102" << q("{'name':'',") + pool1 + "}"
            << "请填写矿池名称" << pools << 0;
        // All three pool1 members are present but the observer is empty; this counts as pool 1
        // incomplete.
        QTest::newRow("pool 1 incomplete")
            << QByteArray("POST") << "poolsubaccount/add/102"
            << QByteArray(q(
                   "{'name':'p','pool1_address':'stratum+tcp://a.example:1','pool1_account':'w','pool1_observer':''}"))
            << "矿池1未填完" << pools << 0;
        QTest::newRow("pool of an unknown customer")
            << QByteArray("POST") << "poolsubaccount/add/102" << q("{'name':'p','customer_id':999,") + pool1 + "}"
            << "客户不存在" << pools << 0;
        QTest::newRow("pool edit, unknown id")
            << QByteArray("PUT") << "poolsubaccount/update/102/9" << q("{'name':'p',") + pool1 + "}"
            << "矿池不存在" << pools << 0;
        QTest::newRow("pool deleted") << QByteArray("DELETE") << "poolsubaccount/102/1101" << QByteArray() << ""
                                      << pools << -1;

        const QString customers = QStringLiteral("customer/list/page/102");
        // The tail of a customer body, closing brace included; each row prepends its own name and
        // elec_price.
        const QByteArray rest =
            q("'currency':'USD/"
              "kWh','contact_person':[{'name':'A','email':'a@b.example'}],'hosted_info':[{'miner_type':'Z19 "
              "XP','hashrate':141,'rate_unit':'TH/s','currency':'BTC','hosted_count':5}]}");
        QTest::newRow("customer added") << QByteArray("POST") << "customer/add/102"
                                        << q("{'name':'New client','elec_price':0.05,") + rest << "" << customers << 1;
        // A name of two spaces is refused like a missing one, so the name is judged after
        // trimming.
        QTest::newRow("customer blank name")
            << QByteArray("POST") << "customer/add/102" << q("{'name':'  ','elec_price':0.05,") + rest
            << "请填写客户名称" << customers << 0;
        // The price is refused when it arrives as a JSON string, even though the text is numeric:
        // the type is checked, not just the value.
        QTest::newRow("customer price as text")
            << QByteArray("POST") << "customer/add/102" << q("{'name':'c','elec_price':'0.05',") + rest
            << "托管电价须为数值" << customers << 0;
        // A hosted_count of 1.5 is refused; the count must be a whole number.
        QTest::newRow("customer hosted count not whole")
            << QByteArray("POST") << "customer/add/102"
            << QByteArray(q("{'name':'c','elec_price':0.05,'currency':'USD/"
                            "kWh','contact_person':[],'hosted_info':[{'miner_type':'Z19 "
                            "XP','hashrate':141,'rate_unit':'TH/s','currency':'BTC','hosted_count':1.5}]}"))
            << "托管台数须为整数" << customers << 0;
        QTest::newRow("customer edit, unknown id")
            << QByteArray("PUT") << "customer/update/102/999" << q("{'name':'c','elec_price':0.05,") + rest
            << "客户不存在" << customers << 0;
        QTest::newRow("customer deleted")
            << QByteArray("DELETE") << "customer/102/9" << QByteArray() << "" << customers << -1;

        const QString tasks = QStringLiteral("power/adjust/task/list/page/101");
        // Joins two rules into condition_task in the given order; order matters (see "rules in the
        // wrong order").
        const auto conditions = [](const QByteArray &first, const QByteArray &second) {
            return (q("{'condition_task':[")) + first + "," + second + "]}";
        };
        // A valid GT rule; with lte after it, it forms the accepted pair.
        const QByteArray gt =
            q("{'power_id':2,'compare':'GT','threshold_value':0.06,'threshold_count':3,'target_workmod':3}");
        const QByteArray lte =
            q("{'power_id':2,'compare':'LTE','threshold_value':0.04,'threshold_count':2,'target_workmod':0}");
        // Times are seconds of the day, as the rows below show: 28800 to 43200 is 8 × 3600 to 12 ×
        // 3600.
        QTest::newRow("load task added")
            << QByteArray("POST") << "power/adjust/task/101"
            << (q("{'timer_task':{'target_power_percent':80,'times':[{'start':28800,'end':43200}]}}")) << "" << tasks
            << 1;
        QTest::newRow("restriction task added")
            << QByteArray("POST") << "power/adjust/task/101" << conditions(gt, lte) << "" << tasks << 1;
        // A target_power_percent of 101 exceeds 100 and is refused.
        QTest::newRow("percentage above 100")
            << QByteArray("POST") << "power/adjust/task/101" << (q("{'timer_task':{'target_power_percent':101}}"))
            << "调整比例" << tasks << 0;
        // A start of 86400 (24 × 3600) is refused: the last valid start lies within the day.
        QTest::newRow("hour 24")
            << QByteArray("POST") << "power/adjust/task/101"
            << QByteArray(
                   q("{'timer_task':{'target_power':2.5,'target_power_unit':'MW','times':[{'start':86400,'end':0}]}}"))
            << "执行时间无效" << tasks << 0;
        // A start of 30 s is not a multiple of 60, so times must fall on whole minutes.
        QTest::newRow("time not in whole minutes")
            << QByteArray("POST") << "power/adjust/task/101"
            << QByteArray(
                   q("{'timer_task':{'target_power':2.5,'target_power_unit':'MW','times':[{'start':30,'end':600}]}}"))
            << "执行时间无效" << tasks << 0;
        // The same two rules with LTE first are refused: GT must come first.
        QTest::newRow("rules in the wrong order")
            << QByteArray("POST") << "power/adjust/task/101" << conditions(lte, gt) << "规则顺序错误" << tasks << 0;
        // A single rule is refused; a condition task needs two.
        QTest::newRow("one rule") << QByteArray("POST") << "power/adjust/task/101"
                                  << (q("{'condition_task':[")) + gt + "]}"
                                  << "两条规则" << tasks << 0;
        // A power_id of 9 is refused as an unknown plant; 2 is accepted in the rows above.
        QTest::newRow("unknown plant")
            << QByteArray("POST") << "power/adjust/task/101"
            << conditions(
                   q("{'power_id':9,'compare':'GT','threshold_value':0.06,'threshold_count':3,'target_workmod':3}"),
                   lte)
            << "电厂不存在" << tasks << 0;
        // A work mode of 2 is refused, while 0 and 3 are accepted in lte and gt.
        QTest::newRow("work mode 2")
            << QByteArray("POST") << "power/adjust/task/101"
            << conditions(
                   gt,
                   q("{'power_id':2,'compare':'LTE','threshold_value':0.04,'threshold_count':2,'target_workmod':2}"))
            << "工作模式无效" << tasks << 0;
        // A threshold_count of 1.5 is refused; counts must be positive whole numbers.
        QTest::newRow("count not whole")
            << QByteArray("POST") << "power/adjust/task/101"
            << conditions(
                   gt,
                   q("{'power_id':2,'compare':'LTE','threshold_value':0.04,'threshold_count':1.5,'target_workmod':0}"))
            << "次数须为正整数" << tasks << 0;
        QTest::newRow("task edit, unknown id")
            << QByteArray("PUT") << "power/adjust/task/101/5" << conditions(gt, lte) << "任务不存在" << tasks << 0;
        QTest::newRow("task deleted") << QByteArray("DELETE") << "power/adjust/task/101/10130001" << QByteArray() << ""
                                      << tasks << -1;
    }
    void writes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        QFETCH(QString, list);
        QFETCH(int, delta);
        // Counted before the write, so delta is checked against the seeded size of this list and
        // not against a fixed number.
        const int before = rowCount(list);
        // An empty body becomes a null json, which is what delete rows send; any other body is
        // parsed from the row's text.
        const json sent = body.isEmpty() ? json() : json::parse(body.toStdString());
        const ResponseInfo r = send(method, path, sent);
        // Success must match the row exactly: accepted when no refusal is given, refused
        // otherwise.
        QCOMPARE(r.success, refusal.isEmpty());
        // The refusal is matched as a substring of the reply's message. On a mismatch, the actual
        // message is printed.
        if (!refusal.isEmpty())
            QVERIFY2(r.message.contains(refusal), qPrintable(r.message));
        // For a refusal, this proves nothing was stored; for a success, it proves the list changed
        // by exactly delta.
        QCOMPARE(rowCount(list), before + delta);
        // Exactly one request reached that path, and its body equals the parsed body re-serialised
        // by dump(), not the raw row text. This shows the client sent the body unchanged, and sent
        // it once.
        const QStringList bodies = recordedBodies(client->server(), path);
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.front(), body.isEmpty() ? QString() : QString::fromStdString(sent.dump()));
    }

    // An edit replaces the whole record: what the body leaves out is cleared.
    void editReplacesTheRecord()
    {
        // The body leaves out customer_id and every pool2 member; the checks below show they are
        // cleared, not kept.
        const json body = json{{"name", "tx-hill-06b"},
                               {"pool1_address", "stratum+tcp://btc.f2pool.example:1314"},
                               {"pool1_account", "w6"},
                               {"pool1_observer", "https://www.f2pool.example/mining-user/w6"}};
        QVERIFY(client->put(QStringLiteral("poolsubaccount/update/102/1103"), body).success);
        json row;
        // Scans the list for record 1103. If it is absent, row stays null and the comparisons
        // below fail.
        for (const json &r : client->all(QStringLiteral("poolsubaccount/list/page/102"))) {
            if (r["id"] == 1103)
                row = r;
        }
        QCOMPARE(row["name"], json("tx-hill-06b"));
        // The customer link the record had is gone: id 0 and an empty customer name.
        QCOMPARE(row["customer_id"], json(0));
        QCOMPARE(row["customer_name"], json(""));
        QCOMPARE(row["pool2_address"], json(""));
        QCOMPARE(row["pool2_observer"], json(""));
        QCOMPARE(row["pool2_type"], json(""));

        // The edit omits contact_person and hosted_info, and its id 5 matches the id in the path.
        const json customer = json{{"name", "Renamed"}, {"elec_price", 0.06}, {"currency", "CNY/kWh"}, {"id", 5}};
        QVERIFY(client->put(QStringLiteral("customer/update/102/5"), customer).success);
        const ResponseInfo info = client->get(QStringLiteral("customer/list/info/102/5"));
        // After the edit, the customer's info read still succeeds but returns empty data.
        QVERIFY(info.success && info.data->empty());
        const json rows = client->all(QStringLiteral("customer/list/page/102"));
        const auto it = std::find_if(rows.begin(), rows.end(), [](const json &c) { return c["id"] == 5; });
        QCOMPARE((*it)["contact_person"].size(), size_t(0));
        // The list row's hosted_count reads 0 once the edit left hosted_info out.
        QCOMPARE((*it)["hosted_count"], json(0));
        // The same body with id 6 sent to the path of customer 5 is refused, because the body's id
        // must agree with the path.
        json otherId = customer;
        otherId["id"] = 6;
        QVERIFY(!client->put(QStringLiteral("customer/update/102/5"), otherId).success);
    }

    // A deleted customer's pools stay, without a customer.
    void customerDeleteFreesItsPools()
    {
        QVERIFY(client->del(QStringLiteral("customer/102/5")).success);
        const ResponseInfo all = client->get(QStringLiteral("poolsubaccount/list/all/102"));
        int owned = 0;
        // The comparison yields a bool, so each pool still pointing at customer 5 adds 1; zero
        // means every such pool was unlinked while staying in the list.
        for (const json &p : *all.data)
            owned += p["customer_id"] == 5;
        QCOMPARE(owned, 0);
        const json simple = *client->get(QStringLiteral("customer/list/simple/102")).data;
        // The simple customer list of 102 holds 22 entries after the delete.
        QCOMPARE(simple.size(), size_t(22));
    }

    // A pool added on the pools page is offered to, and accepted by, the miners' pool command.
    void addedPoolServesMiners()
    {
        // Added under site 101 for customer 2, unlike the pool rows of writes, which post under
        // 102.
        const json body = json{{"name", "ordos-extra"},
                               {"customer_id", 2},
                               {"pool1_address", "stratum+tcp://btc.hashtide.example:3333"},
                               {"pool1_account", "ordosX"},
                               {"pool1_observer", "https://observer.hashtide.example/u/ordosX"}};
        QVERIFY(client->post(QStringLiteral("poolsubaccount/add/101"), body).success);
        const json groups = *client->get(QStringLiteral("poolsubaccount/list/all/101")).data;
        // The added group is the fourth and comes last, which is why back() picks it.
        QCOMPARE(groups.size(), size_t(4));
        const json added = groups.back();
        QCOMPARE(added["name"], json("ordos-extra"));
        QCOMPARE(added.size(), groups.front().size()); // the same members as the seeded groups
        // A pool command for one miner, naming the new group by the id the list returned.
        const json command = json{
            {"agent_id", "101"}, {"pool_subaccout_id", added["id"]}, {"pool_operate", {0, 0, 0}}, {"ids", {10100001}}};
        const ResponseInfo r = client->post(QStringLiteral("control/miner/poolconf/101"), command);
        QVERIFY2(r.success, qPrintable(r.message));
        // Reads page 1 with one row per page. The first miner's pool1_address must now be the
        // added pool's address, showing the command applied the new group to a miner.
        const json miners = client->page(QStringLiteral("miner/list/page/101"), 1, 1);
        QCOMPARE(miners["items"][0]["pool1_address"], json("stratum+tcp://btc.hashtide.example:3333"));
    }
};

// Generates main with a non-GUI application object and runs every private slot as a test.
QTEST_GUILESS_MAIN(TstSimWrites)
#include "tst_sim_writes.moc"
