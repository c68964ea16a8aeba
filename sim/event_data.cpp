/*
 * Keeps each site's operations events as two lists: today's events and the earlier log. Each list
 * is seeded the first time its site is asked for. EventStore is a child of the server under a
 * fixed object name, and other code reaches it through of(). logPage joins both lists, today's
 * first, and slices out one page. add, update and remove change only today's list, and add and
 * update first pass the body through check(). check tests the type code, the time pattern, the
 * customers of the site's pool data and the member kinds.
 */
#include "event_data.h"

#include "pool_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

#include <QRegularExpression>

namespace sim {

namespace {

// Used as both the start and the end of seeded event 9002.
const char *const zeroTime = "0001-01-01T08:05:43+08:05";

json customer(int id, const char *name)
{
    return json{{"id", id}, {"name", name}};
}

// Builds one event row with its members in a fixed order, which the ordered json keeps. The
// parameters are json so each caller can pass a string, number, null or array.
json event(const std::string &id, const json &type, const json &start, const json &end, const json &customers,
           const json &models, const json &count, const json &reason, const json &updater, const char *created)
{
    return json{{"id", id},
                {"event_type", type},
                {"start_at", start},
                {"end_at", end},
                {"customers", customers},
                {"miner_type", models},
                {"miner_count", count},
                {"reason", reason},
                {"updater", updater},
                {"create_at", created}};
}

// Only site 101 has events today, and every other site starts with an empty list. Across the five
// rows, a member can hold different kinds: counts as text and as a number, models as an array, a
// single text or null, and nulls in place of texts.
std::vector<json> seededEvents(int siteId)
{
    if (siteId != 101)
        return {};
    return {
        event("9001", "3", "2025-08-03T22:35:00+08:05", "2025-08-04T02:00:00Z",
              json::array({customer(1, "Hashpower Ltd")}), json::array({"Z19 XP"}), "12",
              "Substation maintenance, planned", "ops-li", "2025-08-03T22:40:00+08:05"),
        event("9002", "0", zeroTime, zeroTime, json::array(), nullptr, "", "jqka", "jqka", "2025-08-03T23:00:00+08:05"),
        event("9003", "10", "2025-08-03T09:00:00Z", "jqka",
              json::array({customer(1, "Hashpower Ltd"), customer(2, "北辰算力")}), json::array({"Z19 Pro", "Z19 XP"}),
              40, "风扇告警集中出现，现场排查散热通道并更换三台故障风扇，预计明早恢复", "运维-王",
              "2025-08-03T17:10:00+08:05"),
        event("9004", "99", "2025-08-05T01:00:00Z", "2025-08-05T03:30:00Z", json::array(), json::array(), "jqka", "",
              "ops-li", "2025-08-05T09:05:00+08:05"),
        event("9005", "42", "2025-08-03T20:05:00+08:05", "", json::array({customer(3, "Blockline Hosting")}), "Z19 Pro",
              nullptr, nullptr, nullptr, "2025-08-03T20:06:00+08:05"),
    };
}

// At 101, builds 40 rows with ids 8000 to 8039, each variant chosen by k modulo a small number. At
// 102, builds five rows with ids 8200 to 8204 and type codes "1" to "5". Every other site gets an
// empty log.
std::vector<json> seededEarlier(int siteId)
{
    std::vector<json> rows;
    if (siteId == 101) {
        // 40 earlier events: with today's five the log has 45 entries, three pages of 20.
        static const char *const codes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "99", "0", "", "77"};
        for (int k = 0; k < 40; ++k) {
            // k % 27 keeps the day between 2 and 28, and a zero is prefixed below 10. k = 30 gives
            // day 28 - 3 = 25, and k = 26 gives 2, written "02".
            const int day = 28 - k % 27;
            const std::string date = "2025-07-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
            const json customers = k % 5 == 0 ? json::array({customer(2, "北辰算力"), customer(3, "Blockline Hosting")})
                                   : k % 7 == 3 ? json("jqka")
                                                : json::array({customer(1, "Hashpower Ltd")});
            const json models = k % 4 == 0   ? json::array({"Z19 Pro", "K9 Air"})
                                : k % 4 == 1 ? json::array({"jqka"})
                                : k % 4 == 2 ? json("Z21 Hydro")
                                             : json(nullptr);
            rows.push_back(event(std::to_string(8000 + k), codes[k % 14], date + "T10:15:00+08:05",
                                 k % 6 == 5 ? json("jqka") : json(date + "T03:20:00Z"), customers, models,
                                 std::to_string(5 + k),
                                 k % 9 == 4 ? json("jqka") : json("Log entry " + std::to_string(k)), "ops-zhang",
                                 (date + "T18:00:00+08:05").c_str()));
        }
    } else if (siteId == 102) {
        for (int k = 0; k < 5; ++k)
            rows.push_back(event(std::to_string(8200 + k), std::to_string(k + 1), "2025-06-01T10:15:00+08:05",
                                 "2025-06-01T12:15:00+08:05", json::array(), json::array(), "1", "Short outage",
                                 "ops-wu", "2025-06-01T18:00:00+08:05"));
    }
    return rows;
}

// An empty code counts as known. "0", "42" and "77" are not in the list, so seeded rows can carry
// codes that a write would refuse.
bool knownCode(const std::string &code)
{
    static const QStringList codes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "99"};
    return code.empty() || codes.contains(QString::fromStdString(code));
}

// Only texts ending in the +08:05 offset pass. A "Z" time, an empty text or a non-string is
// refused.
bool timeText(const json &value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\+08:05$"));
    return value.is_string() && pattern.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// A string is shown bare and any other value as its JSON text, so the number 9001 and the string
// "9001" both show as 9001. Id matching relies on this to accept either kind.
QString shown(const json &value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// Matches by shown id, so an event stored with a numeric id is still found from the path text.
std::vector<json>::iterator findEvent(std::vector<json> &rows, const QString &id)
{
    return std::find_if(rows.begin(), rows.end(),
                        [&](const json &row) { return shown(row.value("id", json())) == id; });
}

} // namespace

// of() searches for this object name, so the two must stay equal.
EventStore::EventStore(SimServer &server) : QObject(&server), m_server(server)
{
    setObjectName(QStringLiteral("eventStore"));
}

// Searches only the server's direct children.
EventStore &EventStore::of(SimServer &server)
{
    auto *store = server.findChild<EventStore *>(QStringLiteral("eventStore"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(store);
    return *store;
}

// Seeds the site's list on first access and returns it by reference; writes edit that list in
// place.
std::vector<json> &EventStore::today(int siteId)
{
    auto it = m_today.find(siteId);
    if (it == m_today.end())
        it = m_today.insert(siteId, seededEvents(siteId));
    return it.value();
}

std::vector<json> &EventStore::earlier(int siteId)
{
    auto it = m_earlier.find(siteId);
    if (it == m_earlier.end())
        it = m_earlier.insert(siteId, seededEarlier(siteId));
    return it.value();
}

// Copies today's list, appends the earlier log and returns rows from (page-1)*pageSize up to
// page*pageSize. With 45 rows at 101 and pageSize 20, page 3 gives rows 40 to 44 and total_page 3.
// Page 0 or below returns no items, because k starts negative. Site 102's reply has no total_page.
json EventStore::logPage(int siteId, int page, int pageSize)
{
    std::vector<json> all = today(siteId);
    const std::vector<json> &older = earlier(siteId);
    all.insert(all.end(), older.begin(), older.end());
    const int total = int(all.size());
    json items = json::array();
    for (int k = (page - 1) * pageSize; k >= 0 && k < total && k < page * pageSize; ++k)
        items.push_back(all[size_t(k)]);
    json reply = json::object();
    if (siteId != logPageOmitsCount)
        reply["total_page"] = std::max(1, (total + pageSize - 1) / pageSize);
    reply["total_count"] = total;
    reply["items"] = items;
    return reply;
}

// Tests only the members the body carries, in a fixed order, and returns the first refusal; an
// empty object passes. Each customer entry is matched by shown id against the site's customers in
// the pool data. An entry that is not an object yields an empty id.
std::optional<QString> EventStore::check(int siteId, const json &body) const
{
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    if (body.contains("event_type")) {
        const json &type = body["event_type"];
        if (!type.is_string() || !knownCode(type.get<std::string>()))
            return QStringLiteral("事件类型无效: %1").arg(shown(type));
    }
    for (const char *member : {"start_at", "end_at"}) {
        if (body.contains(member) && !timeText(body[member]))
            return QStringLiteral("时间格式错误: %1").arg(shown(body[member]));
    }
    if (body.contains("customers")) {
        const json &list = body["customers"];
        if (!list.is_array())
            return QStringLiteral("customers 须为数组");
        const std::vector<json> &known = m_server.data().pools().customers(siteId);
        for (const json &entry : list) {
            const QString id = entry.is_object() ? shown(entry.value("id", json(""))) : QString();
            const bool found = std::any_of(known.begin(), known.end(),
                                           [&](const json &c) { return shown(c.value("id", json())) == id; });
            if (!found)
                return QStringLiteral("客户不存在: %1").arg(id);
        }
    }
    if (body.contains("miner_type")) {
        const json &models = body["miner_type"];
        if (!models.is_array() ||
            !std::all_of(models.begin(), models.end(), [](const json &m) { return m.is_string(); }))
            return QStringLiteral("miner_type 须为文本数组");
    }
    // Both members must be texts, so a number count such as 40 is refused even though a seeded row
    // holds one.
    for (const char *member : {"miner_count", "reason"}) {
        if (body.contains(member) && !body[member].is_string())
            return QStringLiteral("%1 须为文本").arg(QLatin1String(member));
    }
    return std::nullopt;
}

// Ids count up from 9100 for this store across all sites, and a refused body uses none. Every body
// member is copied, unknown ones included. updater and create_at are then set, replacing any the
// body sent.
std::optional<QString> EventStore::add(int siteId, const json &body)
{
    if (std::optional<QString> refusal = check(siteId, body))
        return refusal;
    json row = json{{"id", std::to_string(m_nextId++)}};
    for (const auto &[key, value] : body.items())
        row[key] = value;
    row["updater"] = "admin";
    row["create_at"] = nowText();
    today(siteId).push_back(row);
    return std::nullopt;
}

// The id is looked up before the body is checked, so an unknown id is refused even when the body
// is also bad. Only the members present in the body are replaced. The earlier log is never
// searched.
std::optional<QString> EventStore::update(int siteId, const QString &id, const json &body)
{
    std::vector<json> &rows = today(siteId);
    const auto it = findEvent(rows, id);
    if (it == rows.end())
        return QStringLiteral("事件不存在: %1").arg(id);
    if (std::optional<QString> refusal = check(siteId, body))
        return refusal;
    for (const auto &[key, value] : body.items())
        (*it)[key] = value;
    return std::nullopt;
}

// Erases the first of today's events whose shown id matches; rows in the earlier log cannot be
// removed.
std::optional<QString> EventStore::remove(int siteId, const QString &id)
{
    std::vector<json> &rows = today(siteId);
    const auto it = findEvent(rows, id);
    if (it == rows.end())
        return QStringLiteral("事件不存在: %1").arg(id);
    rows.erase(it);
    return std::nullopt;
}

} // namespace sim
