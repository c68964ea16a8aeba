/*
 * Counts a site's dashboard figures from its miners and builds its hashrate series. figures()
 * keeps one reply per site. For miners still as their seed made them, it reuses a count made once
 * per process and refreshes only the online pool count. count() walks the miners through
 * MinerData's categories. series() bases its curve on the hashrate in the figures. SimData creates
 * the HomeData on first use.
 */
#include "home_data.h"

#include "list_query.h"
#include "miner_data.h"
#include "numbers.h"
#include "sim_data.h"

#include <cmath>

namespace sim {

using list::s;
using list::text;

namespace {

// Shares of each count in the largest, as the dashboard draws its bars.
void shares(json &record, const char *countKey, const std::vector<qint64> &counts)
{
    // Writes the raw counts as countKey1, countKey2 and so on, plus each count's share of the
    // largest, rounded by round2. Counts {4, 2, 0} give per1 1, per2 0.5 and per3 0. When every
    // count is zero, every share is 0.
    qint64 largest = 0;
    for (qint64 c : counts)
        largest = std::max(largest, c);
    for (size_t k = 0; k < counts.size(); ++k)
        record[std::string(countKey) + std::to_string(k + 1)] = counts[k];
    for (size_t k = 0; k < counts.size(); ++k)
        record["per" + std::to_string(k + 1)] = largest ? round2(double(counts[k]) / double(largest)) : 0.0;
}

// The five temperature bands: up to 20, 21-40, 41-60, 61-79, 80 and above.
json bands(const std::vector<json> &rows, const char *key)
{
    // Only rows whose network is "s" are counted. A reading of 20 falls in the first band, 20.5 in
    // the second, 79.9 in the fourth and 80 in the fifth.
    std::vector<qint64> lv(5, 0);
    for (const json &row : rows) {
        if (row["network"] != "s")
            continue;
        const double t = numberOf(row[key]);
        lv[t <= 20 ? 0 : t <= 40 ? 1 : t <= 60 ? 2 : t < 80 ? 3 : 4]++;
    }
    json out = json::object();
    shares(out, "lv", lv);
    return out;
}

} // namespace

HomeData::HomeData(quint32 seed, SimData &data) : m_seed(seed), m_data(data) {}

// Once a reply is stored in m_figures, it stays unchanged for this object, even if the site's
// miners change later.
const json &HomeData::figures(int siteId)
{
    auto it = m_figures.find(siteId);
    if (it != m_figures.end())
        return *it;
    MinerData &miners = m_data.miners();
    // Miners that have been touched are counted afresh, and the result is kept for this object
    // only.
    if (!miners.untouched(siteId))
        return *m_figures.insert(siteId, count(siteId));
    // Every test starts a back end of its own, and making and counting the 3,000 miners of the
    // first site took a quarter of a page test's time. Miners nobody has touched are those their
    // seed makes: their figures are counted once per process. The pools can change meanwhile.
    static QHash<QByteArray, json> counted;
    // The key joins this object's seed with the miners' seed key. Back ends with the same seeds in
    // one process therefore share a single count.
    const QByteArray key = QByteArray::number(m_seed) + ' ' + miners.seedKey(siteId);
    auto seeded = counted.constFind(key);
    if (seeded == counted.constEnd())
        seeded = counted.insert(key, count(siteId));
    json figures = *seeded;
    // The shared count is copied and its pool count replaced, because pools can differ between
    // back ends that share a seed.
    figures["pool_online"] = poolsOnline(siteId);
    return *m_figures.insert(siteId, std::move(figures));
}

qint64 HomeData::poolsOnline(int siteId)
{
    return qint64(m_data.miners().poolGroups(siteId).size());
}

// Each call to in() walks every miner once, so one reply makes several passes over the rows. Only
// onshelf miners feed the hosted count, which covers customer ids other than 1. They also feed the
// five abnormal counts: by fault code, by fan status, and by an outlet temperature of 80 or more.
// When a miner's network is "s", its rate, ideal rate and power are added to the sums.
json HomeData::count(int siteId)
{
    MinerData &miners = m_data.miners();
    const std::vector<json> &rows = miners.miners(siteId);
    const auto in = [&](const char *label, const QString &mode = {}) {
        qint64 n = 0;
        for (const json &row : rows)
            n += miners.inCategory(siteId, row, QLatin1String(label), mode) ? 1 : 0;
        return n;
    };
    const qint64 online = in("online");
    qint64 hosted = 0;
    double rate = 0.0, ideal = 0.0, watts = 0.0;
    std::vector<qint64> except(5, 0);
    for (const json &row : rows) {
        if (!miners.inCategory(siteId, row, QStringLiteral("onshelf"), {}))
            continue;
        hosted += row["customer_id"] != 1;
        const QString faults = text(row["fault_type"]);
        except[0] += faults.contains(QLatin1String("E1001")) || faults.contains(QLatin1String("E1002"));
        except[1] += row["fan_status"] == "f";
        except[2] += faults.contains(QLatin1String("E1009")) || faults.contains(QLatin1String("E1011"));
        except[3] += faults.contains(QLatin1String("E1012")) || faults.contains(QLatin1String("E1033"));
        except[4] += numberOf(row["outlet_temp"]) >= 80.0;
        if (row["network"] == "s") {
            rate += numberOf(row["rate_5s"]);
            ideal += numberOf(row["rate_ideal"]);
            watts += numberOf(row["power"]);
        }
    }

    json status = json::object();
    // The order of the status counts fixes the order of st1 to st5: hosted, onshelf, online,
    // fault, offline.
    shares(status, "st", {hosted, in("onshelf"), online, in("fault"), in("offline")});
    json abnormal = json::object();
    if (siteId == 103) {
        // No abnormal miner here: the reply's own shares and axis steps stand.
        for (int k = 1; k <= 5; ++k)
            abnormal["excpt" + std::to_string(k)] = 0;
        for (int k = 1; k <= 5; ++k)
            abnormal["per" + std::to_string(k)] = 0.2 * k;
        for (int k = 1; k <= 5; ++k)
            abnormal[std::string("y").append(std::to_string(k))] = 2 * k;
    } else {
        shares(abnormal, "excpt", except);
        // The axis steps are fifths of the largest count, using integer division. A largest count
        // of 12 gives 2, 4, 7, 9, 12.
        qint64 largest = *std::max_element(except.begin(), except.end());
        for (int k = 1; k <= 5; ++k)
            abnormal[std::string("y").append(std::to_string(k))] = k * largest / 5;
    }

    json scan = json::array();
    // Every scan level is sent with a share of 0.
    const auto level = [&](qint64 n, const QString &hz) { scan.push_back({{"count", n}, {"hz", s(hz)}, {"per", 0}}); };
    if (siteId == 101) {
        // Labels as the back end writes them in either language, a few rare levels and the empty one.
        level(in("workmod", QStringLiteral("2")), QStringLiteral("2档"));
        level(in("workmod", QStringLiteral("4")), QStringLiteral("4 Level"));
        level(14, QStringLiteral("6"));
        level(6, QStringLiteral("8档"));
        level(3, QString());
    } else {
        level(in("workmod", QStringLiteral("2")), QStringLiteral("2"));
        level(in("workmod", QStringLiteral("4")), QStringLiteral("4"));
    }

    const double hashrate = round2(rate / 1000.0);
    json out = json::object();
    // The accept rate is a percentage of online miners, and 0 when none is online.
    out["accept_rate"] = online ? round2(100.0 * double(in("accept")) / double(online)) : 0.0;
    out["computility_rate"] = ideal > 0 ? round2(100.0 * rate / ideal) : 0.0;
    // Depends only on the seed: 31 plus (seed % 900) hundredths. Seed 1234 gives 31 + 334 / 100 =
    // 34.34.
    out["electric_bill_precent"] = round2(31.0 + (m_seed % 900) / 100.0);
    out["electric_load"] = round2(watts / 1.0e6);
    out["miner_except"] = abnormal;
    out["miner_hashrate"] = hashrate;
    out["miner_hashrate_unit"] = "PH/s";
    out["miner_status"] = status;
    out["online_count"] = online;
    out["pool_hashrate"] = round2(hashrate * 0.985);
    out["pool_hashrate_unit"] = "PH/s";
    out["pool_online"] = poolsOnline(siteId);
    if (siteId != 104)
        out["temperature"] = {{"inlet_temp", bands(rows, "inlet_temp")}, {"outlet_temp", bands(rows, "outlet_temp")}};
    out["workmod"] = {{"normal", in("workmod", QStringLiteral("0"))},
                      {"sleep", in("workmod", QStringLiteral("1"))},
                      {"low_power", in("workmod", QStringLiteral("3"))},
                      {"scan", scan}};
    return out;
}

// minute gives 1440 points a minute apart, hour gives 168 an hour apart, and day gives 30 a day
// apart; any other range returns nothing. The last point sits at nowMs floored to the step, so
// nowMs 125000 in the minute range ends at 120000.
std::optional<json> HomeData::series(int siteId, const QString &range, qint64 nowMs)
{
    qint64 step = 0;
    int points = 0;
    if (range == QLatin1String("minute"))
        step = 60'000, points = 1440;
    else if (range == QLatin1String("hour"))
        step = 3'600'000, points = 168;
    else if (range == QLatin1String("day"))
        step = 86'400'000, points = 30;
    else
        return std::nullopt;
    // The floor of 1 keeps the curve above zero for a site with no hashrate.
    const double base = std::max(1.0, figures(siteId)["miner_hashrate"].get<double>());
    const qint64 end = nowMs / step * step;
    json local = json::array();
    json pool = json::array();
    for (int j = 0; j < points; ++j) {
        const qint64 t = end - qint64(points - 1 - j) * step;
        // The same instant always gets the same value, whichever request asks.
        const quint32 h = quint32((t / step) * 2654435761u) ^ m_seed ^ quint32(siteId);
        // wobble lies in [-0.5, 0.5), moving the value by up to 1% either way. The sine term adds
        // up to 3% more either way.
        const double wobble = double(h % 1000) / 1000.0 - 0.5;
        const double v = round2(base * (1.0 + 0.03 * std::sin(double(t / step) / 37.0) + 0.02 * wobble));
        // The pool value is between 97% and just under 100% of the local value at the same
        // instant.
        const double p = round2(v * (0.97 + 0.03 * double((h >> 10) % 100) / 100.0));
        // Every tenth local point from the fifth, and every thirteenth pool point from the
        // seventh, is sent as a two-decimal text instead of a number.
        local.push_back(json::array({t, j % 10 == 4 ? json(s(QString::number(v, 'f', 2))) : json(v)}));
        pool.push_back(json::array({t, j % 13 == 6 ? json(s(QString::number(p, 'f', 2))) : json(p)}));
    }
    return json{{"unit", "PH/s"}, {"local", local}, {"pool", siteId == 103 ? json::array() : pool}};
}

HomeData &SimData::home()
{
    if (!m_home)
        m_home = std::make_shared<HomeData>(m_seed, *this);
    return *m_home;
}

} // namespace sim
