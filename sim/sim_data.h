#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <memory>
#include <random>
#include <vector>

namespace sim {

using json = nlohmann::ordered_json;

class MinerData;
class BoxData;
class HomeData;
class IpRangeData;
class PoolData;
class PowerData;

struct SimSite
{
    int id = 0;
    QString name;
    QString agentId;
    int networkLatency = 0;
    QString onlineLatest;
    QString createAt;
    json contractPower;     // number, or null for a site without a contract
    json contractPowerUnit; // text or null
};

// The simulated back end's data set, computed from one seed so every run serves the same
// values.
class SimData
{
public:
    explicit SimData(quint32 seed);

    std::mt19937 &random() { return m_random; }
    quint32 seed() const { return m_seed; }

    std::vector<SimSite> sites;
    const SimSite *site(int id) const;

    // "site/list/simple": the sites as the selector shows them.
    json siteListSimple() const;
    // "site/list/all": id, contract power and its unit.
    json siteListAll() const;

    // "site/list/childs": the areas of a site ({"site_id", "name"}); none at 104.
    json areas(int siteId) const;
    bool isArea(int siteId, qint64 areaId) const;

    // The stores, each made on first use.
    MinerData &miners();
    BoxData &boxes();
    HomeData &home();
    IpRangeData &ipRanges();
    PoolData &pools();
    PowerData &power();

private:
    quint32 m_seed;
    std::mt19937 m_random;
    std::shared_ptr<MinerData> m_miners;
    std::shared_ptr<BoxData> m_boxes;
    std::shared_ptr<HomeData> m_home;
    std::shared_ptr<IpRangeData> m_ipRanges;
    std::shared_ptr<PoolData> m_pools;
    std::shared_ptr<PowerData> m_power;
};

} // namespace sim
