/*
 * Declares the container counters record. Its members and the JSON conversion in its source file
 * both come from the one field list below.
 */
#pragma once

// The container counters of a site.

#include "models/record_support.h"

// Each X entry gives a type, a member name and a starting value. The power total is a double
// paired with a separate unit string.
#define ZORVEK_BOX_ANGGREGATION_ENTITY_FIELDS(X)                                                                       \
    X(qint64, total, 0)                                                                                                \
    X(qint64, online, 0)                                                                                               \
    X(qint64, offline, 0)                                                                                              \
    X(qint64, fault_alter, 0) /* containers with a fault or an alarm */                                                \
    X(double, total_power, 0.0)                                                                                        \
    X(QString, total_power_unit, {})

class BoxAnggregationEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_BOX_ANGGREGATION_ENTITY_FIELDS)

    static std::optional<BoxAnggregationEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // The defaulted comparison checks every member in declaration order, the double power
    // included, so counters are equal only when every value matches exactly.
    friend bool operator==(const BoxAnggregationEntity &, const BoxAnggregationEntity &) = default;
};
