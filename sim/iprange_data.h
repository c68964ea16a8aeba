#pragma once

#include "record_store.h"

#include <QString>

#include <optional>

namespace sim {

class SimData;

// The IP ranges of every site: which addresses hold miners, with their login and area.
class IpRangeData
{
public:
    IpRangeData(quint32 seed, SimData &data);

    // 130 ranges at 101, five at 102, three at 103, two at 104.
    std::vector<json> &rows(int siteId) { return m_store.rows(siteId); }

    // The writes; each returns the refusal text, or nothing when it was applied. A batch is
    // checked whole before anything is stored.
    std::optional<QString> batchAdd(int siteId, const json &body);
    std::optional<QString> update(int siteId, qint64 id, const json &body);
    std::optional<QString> remove(int siteId, qint64 id);

private:
    std::optional<QString> checkRange(int siteId, const json &range, const json *stored) const;
    QString areaName(int siteId, qint64 areaId) const;

    SimData &m_data;
    RecordStore m_store;
};

} // namespace sim
