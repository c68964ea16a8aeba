// The simulated back end's paged lists and reference lists, read as the pages read them.
#include "models/miner_list_page_entity.h"
#include "sim_client.h"

#include <QTest>

#include <memory>
#include <set>

// Checks the simulated back end's list endpoints the way a page reads them: paging arithmetic, the
// irregular values held in the seed, unpaged reference lists, the container summary, refusal
// messages and the shared filter. initTestCase makes one SimClient and cleanupTestCase drops it.
// Every test shares that one back end and its issued token, and only sends RequestKind::Read
// requests through it. Most tests are data-driven: a _data method adds rows of path and
// expectation, and the test method reads them with QFETCH and calls get, post, page or all. The
// static occurs helper turns a kind string into a test on one member of each row.
class TstSimLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimClient> client;

    // Whether some row shows the oddity `kind` in `member`.
    static bool occurs(const json &rows, const std::string &member, const QString &kind)
    {
        // Returns at the first matching row, so one row in the whole list is enough. For an empty
        // array the loop never runs and the answer is false.
        for (const json &row : rows) {
            const bool has = row.contains(member);
            // Calling operator[] on a const json needs the key to exist, hence the has check
            // first. A missing member reads as a null json, so kinds that look at strings or
            // arrays simply miss it.
            const json value = has ? row[member] : json();
            // text stays empty for any non-string value, so the text kinds match only strings, or
            // members that seededOddities has already turned into their JSON text.
            const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
            // A kind that none of the branches below recognises leaves hit false, so a misspelled
            // kind makes the test fail rather than pass.
            bool hit = false;
            // The prefix lengths cut by mid match the prefixes, for example 9 for "contains ".
            // "number text" and "not a number" use a comma expression so that hit takes the
            // conversion's ok flag. Because "not a number" tries toLongLong, a decimal text such
            // as "12.5" also counts. "= " compares against dump(), so a string must be written
            // quoted: "= \"\"" matches an empty string, while "= 0" matches only the number zero.
            if (kind == QLatin1String("absent"))
                hit = !has;
            else if (kind == QLatin1String("null"))
                hit = has && value.is_null();
            else if (kind == QLatin1String("empty"))
                hit = value.is_string() && text.isEmpty();
            else if (kind == QLatin1String("number"))
                hit = value.is_number();
            else if (kind == QLatin1String("number text"))
                hit = value.is_string() && !text.isEmpty() && (text.toDouble(&hit), hit);
            else if (kind == QLatin1String("not a number"))
                hit = value.is_string() && !text.isEmpty() && !(text.toLongLong(&hit), hit);
            else if (kind == QLatin1String("time without zone"))
                hit = text.contains(QLatin1Char('T')) && !text.endsWith(QLatin1Char('Z'));
            else if (kind.startsWith(QLatin1String("contains ")))
                hit = text.contains(kind.mid(9));
            else if (kind.startsWith(QLatin1String("lacks ")))
                hit = has && !text.contains(kind.mid(6));
            else if (kind.startsWith(QLatin1String("size ")))
                hit = value.is_array() && value.size() == size_t(kind.mid(5).toInt());
            else if (kind.startsWith(QLatin1String("more than ")))
                hit = value.is_array() && value.size() > size_t(kind.mid(10).toInt());
            else if (kind.startsWith(QLatin1String("= ")))
                hit = has && QString::fromStdString(value.dump()) == kind.mid(2);
            // Any single row is enough.
            if (hit)
                return true;
        }
        // No row showed the kind.
        return false;
    }

private Q_SLOTS:
    // Built once for the whole class, so every test reads the same seeded back end.
    void initTestCase() { client = std::make_unique<SimClient>(); }
    // SimClient's destructor drops the back end before the temporary store.
    void cleanupTestCase() { client.reset(); }

    // Pages cover every row once, numbered through the whole list; a page past the end is empty.
    void pagingCoversEveryRowOnce_data()
    {
        // pageSize is what each request asks for; total is the row count the list must report and
        // yield.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("total");
        // 400 rows at 100 a page make 4 full pages, then page 5 is fetched and must be empty.
        QTest::newRow("containers, many") << "box/list/page/101" << 100 << 400;
        QTest::newRow("containers, few") << "box/list/page/102" << 100 << 6;
        // With a total of 0 there are 0 pages, so only page 1 is fetched, and it must show
        // total_pages 0 and no items.
        QTest::newRow("containers, none") << "box/list/page/104" << 100 << 0;
        // 130 rows at 100 a page give pages of 100 and 30.
        QTest::newRow("ip ranges, many") << "iprange/list/page/101" << 100 << 130;
        QTest::newRow("ip ranges, few") << "iprange/list/page/104" << 100 << 2;
        // 25 rows at 20 a page give pages of 20 and 5.
        QTest::newRow("pools, many") << "poolsubaccount/list/page/102" << 20 << 25;
        QTest::newRow("pools, seeded groups") << "poolsubaccount/list/page/101" << 20 << 3;
        QTest::newRow("customers, many") << "customer/list/page/102" << 20 << 23;
        QTest::newRow("customers, none") << "customer/list/page/104" << 20 << 0;
        QTest::newRow("site usage") << "power/site/list/page/101" << 50 << 72;
        QTest::newRow("plant records") << "power/plant/record/list/page/101" << 50 << 64;
        QTest::newRow("adjust records") << "power/adjust/record/list/page/101" << 50 << 58;
        QTest::newRow("adjust tasks") << "power/adjust/task/list/page/101" << 50 << 56;
        QTest::newRow("adjust tasks, none") << "power/adjust/task/list/page/104" << 50 << 0;
    }
    void pagingCoversEveryRowOnce()
    {
        QFETCH(QString, path);
        QFETCH(int, pageSize);
        QFETCH(int, total);
        // Ceiling division: (130 + 99) / 100 = 2, while a total of 0 gives 0.
        const int pages = (total + pageSize - 1) / pageSize;
        std::set<qint64> ids;
        // One page past the last is fetched too, to check that it comes back empty rather than
        // refused.
        for (int p = 1; p <= pages + 1; ++p) {
            const json data = client->page(path, p, pageSize);
            QVERIFY(data.is_object());
            // Every page, including the one past the end, must report the same totals.
            QCOMPARE(data["total_count"].get<int>(), total);
            QCOMPARE(data["total_pages"].get<int>(), pages);
            // For page 2 of 130 rows at 100 a page, min(100, 130 - 100) = 30. Past the end the
            // count is 0.
            const int expected = p <= pages ? std::min(pageSize, total - (p - 1) * pageSize) : 0;
            QCOMPARE(data["page_count"].get<int>(), expected);
            QCOMPARE(int(data["items"].size()), expected);
            // Each row's index counts from 1 through the whole list, so page 2 at size 100 must
            // start at 101.
            int index = (p - 1) * pageSize;
            for (const json &row : data["items"]) {
                // insert reports false for an id already seen, so a row repeated on two pages
                // fails here.
                QVERIFY(ids.insert(row["id"].get<qint64>()).second);
                QCOMPARE(row["index"].get<int>(), ++index);
            }
            // Each page, including an empty one, must also be accepted by
            // MinerListPageEntity::fromJson.
            QVERIFY(MinerListPageEntity::fromJson(data));
        }
        // As ids are unique and total is matched, every row appeared exactly once.
        QCOMPARE(int(ids.size()), total);
    }

    // The oddities a page must cope with are all in the seed.
    void seededOddities_data()
    {
        // kind is written in occurs's own vocabulary.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("kind");
        const QString box = QStringLiteral("box/list/page/101");
        // "= 0" and the others compare the dump, so each status must be a JSON number; a text "0"
        // would dump with quotes and not match.
        for (const char *status : {"0", "1", "2", "3"})
            QTest::addRow("container status %s", status) << box << "status" << QStringLiteral("= %1").arg(status);
        QTest::newRow("container without temperatures") << box << "supply_liquid_temp"
                                                        << "absent";
        QTest::newRow("container with null temperature") << box << "return_liquid_temp"
                                                         << "null";
        QTest::newRow("container power without unit") << box << "distribution_box_power_unit"
                                                      << "empty";
        QTest::newRow("container name with null") << box << "name"
                                                  << "contains null";
        // The next three rows want site_id in one list as a number text, as a number and as a
        // non-numeric text.
        QTest::newRow("container area as text") << box << "site_id"
                                                << "number text";
        QTest::newRow("container area as number") << box << "site_id"
                                                  << "number";
        QTest::newRow("container area not a number") << box << "site_id"
                                                     << "not a number";
        const QString ip = QStringLiteral("iprange/list/page/101");
        QTest::newRow("range without end") << ip << "end_ip"
                                           << "absent";
        QTest::newRow("account with null") << ip << "miner_account"
                                           << "contains null";
        QTest::newRow("empty password") << ip << "miner_password"
                                        << "empty";
        QTest::newRow("range area as text") << ip << "site_id"
                                            << "number text";
        QTest::newRow("range area as number") << ip << "site_id"
                                              << "number";
        // Quoted, so this row wants the string 101099, not the number.
        QTest::newRow("range area not among the areas") << ip << "site_id"
                                                        << "= \"101099\"";
        QTest::newRow("range area not a number") << ip << "site_id"
                                                 << "not a number";
        const QString pool = QStringLiteral("poolsubaccount/list/page/102");
        QTest::newRow("pool 2 empty") << pool << "pool2_address"
                                      << "= \"\"";
        QTest::newRow("pool 3 empty") << pool << "pool3_address"
                                      << "= \"\"";
        QTest::newRow("observer at hashtide") << pool << "pool1_observer"
                                              << "contains hashtide";
        QTest::newRow("observer at f2pool") << pool << "pool1_observer"
                                            << "contains f2pool";
        QTest::newRow("observer elsewhere") << pool << "pool1_observer"
                                            << "contains alphapool";
        // A number zero, not a text.
        QTest::newRow("pool without customer") << pool << "customer_id"
                                               << "= 0";
        QTest::newRow("pool with customer name") << pool << "customer_name"
                                                 << "contains Hosting client";
        const QString customer = QStringLiteral("customer/list/page/102");
        QTest::newRow("customer without price") << customer << "elec_price"
                                                << "absent";
        QTest::newRow("customer hashrate without unit") << customer << "hashrate_unit"
                                                        << "empty";
        QTest::newRow("customer hashrate as text") << customer << "hashrate"
                                                   << "number text";
        QTest::newRow("customer without name") << customer << "name"
                                               << "= \"\"";
        // contact_person must be an array here, because size and more-than kinds only count
        // arrays.
        QTest::newRow("customer without contact") << customer << "contact_person"
                                                  << "size 0";
        QTest::newRow("customer with three contacts") << customer << "contact_person"
                                                      << "size 3";
        QTest::newRow("customer with many contacts") << customer << "contact_person"
                                                     << "more than 3";
        QTest::newRow("customer price unit not offered") << customer << "currency"
                                                         << "= \"EUR/kWh\"";
        const QString usage = QStringLiteral("power/site/list/page/101");
        QTest::newRow("time with Z") << usage << "create_at"
                                     << "contains Z";
        QTest::newRow("time with T, no zone") << usage << "create_at"
                                              << "time without zone";
        QTest::newRow("time empty") << usage << "create_at"
                                    << "empty";
        const QString records = QStringLiteral("power/adjust/record/list/page/101");
        for (const char *type : {"0", "1", "2", "3", "5"})
            QTest::addRow("adjust type %s", type) << records << "ajust_type" << QStringLiteral("= %1").arg(type);
        const QString tasks = QStringLiteral("power/adjust/task/list/page/101");
        // Some task row must have no timer_task member at all.
        QTest::newRow("time task without schedule") << tasks << "timer_task"
                                                    << "absent";
        // timer_task is not a string, so seededOddities turns it into JSON text before the search.
        QTest::newRow("time task, fractional target") << tasks << "timer_task"
                                                      << "contains 42.5";
        QTest::newRow("restriction with one rule") << tasks << "condition_task"
                                                   << "size 1";
        // ordered_json keeps member order in the dump, so this match depends on the members
        // following each other in exactly this order.
        QTest::newRow("rule without threshold") << tasks << "condition_task"
                                                << R"(contains {"power_id":1,"compare":"GT","threshold_count")";
        QTest::newRow("rule with an unknown work mode") << tasks << "condition_task"
                                                        << R"(contains "target_workmod":7)";
        QTest::newRow("adjustment with percentage") << records << "ajust_content"
                                                    << "contains target_power_percent";
        // lacks needs the member present, so rows without ajust_content do not count.
        QTest::newRow("adjustment without percentage") << records << "ajust_content"
                                                       << "lacks target_power_percent";
    }
    void seededOddities()
    {
        QFETCH(QString, path);
        QFETCH(QString, member);
        QFETCH(QString, kind);
        // all asks for page 1 at size 1000. A refusal gives an empty array, and then every kind
        // fails.
        json rows = client->all(path);
        // Only the text kinds need this: any non-string member is replaced by its dump, so an
        // object or array can be searched as text.
        if (kind.startsWith(QLatin1String("contains ")) || kind.startsWith(QLatin1String("lacks "))) {
            for (json &row : rows) // look into a record member as its text
                if (row.contains(member.toStdString()) && !row[member.toStdString()].is_string())
                    row[member.toStdString()] = row.value(member.toStdString(), json()).dump();
        }
        // On failure, the member and kind are printed.
        QVERIFY2(occurs(rows, member.toStdString(), kind), qPrintable(member + QLatin1Char(' ') + kind));
    }

    // Lists that are not paged, and the ones that are empty at one site.
    void referenceLists_data()
    {
        // These lists are fetched with get and must come back as a bare array of count entries.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("count");
        QTest::newRow("areas") << "site/list/childs/101" << 4;
        QTest::newRow("no areas") << "site/list/childs/104" << 0;
        QTest::newRow("customers") << "customer/list/simple/101" << 3;
        QTest::newRow("no customers") << "customer/list/simple/104" << 0;
        QTest::newRow("pool groups") << "poolsubaccount/list/all/102" << 25;
        QTest::newRow("models") << "minermodel/list/all" << 5;
        QTest::newRow("plants") << "power/plant/simple/101" << 3;
        QTest::newRow("no plants") << "power/plant/simple/104" << 0;
        QTest::newRow("hosted rows") << "customer/list/info/102/6" << 12;
        QTest::newRow("hosted rows with a retired model") << "customer/list/info/102/7" << 2;
    }
    void referenceLists()
    {
        QFETCH(QString, path);
        QFETCH(int, count);
        const ResponseInfo r = client->get(path);
        // The back end's message is shown if the request is refused.
        QVERIFY2(r.success, qPrintable(r.message));
        // data is optional and must be present, as an array rather than a paged object.
        QVERIFY(r.data && r.data->is_array());
        QCOMPARE(int(r.data->size()), count);
    }

    // The container summary is counted from the rows it sums up.
    void containerSummaryCountsRows()
    {
        // Page 1 at size 1000 holds all 400 rows of this list.
        const json rows = client->all(QStringLiteral("box/list/page/101"));
        const ResponseInfo r = client->get(QStringLiteral("box/anggregation/101"));
        QVERIFY(r.success);
        int online = 0, offline = 0;
        double kw = 0;
        for (const json &row : rows) {
            // Booleans add as 0 or 1. Status 1 counts as online, and 0 or 2 as offline.
            online += row["status"] == 1;
            offline += row["status"] == 0 || row["status"] == 2;
            // get<double> throws if any row holds this member as text, so the test also requires
            // numbers here.
            kw += row["distribution_box_power"].get<double>();
        }
        const json &sum = *r.data;
        // The same 400 as the paging test.
        QCOMPARE(sum["total"].get<int>(), 400);
        QCOMPARE(sum["online"].get<int>(), online);
        QCOMPARE(sum["offline"].get<int>(), offline);
        // Rows of any other status, such as 3, fall into fault_alter as the remainder.
        QCOMPARE(sum["fault_alter"].get<int>(), 400 - online - offline);
        // The seed must hold at least one such row, or the remainder check proves nothing.
        QVERIFY(sum["fault_alter"].get<int>() > 0);
        // total_power must be the row sum divided by 1000: rows summing to 12345 must give about
        // 12.345.
        QVERIFY(std::abs(sum["total_power"].get<double>() - kw / 1000.0) < 0.01);
    }

    // Refusals carry a message the console shows.
    void refusals_data()
    {
        // message only has to appear somewhere within the refusal text.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // q turns the single quotes into double quotes before the text is parsed.
        QTest::newRow("unknown site") << "box/list/page/999" << (q("{'page':1,'page_size':100}")) << "站点不存在";
        // Page 0 is refused with the same message as a missing page_size.
        QTest::newRow("page 0") << "iprange/list/page/101" << (q("{'page':0,'page_size':100}")) << "分页参数错误";
        QTest::newRow("no page size") << "customer/list/page/101" << (q("{'page':1}")) << "分页参数错误";
        // A label filter that this list does not support is refused.
        QTest::newRow("label on a plain list")
            << "poolsubaccount/list/page/101" << (q("{'page':1,'page_size':20,'filter':{'label':'online'}}"))
            << "未知的筛选标签";
        // A sort_key naming no member is refused.
        QTest::newRow("sort by an unknown member")
            << "power/site/list/page/101" << (q("{'page':1,'page_size':20,'filter':{'sort_key':'nope'}}"))
            << "无效的排序字段";
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The body is an object, so SimClient::post sends it as the map.
        const ResponseInfo r = client->post(path, json::parse(body.toStdString()), RequestKind::Read);
        QVERIFY(!r.success);
        // On failure, the actual message is printed.
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
    }

    // The shared filter works on every store: search, selector and sort.
    void filtersOnAnyStore()
    {
        // Refusal gives a null json, whose size is 0, so the counts below then fail.
        const auto total = [&](const json &filter) {
            const ResponseInfo r =
                client->post(QStringLiteral("iprange/list/page/101"),
                             json{{"page", 1}, {"page_size", 1000}, {"filter", filter}}, RequestKind::Read);
            return r.success ? (*r.data)["items"] : json();
        };
        // The search on miner_account must narrow the list to exactly one row.
        const json searched = total(json{{"search", {{"miner_account", "NULL"}}}});
        QCOMPARE(searched.size(), size_t(1));
        // The selector with two shelf ids must keep exactly 26 rows.
        const json chosen = total(json{{"selector", {{"shelf_id", {"R1", "R2"}}}}});
        QCOMPARE(chosen.size(), size_t(26));
        // Sorting must keep all 130 rows.
        const json sorted = total(json{{"sort_key", "end_ip"}, {"sort_desc", true}});
        QCOMPARE(sorted.size(), size_t(130));
        // Even in descending order, the seeded rows without end_ip come after all the others.
        QCOMPARE(sorted.back().contains("end_ip"), false); // a missing value sorts last either way
        // After sorting descending on end_ip, the first row is the range starting at this address.
        QCOMPARE(sorted.front()["start_ip"], json("10.101.129.2"));
    }
};

// A QCoreApplication without GUI is enough, and SimClient::wait needs its event loop to receive
// replies.
QTEST_GUILESS_MAIN(TstSimLists)
#include "tst_sim_lists.moc"
