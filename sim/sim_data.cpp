/*
 * Holds the fixed simulated sites and answers site lookups, the two site lists and per-site areas.
 * The site vector is filled once in the constructor, and site() returns pointers into it. areas()
 * builds its list afresh on every call, and isArea relies on that list.
 */
#include "sim_data.h"

#include <map>

namespace sim {

// The seed is kept and also seeds the random source.
SimData::SimData(quint32 seed) : m_seed(seed), m_random(seed)
{
    // A few sites: latencies in each colour band of the title bar, and one without a contract.
    sites = {
        {101, QStringLiteral("Ordos North 鄂尔多斯北"), QStringLiteral("agent-ordos-n"), 42,
         QStringLiteral("2026-12-14 08:55:12"), QStringLiteral("2024-03-02 10:00:00"), json(60.5), json("MW")},
        {102, QStringLiteral("Texas Hill Farm"), QStringLiteral("agent-tx-hill"), 150,
         QStringLiteral("2026-12-14 08:54:40"), QStringLiteral("2024-07-19 16:30:00"), json(120.0), json("MW")},
        {103, QStringLiteral("Almaty Ridge"), QStringLiteral("agent-almaty"), 260, QStringLiteral("2026-12-13 23:10:05"),
         QStringLiteral("2025-01-08 09:15:00"), json(8500), json("kW")},
        {104, QStringLiteral("Paraguay Itaipu B"), QStringLiteral("agent-py-b"), 99, QStringLiteral("2026-12-14 08:50:00"),
         QStringLiteral("2025-09-30 12:00:00"), json(nullptr), json(nullptr)},
    };
}

const SimSite *SimData::site(int id) const
{
    // A linear search; the returned pointer stays valid only while sites is not resized.
    for (const SimSite &s : sites) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

json SimData::siteListSimple() const
{
    json list = json::array();
    for (const SimSite &s : sites) {
        list.push_back({{"id", s.id},
                        {"name", s.name.toStdString()},
                        {"agent_id", s.agentId.toStdString()},
                        {"network_latency", s.networkLatency},
                        {"online_latest", s.onlineLatest.toStdString()},
                        {"create_at", s.createAt.toStdString()}});
    }
    return list;
}

json SimData::areas(int siteId) const
{
    // Sites missing from this map, such as 104, have no areas.
    static const std::map<int, std::vector<const char *>> names = {
        {101, {"A区 1号厂房", "A区 2号厂房", "B区 液冷", "C区 风冷"}},
        {102, {"Hall North", "Hall South"}},
        {103, {"Ridge Block 1"}},
    };
    json out = json::array();
    const auto it = names.find(siteId);
    if (it == names.end())
        return out;
    for (size_t k = 0; k < it->second.size(); ++k)
        out.push_back({{"site_id", siteId * 1000 + int(k) + 1}, {"name", it->second[k]}});
    return out;
}

bool SimData::isArea(int siteId, qint64 areaId) const
{
    // Each call rebuilds the area list, and the JSON number compares equal to the 64-bit id.
    for (const json &a : areas(siteId)) {
        if (a["site_id"] == areaId)
            return true;
    }
    return false;
}

json SimData::siteListAll() const
{
    json list = json::array();
    // Site 104 reports null contract power and unit, as its constructor entry gives them.
    for (const SimSite &s : sites)
        list.push_back({{"id", s.id}, {"contract_power", s.contractPower}, {"contract_power_unit", s.contractPowerUnit}});
    return list;
}

} // namespace sim
