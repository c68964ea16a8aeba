#pragma once

#include <nlohmann/json.hpp>

#include <QHash>
#include <QString>

#include <optional>

namespace sim {

using json = nlohmann::ordered_json;

class SimData;

// The dashboard's figures, counted once per site from its miners and then kept (once per process
// for miners as seeded), and its hashrate series, which end at the server's clock.
class HomeData
{
public:
    HomeData(quint32 seed, SimData &data);

    // "anggregation/homepage": 101 with scan levels in both written forms and an empty level, 103
    // with no abnormal miner (and its own "per"/"y"), 104 without "temperature".
    const json &figures(int siteId);
    // "anggregation/computility/{minute|hour|day}": {"unit", "local", "pool"}, points
    // [milliseconds, value], some values as number texts; 103's "pool" is empty. Nothing for
    // another range.
    std::optional<json> series(int siteId, const QString &range, qint64 nowMs);

private:
    json count(int siteId);
    qint64 poolsOnline(int siteId);

    quint32 m_seed;
    SimData &m_data;
    QHash<int, json> m_figures;
};

} // namespace sim
