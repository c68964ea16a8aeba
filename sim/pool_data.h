#pragma once

#include "record_store.h"

#include <QHash>
#include <QString>

#include <optional>

namespace sim {

class SimData;

// The pool sub-accounts, hosting customers and miner models of every site. The first three pool
// groups of a site are the ones its miners were made from.
class PoolData
{
public:
    PoolData(quint32 seed, SimData &data);

    // The three groups the site's miners were made from, as seeded.
    json seedGroups(int siteId) const { return m_seedGroups.value(siteId, json::array()); }
    // The pool sub-accounts as they stand ("poolsubaccount/list/all"): three per site, 25 at 102.
    json all(int siteId) { return json(m_pools.rows(siteId)); }
    std::vector<json> &pools(int siteId) { return m_pools.rows(siteId); }
    // A page row: the record with its customer's name.
    json poolRow(int siteId, const json &row);

    std::optional<QString> addPool(int siteId, const json &body);
    std::optional<QString> updatePool(int siteId, qint64 id, const json &body);
    std::optional<QString> removePool(int siteId, qint64 id);

    // Customers: three at 101 and 103, 23 at 102, none at 104.
    std::vector<json> &customers(int siteId) { return m_customers.rows(siteId); }
    // A page row: the record without its hosted miners.
    static void customerRow(json &row);
    json customersSimple(int siteId);
    // "customer/list/info": the hosted-miner rows of one customer.
    std::optional<json> hostedInfo(int siteId, qint64 id);

    std::optional<QString> addCustomer(int siteId, const json &body);
    std::optional<QString> updateCustomer(int siteId, qint64 id, const json &body);
    std::optional<QString> removeCustomer(int siteId, qint64 id);

    // "minermodel/list/all".
    static json models();

private:
    json makeCustomer(qint64 id, const json &body) const;

    SimData &m_data;
    QHash<int, json> m_seedGroups;
    RecordStore m_pools;
    RecordStore m_customers;
};

} // namespace sim
