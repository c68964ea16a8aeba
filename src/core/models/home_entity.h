/*
 * Declares the dashboard summary as a tree of records. HomeEntity holds the top figures and
 * optional sub-records for fault counts, status counts, temperature bands and work modes. The
 * work-mode record holds a list of per-level slices. Each record is built from an X field list and
 * has its own JSON reader and writer and a defaulted comparison. Nested records are held as
 * std::optional, so a summary can lack a part altogether instead of carrying one filled with
 * zeros.
 */
#pragma once

// The dashboard's summary figures and their parts.

#include "models/record_support.h"

#include <QColor>

// Five fault kinds: hardware disconnection, fan, temperature sensor, power overload, high temperature.
#define ZORVEK_HOME_MINER_EXCEPT_FIELDS(X)                                                                             \
    X(qint64, excpt1, 0)                                                                                               \
    X(qint64, excpt2, 0)                                                                                               \
    X(qint64, excpt3, 0)                                                                                               \
    X(qint64, excpt4, 0)                                                                                               \
    X(qint64, excpt5, 0)                                                                                               \
    X(double, per1, 0.0)                                                                                               \
    X(double, per2, 0.0)                                                                                               \
    X(double, per3, 0.0)                                                                                               \
    X(double, per4, 0.0)                                                                                               \
    X(double, per5, 0.0)                                                                                               \
    X(qint64, y1, 0)                                                                                                   \
    X(qint64, y2, 0)                                                                                                   \
    X(qint64, y3, 0)                                                                                                   \
    X(qint64, y4, 0)                                                                                                   \
    X(qint64, y5, 0)

// The list holds three groups of five numbered fields: the integer counts excpt1 to excpt5, the
// doubles per1 to per5 and the integers y1 to y5. The counts follow the order of fault kinds in
// the comment above.
class HomeMinerExcept
{
public:
    // Expands the fifteen entries of the fault list into members.
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_MINER_EXCEPT_FIELDS)

    static std::optional<HomeMinerExcept> fromJson(const nlohmann::ordered_json &json);
    // toJson is the reverse of the static fromJson above. fromJson returns an optional, so a
    // caller must handle the case where no record is built.
    nlohmann::ordered_json toJson() const;
    // Every member is an integer or a double, so two records are equal only when every count and
    // figure matches exactly, doubles included.
    friend bool operator==(const HomeMinerExcept &, const HomeMinerExcept &) = default;
};

// Five states: hosting, on shelf, online, fault, offline.
#define ZORVEK_HOME_MINER_STATUS_FIELDS(X)                                                                             \
    X(qint64, st1, 0)                                                                                                  \
    X(qint64, st2, 0)                                                                                                  \
    X(qint64, st3, 0)                                                                                                  \
    X(qint64, st4, 0)                                                                                                  \
    X(qint64, st5, 0)                                                                                                  \
    X(double, per1, 0.0)                                                                                               \
    X(double, per2, 0.0)                                                                                               \
    X(double, per3, 0.0)                                                                                               \
    X(double, per4, 0.0)                                                                                               \
    X(double, per5, 0.0)

// Uses the layout of the fault record, integer counts followed by per doubles, but for five states
// and without the y fields.
class HomeMinerStatus
{
public:
    // Expands ten entries: st1 to st5, then per1 to per5.
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_MINER_STATUS_FIELDS)

    static std::optional<HomeMinerStatus> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Equality requires all ten values to match exactly.
    friend bool operator==(const HomeMinerStatus &, const HomeMinerStatus &) = default;
};

// Five temperature bands, coolest first; inlet and outlet share the one field list (and so one writer).
#define ZORVEK_HOME_TEMPERATURE_BAND_FIELDS(X)                                                                         \
    X(qint64, lv1, 0)                                                                                                  \
    X(qint64, lv2, 0)                                                                                                  \
    X(qint64, lv3, 0)                                                                                                  \
    X(qint64, lv4, 0)                                                                                                  \
    X(qint64, lv5, 0)                                                                                                  \
    X(double, per1, 0.0)                                                                                               \
    X(double, per2, 0.0)                                                                                               \
    X(double, per3, 0.0)                                                                                               \
    X(double, per4, 0.0)                                                                                               \
    X(double, per5, 0.0)

// Inlet and outlet are separate classes over the same list, so each has its own fromJson and its
// own comparison. They are distinct types, so this class's operator== takes only two inlet
// records.
class HomeTemperatureInletTemp
{
public:
    // Expands lv1 to lv5 as integer counts and per1 to per5 as doubles.
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_TEMPERATURE_BAND_FIELDS)

    static std::optional<HomeTemperatureInletTemp> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const HomeTemperatureInletTemp &, const HomeTemperatureInletTemp &) = default;
};

// Has the same members as the inlet record but is a type of its own, held in its own member of
// HomeTemperature.
class HomeTemperatureOutletTemp
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_TEMPERATURE_BAND_FIELDS)

    static std::optional<HomeTemperatureOutletTemp> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const HomeTemperatureOutletTemp &, const HomeTemperatureOutletTemp &) = default;
};

// Each side is an optional of its own, so a temperature record can hold the inlet bands without
// the outlet ones, or the other way round.
#define ZORVEK_HOME_TEMPERATURE_FIELDS(X)                                                                              \
    X(std::optional<HomeTemperatureInletTemp>, inlet_temp, std::nullopt)                                               \
    X(std::optional<HomeTemperatureOutletTemp>, outlet_temp, std::nullopt)

// Holds the two band records; it compares equal only when both sides are empty, or both hold equal
// records, on each side.
class HomeTemperature
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_TEMPERATURE_FIELDS)

    static std::optional<HomeTemperature> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const HomeTemperature &, const HomeTemperature &) = default;
};

// A work-mode level of the dashboard's chart. The colour is never read from JSON (the converter has no
// colour conversion); the dashboard sets it per slice.
#define ZORVEK_HOME_WORKMOD_SCAN_FIELDS(X)                                                                             \
    X(qint64, count, 0)                                                                                                \
    X(QString, hz, {})                                                                                                 \
    X(qint64, per, 0) /* whole percent */                                                                              \
    X(QColor, color, QColor(Qt::red))

// Here per is an integer, unlike the per doubles of the other records. The colour starts as red.
// The defaulted comparison includes it, so two slices with equal counts but different colours
// compare unequal.
class HomeWorkmodScan
{
public:
    // Expands count, hz (kept as a string), per and color.
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_WORKMOD_SCAN_FIELDS)

    static std::optional<HomeWorkmodScan> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // QColor has its own equality, which the defaulted comparison uses for color.
    friend bool operator==(const HomeWorkmodScan &, const HomeWorkmodScan &) = default;
};

// normal, sleep and low_power are three integer counts. scan holds whole HomeWorkmodScan values,
// so copying or comparing the list carries each slice's colour with it.
#define ZORVEK_HOME_WORKMOD_FIELDS(X)                                                                                  \
    X(qint64, normal, 0)                                                                                               \
    X(qint64, sleep, 0)                                                                                                \
    X(qint64, low_power, 0)                                                                                            \
    X(QList<HomeWorkmodScan>, scan, {})

class HomeWorkmod
{
public:
    // Expands the three counts and the slice list.
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_WORKMOD_FIELDS)

    static std::optional<HomeWorkmod> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // QList equality compares sizes and then elements in order, so the same slices in a different
    // order make two records unequal.
    friend bool operator==(const HomeWorkmod &, const HomeWorkmod &) = default;
};

// Figures that may be missing are optional doubles. The exceptions are the two integer counts
// online_count and pool_online, which start at zero. Each hashrate has its own unit string.
#define ZORVEK_HOME_ENTITY_FIELDS(X)                                                                                   \
    X(std::optional<double>, accept_rate, std::nullopt)                                                                \
    X(std::optional<double>, computility_rate, std::nullopt)                                                           \
    X(std::optional<double>, electric_bill_precent, std::nullopt)                                                      \
    X(std::optional<double>, electric_load, std::nullopt)                                                              \
    X(std::optional<HomeMinerExcept>, miner_except, std::nullopt)                                                      \
    X(std::optional<double>, miner_hashrate, std::nullopt)                                                             \
    X(QString, miner_hashrate_unit, {})                                                                                \
    X(std::optional<HomeMinerStatus>, miner_status, std::nullopt)                                                      \
    X(qint64, online_count, 0)                                                                                         \
    X(std::optional<double>, pool_hashrate, std::nullopt)                                                              \
    X(QString, pool_hashrate_unit, {})                                                                                 \
    X(qint64, pool_online, 0)                                                                                          \
    X(std::optional<HomeTemperature>, temperature, std::nullopt)                                                       \
    X(std::optional<HomeWorkmod>, workmod, std::nullopt)

// The root of the dashboard summary, holding the flat figures and the four optional sub-records.
class HomeEntity
{
public:
    // Expands the fourteen entries of the list above into members.
    ZORVEK_RECORD_FIELDS(ZORVEK_HOME_ENTITY_FIELDS)

    static std::optional<HomeEntity> fromJson(const nlohmann::ordered_json &json);
    // The write goes down into every nested record that is present.
    nlohmann::ordered_json toJson() const;
    // Equality runs down the whole tree. Optional members compare equal when both are empty or
    // both hold equal records, so one changed slice colour inside workmod makes two summaries
    // unequal.
    friend bool operator==(const HomeEntity &, const HomeEntity &) = default;
};
