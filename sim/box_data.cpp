/*
 * Builds simulated box rows for each site and answers aggregate, detail, add, update, remove and
 * target-temperature requests against them. The constructor generates rows from the seed and site
 * id, so a given seed always gives the same data. Detail objects are built from a row on first
 * request and cached by id. Update and remove drop that cache entry, and setTemp edits the cached
 * entry in place. Each mutator returns a message on the first failed check, or nullopt on success.
 */
#include "box_data.h"

#include "list_query.h"
#include "numbers.h"
#include "rng.h"
#include "route_support.h"
#include "sim_data.h"

#include <cmath>

namespace sim {

using list::s;
using list::text;

namespace {

// A value that is not a string never equals any model name, so it is rejected.
bool knownModel(const json &value)
{
    for (const char *m : BoxData::models) {
        if (value == m)
            return true;
    }
    return false;
}

} // namespace

BoxData::BoxData(quint32 seed, SimData &data) : m_seed(seed), m_data(data)
{
    // Only sites 101, 102 and 103 get generated rows: 400, 6 and 3. Any other site, or a site
    // without areas, gets none.
    static const std::map<int, int> counts = {{101, 400}, {102, 6}, {103, 3}};
    for (const SimSite &site : data.sites) {
        const auto count = counts.find(site.id);
        std::vector<json> &rows = m_store.rows(site.id);
        const json areas = data.areas(site.id);
        if (count == counts.end() || areas.empty())
            continue;
        // Each site has its own generator, so a site's rows depend only on the seed and its id,
        // not on the order of the sites.
        Rng rng(seed ^ (quint32(site.id) * 104729u));
        for (int i = 0; i < count->second; ++i) {
            // Areas are handed out in blocks of 25 rows and wrap around. With 3 areas, row 80 goes
            // to area (80/25)%3 = 0.
            const json &area = areas[size_t(i / 25) % areas.size()];
            const int roll = rng.range(0, 99);
            // Mostly online; some never reported, some lost, a few in another state.
            const int status = i == 0 ? 1 : (roll < 78 ? 1 : roll < 88 ? 0 : roll < 96 ? 2 : 3);
            const bool reporting = status == 1 || status == 3;
            // The power is in kW. Its MW text below keeps three decimals, so 140.25 becomes
            // "0.140".
            const double power = reporting ? round2(118.0 + rng.unit() * 46.0) : 0.0;
            // The id is site id × 10000 + index + 1, so site 101's row 0 is 1010001. details()
            // recovers the position as (id−1)%10000.
            const qint64 id = qint64(site.id) * 10000 + i + 1;
            json row = json::object();
            row["id"] = id;
            row["index"] = i + 1;
            // Rows 7, 104, 201 and so on get the "null" name. Numbers are zero-padded, so row 0 is
            // "RV1-001".
            row["name"] = i % 97 == 7 ? s(QStringLiteral("RV1-null-%1").arg(i + 1, 3, 10, QLatin1Char('0')))
                                      : s(QStringLiteral("RV1-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
            row["ip"] = s(QStringLiteral("172.%1.%2.%3").arg(site.id - 85).arg(i / 250).arg(i % 250 + 1));
            row["status"] = status;
            row["total_power_consumption"] = s(QString::number(power / 1000.0, 'f', 3));
            row["total_power_consumption_unit"] = "MW";
            // Temperatures are missing where a container never reported, or its sensor is out.
            if (i % 31 != 5) {
                row["supply_liquid_temp"] = reporting ? json(round2(36.0 + rng.unit() * 4)) : json(nullptr);
                row["return_liquid_temp"] = reporting ? json(round2(44.0 + rng.unit() * 6)) : json(nullptr);
            }
            row["distribution_box_power"] = power;
            row["distribution_box_power_unit"] = i % 41 == 9 ? "" : "kW";
            // Row 11 (11%10 is 1, so no overlap with the numeric case) gets a site_id that is no
            // area's id.
            if (i % 10 == 3)
                row["site_id"] = area["site_id"]; // some rows carry the area as a number
            else if (i == 11)
                row["site_id"] = "B-07";
            else
                row["site_id"] = s(text(area["site_id"]));
            row["site_name"] = area["name"];
            row["category"] = "RV1";
            row["update_at"] = "2026-12-14 08:20:00";
            row["create_at"] = s(QStringLiteral("2025-%1-%2 10:00:00")
                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
            rows.push_back(std::move(row));
            m_store.noteId(id);
        }
    }
}

// Status 1 counts as online, 0 and 2 as offline, and anything else, 3 included, as fault. A
// missing status reads as 0. Summed kW becomes MW: 400 rows averaging 141 kW give 56.4.
json BoxData::aggregation(int siteId)
{
    qint64 online = 0, offline = 0, fault = 0;
    double kw = 0.0;
    for (const json &row : rows(siteId)) {
        const int status = row.value("status", 0);
        online += status == 1;
        offline += status == 0 || status == 2;
        fault += status != 0 && status != 1 && status != 2;
        kw += row.value("distribution_box_power", 0.0);
    }
    return json{
        {"total", qint64(rows(siteId).size())}, {"online", online},        {"offline", offline}, {"fault_alter", fault},
        {"total_power", round2(kw / 1000.0)},   {"total_power_unit", "MW"}};
}

json BoxData::makeDetails(int siteId, const json &row, int position) const
{
    // The generator is seeded from the seed and the row id, so a detail rebuilt after its cache
    // entry is dropped has the same values.
    Rng rng(m_seed ^ quint32(row["id"].get<qint64>() * 2654435761u));
    const bool reporting = row.value("status", 0) == 1 || row.value("status", 0) == 3;
    // real() draws only for reporting boxes and gives null otherwise, and put() skips nulls. Such
    // keys are absent, and every later draw shifts with the reporting state.
    const auto real = [&](double lo, double span) { return reporting ? json(round2(lo + rng.unit() * span)) : json(); };
    const auto put = [](json &d, const char *key, const json &value) {
        if (!value.is_null())
            d[key] = value;
    };
    // Remote setting per circuit: allowed on both, on A only, or on neither.
    const int modeA = position % 3 == 2 ? 0 : 1;
    const int modeB = position % 3 == 0 ? 1 : 0;
    // B reads two slots ahead of A, so the two are never both unset. Position 3 has no A target,
    // and B gets "30".
    static const char *const targets[] = {"30", "31.5", "50", nullptr, "28"};
    const char *targetA = targets[position % 5];
    const char *targetB = targets[(position + 2) % 5];

    // Keys are filled in the order of the random draws. Moving or adding a draw changes every
    // later value for every box.
    json d = json::object();
    d["id"] = row["id"];
    d["box_id"] = position + 1;
    d["agent_id"] = s(m_data.site(siteId)->agentId);
    d["box_ip"] = row["ip"];
    d["status"] = row["status"];
    // This is 97% of the row's kW, rounded and then turned into MW: 140.25 gives 0.13604.
    if (position % 13 != 5)
        put(d, "total_power_consumption",
            reporting ? json(round2(row.value("distribution_box_power", 0.0) * 0.97) / 1000.0) : json());
    d["total_power_consumption_unit"] = "MW";
    put(d, "A_supply_liquid_temp", real(36.0, 4.0));
    put(d, "A_return_liquid_temp", real(44.0, 6.0));
    put(d, "A_supply_liquid_pressure", real(2.1, 0.6));
    if (position % 9 != 2)
        put(d, "A_return_liquid_pressure", real(1.2, 0.4));
    put(d, "A_supply_liquid_flow", real(80.0, 40.0));
    if (position % 11 != 4)
        put(d, "box_internal_temp", real(22.0, 8.0));
    d["box_external_temp"] = rng.range(-5, 36);
    d["box_internal_humidity"] = rng.range(30, 65);
    d["box_external_humidity"] = rng.range(20, 90);
    d["A_cooling_tower_fan"] = json::array({rng.range(30, 50), rng.range(30, 50), rng.range(30, 50)});
    d["A_distribution_box_power"] = row.value("distribution_box_power", 0.0) / 2.0;
    d["A_distribution_box_power_unit"] = "kW";
    if (targetA)
        d["A_target_temp"] = targetA;
    if (targetB)
        d["B_target_temp"] = targetB;
    d["end_door_fan"] = json::array({rng.range(1200, 1800), rng.range(1200, 1800)});
    d["dew_point_temp"] = rng.range(4, 16);
    d["B_distribution_box_power"] = row.value("distribution_box_power", 0.0) / 2.0;
    d["B_distribution_box_power_unit"] = "kW";
    d["total_power"] = round2(row.value("distribution_box_power", 0.0) / 1000.0);
    d["total_power_unit"] = "MW";
    put(d, "B_supply_liquid_temp", real(36.0, 4.0));
    put(d, "B_return_liquid_temp", real(44.0, 6.0));
    put(d, "B_supply_liquid_pressure", real(2.1, 0.6));
    if (position % 9 != 6)
        put(d, "B_return_liquid_pressure", real(1.2, 0.4));
    put(d, "B_supply_liquid_flow", real(80.0, 40.0));
    d["update_at"] = row.value("update_at", json(""));
    d["create_at"] = row.value("create_at", json(""));
    if (position % 10 != 6)
        d["A_fan_frequency"] = rng.range(25, 50);
    d["B_fan_frequency"] = rng.range(25, 50);
    if (position % 8 != 3)
        d["A_bypass_valve_flow_ratio"] = round2(rng.unit() * 40.0);
    d["B_bypass_valve_flow_ratio"] = round2(rng.unit() * 40.0);
    d["running_mode"] = modeA;
    d["B_running_mode"] = modeB;
    return d;
}

// Returns nullopt for an unknown id. The cached detail is returned by value, so callers that
// change it do not change the cache.
std::optional<json> BoxData::details(int siteId, qint64 id)
{
    const json *row = m_store.find(siteId, id);
    if (!row)
        return std::nullopt;
    auto it = m_details.find(id);
    if (it == m_details.end())
        it = m_details.emplace(id, makeDetails(siteId, *row, int((id - 1) % 10000))).first;
    return it->second;
}

// Checks run in order and the first failure's message is returned. The name must be a non-blank
// string, the ip must pass ipv4, and site_id must be an integer number.
std::optional<QString> BoxData::checkRow(int siteId, const json &row, const json *stored) const
{
    if (!row.is_object())
        return QStringLiteral("每一行须为 JSON 对象");
    if (!row.contains("name") || !row["name"].is_string() || text(row["name"]).trimmed().isEmpty())
        return QStringLiteral("请填写矿箱名称");
    if (!list::ipv4(row.value("ip", json())))
        return QStringLiteral("IP 地址无效: %1").arg(text(row.value("ip", json())));
    const json &area = row.value("site_id", json());
    if (!area.is_number_integer())
        return QStringLiteral("请选择区域");
    // An unchanged area stays valid even when it is gone from the site.
    const bool unchanged = stored && wholeOf((*stored)["site_id"]) == area.get<qint64>();
    if (!unchanged && !m_data.isArea(siteId, area.get<qint64>()))
        return QStringLiteral("区域不存在: %1").arg(area.get<qint64>());
    return std::nullopt;
}

// Every row is checked, its model included, before any row is added, so one bad row adds none. An
// empty array is rejected.
std::optional<QString> BoxData::batchAdd(int siteId, const json &body)
{
    if (!body.is_array() || body.empty())
        return QStringLiteral("请至少添加一个矿箱");
    for (const json &row : body) {
        if (const auto bad = checkRow(siteId, row, nullptr))
            return bad;
        if (!knownModel(row.value("category", json())))
            return QStringLiteral("矿箱型号无效: %1").arg(text(row.value("category", json())));
    }
    const json areas = m_data.areas(siteId);
    for (const json &row : body) {
        const qint64 id = m_store.nextId();
        QString areaName;
        // If several areas match, the last one's name is used.
        for (const json &a : areas) {
            if (a["site_id"] == row["site_id"])
                areaName = text(a["name"]);
        }
        // New rows start offline with zero power and null temperatures. site_id is stored as text,
        // as in most generated rows.
        rows(siteId).push_back(json{{"id", id},
                                    {"index", qint64(rows(siteId).size()) + 1},
                                    {"name", row["name"]},
                                    {"ip", row["ip"]},
                                    {"status", 0},
                                    {"total_power_consumption", "0"},
                                    {"total_power_consumption_unit", "MW"},
                                    {"supply_liquid_temp", nullptr},
                                    {"return_liquid_temp", nullptr},
                                    {"distribution_box_power", 0.0},
                                    {"distribution_box_power_unit", "kW"},
                                    {"site_id", s(QString::number(row["site_id"].get<qint64>()))},
                                    {"site_name", s(areaName)},
                                    {"category", row["category"]},
                                    {"update_at", nowText()},
                                    {"create_at", nowText()}});
    }
    return std::nullopt;
}

// Only name, ip and site_id are replaced. site_name is looked up again only when the area changes.
std::optional<QString> BoxData::update(int siteId, qint64 id, const json &body)
{
    json *row = m_store.find(siteId, id);
    if (!row)
        return QStringLiteral("矿箱不存在: %1").arg(id);
    if (const auto bad = checkRow(siteId, body, row))
        return bad;
    (*row)["name"] = body["name"];
    (*row)["ip"] = body["ip"];
    if (wholeOf((*row)["site_id"]) != body["site_id"].get<qint64>()) {
        (*row)["site_id"] = s(QString::number(body["site_id"].get<qint64>()));
        for (const json &a : m_data.areas(siteId)) {
            if (a["site_id"] == body["site_id"])
                (*row)["site_name"] = a["name"];
        }
    }
    (*row)["update_at"] = nowText();
    // Dropping the cached detail also drops any target temperature that setTemp stored there.
    m_details.erase(id);
    return std::nullopt;
}

std::optional<QString> BoxData::remove(int siteId, qint64 id)
{
    if (!m_store.remove(siteId, id))
        return QStringLiteral("矿箱不存在: %1").arg(id);
    m_details.erase(id);
    return std::nullopt;
}

// Example: at position 1 A allows remote setting and B does not, so board "a" succeeds, while "b"
// and "both" are refused.
std::optional<QString> BoxData::setTemp(int siteId, const json &body)
{
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    const json &id = body.value("id", json());
    if (!id.is_number_integer())
        return QStringLiteral("缺少矿箱 id");
    const json &temp = body.value("temp", json());
    if (!temp.is_number_integer() || temp.get<int>() < 25 || temp.get<int>() > 45)
        return QStringLiteral("目标温度须为 25 到 45 之间的整数");
    const QString board = text(body.value("board", json()));
    if (board != QLatin1String("a") && board != QLatin1String("b") && board != QLatin1String("both"))
        return QStringLiteral("回路无效: %1").arg(board);
    auto current = details(siteId, id.get<qint64>());
    if (!current)
        return QStringLiteral("矿箱不存在: %1").arg(QString::fromStdString(id.dump()));
    const bool a = board != QLatin1String("b");
    const bool b = board != QLatin1String("a");
    if ((a && current->value("running_mode", 0) != 1) || (b && current->value("B_running_mode", 0) != 1))
        return QStringLiteral("当前不允许远程设置");
    // details() above has already put this id in the cache, so the subscript finds an existing
    // entry. The target is stored as text, like the generated ones.
    json &stored = m_details[id.get<qint64>()];
    const std::string value = std::to_string(temp.get<int>());
    if (a)
        stored["A_target_temp"] = value;
    if (b)
        stored["B_target_temp"] = value;
    return std::nullopt;
}

} // namespace sim

namespace sim {

// Created on first call with SimData's own seed and a reference back to it. Later calls return the
// same instance.
BoxData &SimData::boxes()
{
    if (!m_boxes)
        m_boxes = std::make_shared<BoxData>(m_seed, *this);
    return *m_boxes;
}

} // namespace sim
