#pragma once

#include "record_store.h"

#include <QSet>
#include <QString>

#include <optional>

namespace sim {

class SimData;

// The power supply of every site: the site's usage, the plants' supply records, the load
// adjustments made, the adjustment tasks, the plants and the minute chart.
class PowerData
{
public:
    PowerData(quint32 seed, SimData &data);

    // Each list holds more than a page of 50 at 101, fewer at 102 and 103, none at 104.
    std::vector<json> &siteUsage(int siteId) { return m_usage.rows(siteId); }
    std::vector<json> &plantRecords(int siteId) { return m_plantRecords.rows(siteId); }
    std::vector<json> &adjustRecords(int siteId) { return m_adjustRecords.rows(siteId); }
    std::vector<json> &tasks(int siteId) { return m_tasks.rows(siteId); }

    // "power/plant/simple": three plants per site, none at 104.
    json plants(int siteId) const;
    // "power/chart/minute": a day of minute points ending at nowMs; 103's "outside" is empty.
    json chart(int siteId, qint64 nowMs) const;
    // From now on the chart answers this series ("local", "outside", "power_price") empty.
    void emptySeries(const QString &name) { m_emptied.insert(name); }

    // The task writes; each returns the refusal text, or nothing when it was applied.
    std::optional<QString> addTask(int siteId, const json &body);
    std::optional<QString> updateTask(int siteId, qint64 id, const json &body);
    std::optional<QString> removeTask(int siteId, qint64 id);

private:
    std::optional<QString> checkTask(int siteId, const json &body) const;
    static void fillTask(json &task, const json &body);

    quint32 m_seed;
    RecordStore m_usage;
    RecordStore m_plantRecords;
    RecordStore m_adjustRecords;
    RecordStore m_tasks;
    QSet<QString> m_emptied;
};

} // namespace sim
