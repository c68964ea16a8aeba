/*
 * Keeps each site's operations daily report and report history, seeding a site's rows only when
 * today() or history() first asks for them. todayReply answers with the site's todayData override
 * when one is set, and otherwise with the current report rows, including any saves. historyReply
 * cuts one page from the history and shapes the reply by historyForm. save finds a report row by
 * its id with dashes removed, checks the whole body before writing, and stores list cells as
 * integers. The constructor names the store so that of() can find it among the server's direct
 * children.
 */
#include "operate_data.h"

#include "sim_server.h"

#include <QDateTime>

namespace sim {

namespace {

// Three report rows per site, with the site number built into the ids; for site 101 the first id
// is "7f3a-101-0001". The second row mixes nulls, an empty list and a twelve-item list, and the
// third has no id, so save can never reach it.
json seededOperations(int siteId)
{
    const std::string site = std::to_string(siteId);
    json rows = json::array();
    rows.push_back({
        {"id", "7f3a-" + site + "-0001"},
        {"site_id", siteId},
        {"batch_id", "b-01"},
        {"pools_account", {"sub-alpha", "sub-beta"}},
        {"miner_type", "S19 Pro"},
        {"customer", "Northwind Mining"},
        {"miner_hashrate", {"110 TH/s", "95TH/s"}},
        {"hosted_count", {10, 20}},
        {"on_shelf", {9, 18}},
        {"pool_online", "27"},
        {"yesterday_hashrate", "2.9 PH/s"},
        {"hosted_online_rate", "90%"},
        {"online_rate", "96%"},
        {"computility_rate", "88.5%"},
        {"wait_off_shelf", {1, 2}},
        {"total_off_shelf", {5, 5}},
        {"on_site_repair", {1, 1}},
        {"send_repair", {0, 3}},
        {"wait_repair", {0, 0}},
        {"scrap", {0, 0}},
        {"wait_on_shelf", {0, 1}},
        {"today_on_shelf", {0, 2}},
        {"today_off_shelf", {1, 0}},
        {"seat_count", "120"},
        {"seat_count_usable", "14"},
        {"updater", "ops-li"},
    });
    // "jqka" for empty values, nulls and missing members, hosted below the removals.
    rows.push_back({
        {"id", "7f3a-" + site + "-0002"},
        {"site_id", siteId},
        {"pools_account", {"sub-gamma"}},
        {"miner_type", "jqka"},
        {"customer", nullptr},
        {"miner_hashrate", {"jqka"}},
        {"hosted_count", {3}},
        {"on_shelf", json::array()},
        {"pool_online", 3},
        {"yesterday_hashrate", "jqka"},
        {"hosted_online_rate", nullptr},
        {"wait_off_shelf", {0}},
        {"total_off_shelf", {5}},
        {"scrap", nullptr},
        {"wait_on_shelf", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"seat_count", "  40  "},
        {"seat_count_usable", "0"},
        {"updater", "jqka"},
    });
    // No id at all; a hash rate of digits alone and a real number.
    rows.push_back({
        {"site_id", siteId},
        {"pools_account", {"sub-delta"}},
        {"miner_type", "M30S"},
        {"customer", "Harbor Hosting"},
        {"miner_hashrate", {"88"}},
        {"hosted_count", {4}},
        {"on_shelf", {4}},
        {"pool_online", 4},
        {"yesterday_hashrate", 0.35},
        {"wait_off_shelf", {0}},
        {"total_off_shelf", {0}},
        {"seat_count", "12"},
        {"seat_count_usable", "2"},
    });
    // Copies the JSON array's elements into the vector that today() stores per site.
    std::vector<json> result;
    for (const json &row : rows)
        result.push_back(row);
    return result;
}

// Makes 45 items, one per day going back from a fixed 09:05 UTC start; create_at is written at a
// +08:00 offset, so item 1 reads 17:05 local. Members vary with i modulo small numbers: i=3 and
// i=10 get "jqka" as miner type, and every fifth item from i=0 has a null updater.
std::vector<json> seededHistory(int siteId)
{
    std::vector<json> items;
    const QDateTime start(QDate(2026, 11, 30), QTime(9, 5), Qt::UTC);
    for (int i = 0; i < 45; ++i) {
        const QDateTime created = start.addDays(-i);
        json item = {
            {"id", "h-" + std::to_string(siteId) + "-" + std::to_string(i + 1)},
            {"site_id", siteId},
            {"create_at", created.toOffsetFromUtc(8 * 3600).toString(Qt::ISODate).toStdString()},
            {"pools_account", {"sub-alpha", "sub-beta"}},
            {"miner_type", i % 7 == 3 ? json("jqka") : json("S19 Pro")},
            {"customer", "Northwind Mining"},
            {"miner_hashrate", {std::to_string(100 + i % 9) + " TH/s", "95TH/s"}},
            {"hosted_count", {10, 20}},
            {"onshelf", {9 - i % 3, 18}},
            {"pool_online", std::to_string(27 - i % 4)},
            {"yesterday_hashrate", "2." + std::to_string(i % 10) + " PH/s"},
            {"hosted_online_rate", std::to_string(85 + i % 10) + "%"},
            {"online_rate", "96%"},
            {"computility_rate", "88%"},
            {"wait_off_shelf", {i % 2, 2}},
            {"total_off_shelf", {5, 5}},
            {"on_site_repair", {1, 1}},
            {"send_repair", {0, i % 4}},
            {"wait_repair", {0, 0}},
            {"scrap", {0, 0}},
            {"wait_on_shelf", {0, 1}},
            {"on_shelf", {i % 3, 0}},
            {"off_shelf", {1, 0}},
            {"seat_count", "120"},
            {"seat_count_usable", std::to_string(10 + i % 5)},
            {"updater", i % 5 == 0 ? json(nullptr) : json("ops-li")},
        };
        items.push_back(std::move(item));
    }
    return items;
}

// True only for a non-empty string of ASCII digits, so "  40  ", "-1", "1.5" and the number 3 all
// fail; save relies on this before it calls std::stoll.
bool isWholeNumberText(const json &value)
{
    if (!value.is_string())
        return false;
    const std::string &text = value.get_ref<const std::string &>();
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

OperateStore::OperateStore(SimServer &server) : QObject(&server)
{
    setObjectName(QStringLiteral("operateStore"));
}

// Requires that an OperateStore was already built with this server as its parent, since it
// searches by the name the constructor sets.
OperateStore &OperateStore::of(SimServer &server)
{
    auto *store = server.findChild<OperateStore *>(QStringLiteral("operateStore"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(store);
    return *store;
}

// The first call for a site inserts the seeded rows; later calls return the same rows, including
// what save has changed.
std::vector<json> &OperateStore::today(int siteId)
{
    auto it = m_today.find(siteId);
    if (it == m_today.end())
        it = m_today.insert(siteId, seededOperations(siteId));
    return it.value();
}

std::vector<json> &OperateStore::history(int siteId)
{
    auto it = m_history.find(siteId);
    if (it == m_history.end())
        it = m_history.insert(siteId, seededHistory(siteId));
    return it.value();
}

json OperateStore::todayReply(int siteId)
{
    // The override is used only when the site has an entry and that entry holds a value; an empty
    // optional falls back to the row list, while a stored null or empty list is sent as it is.
    if (const auto it = todayData.constFind(siteId); it != todayData.cend() && it.value())
        return *it.value();
    json list = json::array();
    for (const json &row : today(siteId))
        list.push_back(row);
    return list;
}

json OperateStore::historyReply(int siteId, int page, int pageSize)
{
    const std::vector<json> &items = history(siteId);
    const int total = int(items.size());
    // pageSize must be positive. Pages are never fewer than 1: 45 items at 20 per page give 3
    // pages, and page 3 holds indices 40 to 44. A page of 0 or below starts at a negative index,
    // so the loop stops at once and the rows are empty.
    const int pages = std::max(1, (total + pageSize - 1) / pageSize);
    json rows = json::array();
    for (int i = (page - 1) * pageSize; i >= 0 && i < total && i < page * pageSize; ++i)
        rows.push_back(items[size_t(i)]);
    switch (historyForm) {
    case HistoryForm::Items:
        return {{"current_page", page}, {"total_pages", pages}, {"total_count", total}, {"items", rows}};
    case HistoryForm::Data:
        return {{"current_page", page}, {"total_pages", pages}, {"total_count", total}, {"data", rows}};
    case HistoryForm::BareList:
        return rows;
    case HistoryForm::RealPageCount:
        // Same shape as Items, but total_pages is sent as a floating-point number, e.g. 3.0.
        return {{"current_page", page}, {"total_pages", double(pages)}, {"total_count", total}, {"items", rows}};
    }
    // Reached only when historyForm holds a value outside the four enumerators.
    return rows;
}

std::optional<QString> OperateStore::save(int siteId, const QString &recordId, const json &body)
{
    json *target = nullptr;
    // The sent id must equal the row id without its dashes: "7f3a-101-0001" matches "7f3a1010001".
    // Rows whose id is missing or not a string are skipped, and if two rows match, the later one
    // wins.
    for (json &row : today(siteId)) {
        if (!row.contains("id") || !row.at("id").is_string())
            continue;
        QString id = QString::fromStdString(row.at("id").get<std::string>());
        if (id.remove(QLatin1Char('-')) == recordId)
            target = &row;
    }
    // The missing-row refusal comes before any check of the body, so an unknown id is reported
    // even for a malformed body.
    if (!target)
        return QStringLiteral("日报不存在");
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    static const char *lists[] = {"wait_off_shelf", "total_off_shelf", "on_site_repair", "send_repair", "wait_repair",
                                  "today_on_shelf", "today_off_shelf", "wait_on_shelf",  "scrap"};
    static const char *texts[] = {"seat_count", "seat_count_usable"};
    // First pass checks every member and writes nothing, so a refused body leaves the row exactly
    // as it was.
    for (const auto &[key, value] : body.items()) {
        const bool isList = std::find_if(std::begin(lists), std::end(lists), [&](const char *k) { return key == k; }) !=
                            std::end(lists);
        const bool isText = std::find_if(std::begin(texts), std::end(texts), [&](const char *k) { return key == k; }) !=
                            std::end(texts);
        if (!isList && !isText)
            return QStringLiteral("未知字段: %1").arg(QString::fromStdString(key));
        if (isText && !value.is_string())
            return QStringLiteral("%1 须为文本").arg(QString::fromStdString(key));
        if (isList) {
            if (!value.is_array())
                return QStringLiteral("%1 须为列表").arg(QString::fromStdString(key));
            for (const json &item : value) {
                if (!isWholeNumberText(item))
                    return QStringLiteral("%1 须为整数文本").arg(QString::fromStdString(key));
            }
        }
    }
    // Second pass: only list keys can hold arrays here, so each digit text becomes an integer
    // ("12" becomes 12), and an empty list is stored as empty. Text keys are stored as sent, and
    // members the body omits keep their values.
    for (const auto &[key, value] : body.items()) {
        if (value.is_array()) {
            json numbers = json::array();
            for (const json &item : value)
                numbers.push_back(std::stoll(item.get<std::string>()));
            (*target)[key] = numbers;
        } else {
            (*target)[key] = value;
        }
    }
    return std::nullopt;
}

} // namespace sim
