/*
 * Seeds the IP ranges of each listed site and applies the console's writes to them. The
 * constructor builds a fixed count of rows for each site from the seed, and a few rows carry odd
 * members. checkRange vets each new or edited range against the site's areas in SimData. batchAdd,
 * update and remove then change the rows held in the record store. SimData creates the object on
 * first use.
 */
#include "iprange_data.h"

#include "list_query.h"
#include "rng.h"
#include "route_support.h"
#include "sim_data.h"

#include <map>

namespace sim {

using list::s;
using list::text;

IpRangeData::IpRangeData(quint32 seed, SimData &data) : m_data(data)
{
    // Sites missing from this table get no ranges.
    static const std::map<int, int> counts = {{101, 130}, {102, 5}, {103, 3}, {104, 2}};
    static const char *const passwords[] = {"root", "admin", "Zv!2026", "miner#88"};
    for (const SimSite &site : data.sites) {
        const auto count = counts.find(site.id);
        if (count == counts.end())
            continue;
        const json areas = data.areas(site.id);
        // Each site's generator mixes in the site id, so sites draw different end addresses and
        // passwords from one seed.
        Rng rng(seed ^ (quint32(site.id) * 15485863u));
        std::vector<json> &rows = m_store.rows(site.id);
        for (int i = 0; i < count->second; ++i) {
            // Ids are site * 1000 + position, so 101's first range is 101001.
            const qint64 id = qint64(site.id) * 1000 + i + 1;
            // 104 has no areas left: its ranges name one that is gone.
            const json area = areas.empty() ? json{{"site_id", site.id * 1000 + 1}, {"name", "已拆除区域"}}
                                            : areas[size_t(i / 10) % areas.size()];
            json row = json::object();
            row["id"] = id;
            row["index"] = i + 1;
            row["start_ip"] = s(QStringLiteral("10.%1.%2.2").arg(site.id % 250).arg(i));
            if (i != 4)
                row["end_ip"] = s(QStringLiteral("10.%1.%2.%3").arg(site.id % 250).arg(i).arg(rng.range(120, 251)));
            row["miner_account"] = i == 6 ? "null_ops" : "root";
            row["miner_password"] = i == 8 ? "" : passwords[rng.next() % 4];
            // Every tenth range from the third keeps the area id as the area stores it; the rest
            // hold it as text.
            if (i == 12)
                row["site_id"] = s(QString::number(site.id * 1000 + 99)); // an area the site does not have
            else if (i == 14)
                row["site_id"] = "A-3";
            else if (i % 10 == 2)
                row["site_id"] = area["site_id"];
            else
                row["site_id"] = s(text(area["site_id"]));
            row["site_name"] = i == 12 ? json("旧区域") : area["name"];
            row["shelf_id"] = s(QStringLiteral("R%1").arg(i % 10 + 1));
            row["shelf_name"] = s(QStringLiteral("Rack %1").arg(i % 10 + 1));
            row["update_at"] = "2026-12-10 09:30:00";
            row["create_at"] = "2025-06-11 09:00:00";
            rows.push_back(std::move(row));
            // Each seeded id is registered with the store.
            m_store.noteId(id);
        }
    }
}

QString IpRangeData::areaName(int siteId, qint64 areaId) const
{
    for (const json &a : m_data.areas(siteId)) {
        if (a["site_id"] == areaId)
            return text(a["name"]);
    }
    return {};
}

std::optional<QString> IpRangeData::checkRange(int siteId, const json &range, const json *stored) const
{
    if (!range.is_object())
        return QStringLiteral("每一行须为 JSON 对象");
    const auto start = list::ipv4(range.value("start_ip", json()));
    const auto end = list::ipv4(range.value("end_ip", json()));
    if (!start)
        return QStringLiteral("起始 IP 无效: %1").arg(text(range.value("start_ip", json())));
    if (!end)
        return QStringLiteral("结束 IP 无效: %1").arg(text(range.value("end_ip", json())));
    if (*start > *end)
        return QStringLiteral("起始 IP 不能大于结束 IP");
    for (const char *key : {"miner_account", "miner_password"}) {
        if (!range.contains(key) || !range[key].is_string() || range[key].get<std::string>().empty())
            return QStringLiteral("请填写矿机账号和密码");
    }
    const json &area = range.value("site_id", json());
    if (!area.is_number_integer())
        return QStringLiteral("请选择区域");
    // A range may keep the area it has, even one that is gone; a new area must be the site's.
    const bool unchanged = stored && list::wholeNumber((*stored).value("site_id", json())) == area.get<qint64>();
    if (!unchanged && !m_data.isArea(siteId, area.get<qint64>()))
        return QStringLiteral("区域不存在: %1").arg(area.get<qint64>());
    return std::nullopt;
}

// A non-array or empty body is refused. Each new row takes the store's next id and an index one
// past the current row count. It stores the area id as text with the area name looked up now, and
// leaves the shelf blank.
std::optional<QString> IpRangeData::batchAdd(int siteId, const json &body)
{
    if (!body.is_array() || body.empty())
        return QStringLiteral("请至少添加一个 IP 段");
    for (const json &range : body) {
        if (const auto bad = checkRange(siteId, range, nullptr))
            return bad;
    }
    for (const json &range : body) {
        const qint64 area = range["site_id"].get<qint64>();
        rows(siteId).push_back(json{{"id", m_store.nextId()},
                                    {"index", qint64(rows(siteId).size()) + 1},
                                    {"start_ip", range["start_ip"]},
                                    {"end_ip", range["end_ip"]},
                                    {"miner_account", range["miner_account"]},
                                    {"miner_password", range["miner_password"]},
                                    {"site_id", s(QString::number(area))},
                                    {"site_name", s(areaName(siteId, area))},
                                    {"shelf_id", ""},
                                    {"shelf_name", ""},
                                    {"update_at", nowText()},
                                    {"create_at", nowText()}});
    }
    return std::nullopt;
}

std::optional<QString> IpRangeData::update(int siteId, qint64 id, const json &body)
{
    json *row = m_store.find(siteId, id);
    if (!row)
        return QStringLiteral("IP 段不存在: %1").arg(id);
    if (const auto bad = checkRange(siteId, body, row))
        return bad;
    // All four members are replaced from the body, so an update must resend them all; checkRange
    // has already made sure they are present.
    for (const char *key : {"start_ip", "end_ip", "miner_account", "miner_password"})
        (*row)[key] = body[key];
    const qint64 area = body["site_id"].get<qint64>();
    // The area name is looked up only when the area changes, so a range that keeps a removed area
    // keeps its old name.
    if (list::wholeNumber((*row).value("site_id", json())) != area) {
        (*row)["site_id"] = s(QString::number(area));
        (*row)["site_name"] = s(areaName(siteId, area));
    }
    (*row)["update_at"] = nowText();
    return std::nullopt;
}

std::optional<QString> IpRangeData::remove(int siteId, qint64 id)
{
    if (!m_store.remove(siteId, id))
        return QStringLiteral("IP 段不存在: %1").arg(id);
    return std::nullopt;
}

// Created on first use and returned afterwards.
IpRangeData &SimData::ipRanges()
{
    if (!m_ipRanges)
        m_ipRanges = std::make_shared<IpRangeData>(m_seed, *this);
    return *m_ipRanges;
}

} // namespace sim
