/*
 * Declares the container details record, built from one field list. The JSON source passes that
 * same list to its conversion macro, so the members and the JSON conversion follow a single list.
 * Readings that may be absent are optional doubles, which keeps a missing value apart from a real
 * zero. The plain integer and double fields always hold a number.
 */
#pragma once

// The readings and settings of one liquid-cooled container. Keys beginning with "A_" describe cooling
// circuit A, "B_" circuit B; `running_mode` is circuit A's twin of `B_running_mode`.

#include "models/record_support.h"

// Each entry gives a type, a member name and a starting value: an empty id, zero, an empty string
// or list, or nullopt. Power values come with a separate unit string. The two target temperatures
// are kept as strings, not numbers, and the two fan entries are lists of integers. Adding,
// removing or renaming an entry changes the class and its JSON conversion together, and the count
// check at the end must then be updated to match.
#define ZORVEK_BOX_DETAILS_ENTITY_FIELDS(X)                                                                            \
    X(RecordId, id, {})                                                                                                \
    X(qint64, box_id, 0)                                                                                               \
    X(QString, agent_id, {})                                                                                           \
    X(QString, box_ip, {})                                                                                             \
    X(qint64, status, 0)                                                                                               \
    X(std::optional<double>, total_power_consumption, std::nullopt)                                                    \
    X(QString, total_power_consumption_unit, {})                                                                       \
    X(std::optional<double>, A_supply_liquid_temp, std::nullopt)                                                       \
    X(std::optional<double>, A_return_liquid_temp, std::nullopt)                                                       \
    X(std::optional<double>, A_supply_liquid_pressure, std::nullopt)                                                   \
    X(std::optional<double>, A_return_liquid_pressure, std::nullopt)                                                   \
    X(std::optional<double>, A_supply_liquid_flow, std::nullopt)                                                       \
    X(std::optional<double>, box_internal_temp, std::nullopt)                                                          \
    X(qint64, box_external_temp, 0)                                                                                    \
    X(qint64, box_internal_humidity, 0)                                                                                \
    X(qint64, box_external_humidity, 0)                                                                                \
    X(QList<qint64>, A_cooling_tower_fan, {})                                                                          \
    X(double, A_distribution_box_power, 0.0)                                                                           \
    X(QString, A_distribution_box_power_unit, {})                                                                      \
    X(QString, A_target_temp, {})                                                                                      \
    X(QString, B_target_temp, {})                                                                                      \
    X(QList<qint64>, end_door_fan, {})                                                                                 \
    X(qint64, dew_point_temp, 0)                                                                                       \
    X(double, B_distribution_box_power, 0.0)                                                                           \
    X(QString, B_distribution_box_power_unit, {})                                                                      \
    X(double, total_power, 0.0)                                                                                        \
    X(QString, total_power_unit, {})                                                                                   \
    X(std::optional<double>, B_supply_liquid_temp, std::nullopt)                                                       \
    X(std::optional<double>, B_return_liquid_temp, std::nullopt)                                                       \
    X(std::optional<double>, B_supply_liquid_pressure, std::nullopt)                                                   \
    X(std::optional<double>, B_return_liquid_pressure, std::nullopt)                                                   \
    X(std::optional<double>, B_supply_liquid_flow, std::nullopt)                                                       \
    X(QString, update_at, {})                                                                                          \
    X(QString, create_at, {})                                                                                          \
    X(qint64, A_fan_frequency, 0)                                                                                      \
    X(qint64, B_fan_frequency, 0)                                                                                      \
    X(double, A_bypass_valve_flow_ratio, 0.0)                                                                          \
    X(double, B_bypass_valve_flow_ratio, 0.0)                                                                          \
    X(qint64, running_mode, 0) /* 1: remote settings allowed */                                                        \
    X(qint64, B_running_mode, 0)

// Nothing is declared beyond the field list, the two JSON conversions and the comparison; circuit
// A and circuit B values sit side by side as separate members.
class BoxDetailsEntity
{
public:
    // Expands the field list into the class. The names in the X entries are the member names that
    // other code reads.
    ZORVEK_RECORD_FIELDS(ZORVEK_BOX_DETAILS_ENTITY_FIELDS)

    static std::optional<BoxDetailsEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // The defaulted comparison checks all 40 members in declaration order. Two records that differ
    // only in a timestamp string such as update_at therefore compare unequal.
    friend bool operator==(const BoxDetailsEntity &, const BoxDetailsEntity &) = default;
};

// The build fails unless fieldCount is 40, the number of entries in the list above. A field added
// there or dropped from it stops compilation until this number is changed too.
static_assert(BoxDetailsEntity::fieldCount == 40);
