#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace sim {

using json = nlohmann::ordered_json;

class PoolData;
class SimData;

// The miners of every site, made from the data set's seed the first time a miner route needs them.
// Each row is a JSON object with all 108 members of a list row, as the back end sends it.
class MinerData
{
public:
    MinerData(quint32 seed, SimData &data);

    // A command as the back end applied it.
    struct Command
    {
        QString name; // "reboot", "offshelf", ...
        int siteId = 0;
        json body;
        QList<qint64> ids; // the miners it changed
    };

    // Miners per site: 3,000 at 101, fewer elsewhere, none at an unknown site.
    std::vector<json> &miners(int siteId);
    bool hasSite(int siteId) const;
    // Whether nobody has asked for (and so possibly changed) the site's miners yet: then they are
    // the miners `seedKey` makes, the same in every server.
    bool untouched(int siteId) const { return !m_miners.contains(siteId); }
    // Everything the site's miners are made from.
    QByteArray seedKey(int siteId) const;

    // The rows a ListFilter matches, in the filter's sort order. An error text for a bad filter.
    std::vector<const json *> select(int siteId, const json &filter, QString *error);
    // "miner/list/page": one page of the matching rows.
    json page(int siteId, int page, int pageSize, const json &filter, QString *error);
    // "miner/list/selector": the values that occur per filterable column.
    json selector(int siteId);
    // "miner/anggregation": the counters.
    json aggregation(int siteId);
    // "miner/anggregation/poolfault".
    json poolFault(int siteId);
    // The pool groups a pool command may name, as they stand now.
    json poolGroups(int siteId) const;

    // The export of the rows a body ({"ids"}, {"filter"} or {}) names, as .xlsx bytes.
    std::optional<QByteArray> exportXlsx(int siteId, const json &body, QString *error);

    // Applies a control command; returns the refusal text, or nothing when it was applied.
    std::optional<QString> control(const QString &command, int siteId, const json &body);
    const QList<Command> &commands() const { return m_commands; }

    // Whether a row belongs to a counter category ("online", "fault", "workmod" with a level, ...).
    bool inCategory(int siteId, const json &row, const QString &label, const QString &workmod);

private:
    void generate(int siteId, int count, const QString &agentId);
    const QHash<QString, int> &snCounts(int siteId);
    const QList<QString> &legalPools(int siteId) const;

    quint32 m_seed;
    PoolData &m_pools; // the pool groups a pool command names
    QHash<int, std::vector<json>> m_miners;
    QHash<int, json> m_groups;               // as seeded: the miners' pools were made from them
    QHash<int, QPair<int, QString>> m_sites; // miner count and agent id per site
    QHash<int, QList<QString>> m_legalPools;
    QHash<int, QHash<QString, int>> m_snCounts; // cached; cleared when a command changes rows
    QList<Command> m_commands;
};

} // namespace sim
