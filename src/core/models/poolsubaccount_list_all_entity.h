/*
 * Declares one pool sub-account row as a single field list, which the class body and field count
 * expand, with the usual reader, writer and member-wise equality. The three pools are kept as
 * parallel fields, each with the pool number in its name, not as a nested list.
 */
#pragma once

// A pool sub-account of the site with its three pools.

#include "models/record_support.h"

// Grouped by attribute: the three addresses, then the three accounts, observers and types. This is
// also the key order in which the row is read and written. id is a RecordId, so a row whose id is
// missing or is not a signed 64-bit whole number still holds, but number() answers it with none.
// customer_id and site_id are plain numbers that start at 0.
#define ZORVEK_POOLSUBACCOUNT_LIST_ALL_ENTITY_FIELDS(X)                                                                \
    X(RecordId, id, {}) /* sent as pool_subaccout_id by the pool configuration */                                      \
    X(QString, name, {})                                                                                               \
    X(qint64, customer_id, 0)                                                                                          \
    X(qint64, site_id, 0)                                                                                              \
    X(QString, agent_id, {})                                                                                           \
    X(QString, currency, {})                                                                                           \
    X(QString, pool1_address, {})                                                                                      \
    X(QString, pool2_address, {})                                                                                      \
    X(QString, pool3_address, {})                                                                                      \
    X(QString, pool1_account, {})                                                                                      \
    X(QString, pool2_account, {})                                                                                      \
    X(QString, pool3_account, {})                                                                                      \
    X(QString, pool1_observer, {})                                                                                     \
    X(QString, pool2_observer, {})                                                                                     \
    X(QString, pool3_observer, {})                                                                                     \
    X(QString, pool1_type, {})                                                                                         \
    X(QString, pool2_type, {})                                                                                         \
    X(QString, pool3_type, {})                                                                                         \
    X(QString, updater, {})                                                                                            \
    X(QString, update_at, {})                                                                                          \
    X(QString, create_at, {})

class PoolsubaccountListAllEntity
{
public:
    // Expands to 21 members with their defaults; fieldCount is 21.
    ZORVEK_RECORD_FIELDS(ZORVEK_POOLSUBACCOUNT_LIST_ALL_ENTITY_FIELDS)

    static std::optional<PoolsubaccountListAllEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Compares id through its optional, so two rows with unusable ids are equal when every other
    // field matches.
    friend bool operator==(const PoolsubaccountListAllEntity &, const PoolsubaccountListAllEntity &) = default;
};
