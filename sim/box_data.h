#pragma once

#include "record_store.h"

#include <QString>

#include <map>
#include <optional>

namespace sim {

class SimData;

// The liquid-cooled containers of every site: list rows, the counters, and the details of each
// container with its two cooling circuits, made from the seed.
class BoxData
{
public:
    BoxData(quint32 seed, SimData &data);

    // 400 containers at 101, six at 102, three at 103, none at 104.
    std::vector<json> &rows(int siteId) { return m_store.rows(siteId); }
    // "box/anggregation": counted from the rows.
    json aggregation(int siteId);
    // "box/{site}/{id}": the details; nothing for an unknown container.
    std::optional<json> details(int siteId, qint64 id);

    // The writes; each returns the refusal text, or nothing when it was applied. A batch is
    // checked whole before anything is stored.
    std::optional<QString> batchAdd(int siteId, const json &body);
    std::optional<QString> update(int siteId, qint64 id, const json &body);
    std::optional<QString> remove(int siteId, qint64 id);
    std::optional<QString> setTemp(int siteId, const json &body);

    static constexpr const char *models[] = {"RV1", "RV2", "RV3", "RV4"};

private:
    json makeDetails(int siteId, const json &row, int position) const;
    std::optional<QString> checkRow(int siteId, const json &row, const json *stored) const;

    quint32 m_seed;
    SimData &m_data;
    RecordStore m_store;
    std::map<qint64, json> m_details; // made on first view, then kept so a set target stays
};

} // namespace sim
