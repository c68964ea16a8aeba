#pragma once

// A site the user may work on; also the selected site kept in the preferences under "site_select".

#include "models/record_support.h"

#define ZORVEK_SITE_LIST_SIMPLE_ENTITY_FIELDS(X)                                                                       \
    X(RecordId, id, {})                                                                                                \
    X(QString, name, {})                                                                                               \
    X(QString, agent_id, {})                                                                                           \
    X(qint64, network_latency, 0) /* milliseconds */                                                                   \
    X(QString, online_latest, {})                                                                                      \
    X(QString, create_at, {})                                                                                          \
    X(double, contract_power, 0.0)                                                                                     \
    X(std::optional<QString>, contract_power_unit, QString()) /* "site/list/all" may give no value */

class SiteListSimpleEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_SITE_LIST_SIMPLE_ENTITY_FIELDS)

    static std::optional<SiteListSimpleEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // The compact JSON text of toJson(), as stored under "site_select".
    QString toString() const;
    friend bool operator==(const SiteListSimpleEntity &, const SiteListSimpleEntity &) = default;
};
