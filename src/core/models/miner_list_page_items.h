/*
 * Defines the records that fill the data-grid tables. Each is built from an X-macro list whose
 * entries give a field's type, name and default, expanded inside its class by
 * ZORVEK_RECORD_FIELDS. MinerListPageItems is the one row type for every table, so a given table
 * fills only some of its fields and the rest keep their defaults. The smaller records nest inside
 * a row: contacts as a list, the load-adjustment settings and the timed task as optional members,
 * and the price rules as a list. The timed task holds its daily windows as a list of its own. Each
 * type pairs a static fromJson with toJson and has defaulted equality.
 */
#pragma once

// The row record of every data-grid table (miners, containers, IP ranges, pool sub-accounts, customers,
// power records and tasks, inspection rows) and the small records that hang below a row.
//
// Field types: JSON whole numbers are qint64, reals double, texts QString; nullable fields are
// std::optional. fromJson returns std::nullopt ("not read") where the reply cannot be read; it never
// throws.

#include "models/record_support.h"

// One contact of a customer row (`contact_person`).
#define ZORVEK_MPOOL_CONTACT_PERSON_FIELDS(X)                                                                          \
    X(QString, name, {})                                                                                               \
    X(QString, email, {})

// Both members are plain texts rather than optionals, so an empty name or email cannot be told
// apart from one that was never set.
class MPoolContactPerson
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MPOOL_CONTACT_PERSON_FIELDS)

    static std::optional<MPoolContactPerson> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Equality compares name and email. Two contacts with the same name but different emails stay
    // distinct entries in a row's contact_person list.
    friend bool operator==(const MPoolContactPerson &, const MPoolContactPerson &) = default;
};

// What a load-adjustment record set (`ajust_content`).
#define ZORVEK_MINER_LIST_PAGE_AJUST_CONTENT_FIELDS(X)                                                                 \
    X(double, target_power, 0.0)                                                                                       \
    X(QString, target_power_unit, {})                                                                                  \
    X(std::optional<double>, target_power_percent, std::nullopt) /* none when an absolute power was set */             \
    X(QString, compare, {})                                      /* "GT": fires above threshold_value */               \
    X(double, threshold_value, 0.0)                                                                                    \
    X(double, target_workmod, 0.0) /* 0 normal, 1 sleep, other low power */

class MinerListPageAjustContent
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_LIST_PAGE_AJUST_CONTENT_FIELDS)

    static std::optional<MinerListPageAjustContent> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Equality compares the doubles exactly, so a target_power computed as 0.1 + 0.2 does not
    // equal one of 0.3.
    friend bool operator==(const MinerListPageAjustContent &, const MinerListPageAjustContent &) = default;
};

// One daily window of a timed load adjustment, in seconds from midnight.
#define ZORVEK_MINER_POWER_TIMER_TASK_TIMES_FIELDS(X)                                                                  \
    X(qint64, start, 0)                                                                                                \
    X(qint64, end, 0)

// Example: a window from 08:00 to 10:30 is start 28800 (8 × 3600) and end 37800 (10.5 × 3600).
// Both bounds are whole seconds, so a window cannot start or end between seconds.
class MinerPowerTimerTaskTimes
{
public:
    // Both bounds default to 0, so a default-built window spans from midnight to midnight.
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_POWER_TIMER_TASK_TIMES_FIELDS)

    static std::optional<MinerPowerTimerTaskTimes> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Two windows are equal only when both bounds match. This type does nothing to merge duplicate
    // windows in a times list.
    friend bool operator==(const MinerPowerTimerTaskTimes &, const MinerPowerTimerTaskTimes &) = default;
};

// A timed load adjustment (`timer_task` of a task row of kind "time").
#define ZORVEK_MINER_POWER_TIMER_TASK_FIELDS(X)                                                                        \
    X(double, target_power, 0.0) /* a real: a fractional target keeps its fraction */                                  \
    X(QString, target_power_unit, {})                                                                                  \
    X(std::optional<qint64>, target_power_percent, std::nullopt) /* none when an absolute power is set */              \
    X(QList<MinerPowerTimerTaskTimes>, times, {})

class MinerPowerTimerTask
{
public:
    // times defaults to an empty list, so a timed task with no daily windows can be represented.
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_POWER_TIMER_TASK_FIELDS)

    static std::optional<MinerPowerTimerTask> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Equality includes the times list element by element in order, so the same windows listed in
    // another order compare unequal.
    friend bool operator==(const MinerPowerTimerTask &, const MinerPowerTimerTask &) = default;
};

// One rule of a price-triggered power restriction (`condition_task`).
#define ZORVEK_MINER_POWER_CONDITION_TASK_FIELDS(X)                                                                    \
    X(qint64, power_id, 0)                                                                                             \
    X(QString, compare, {}) /* "GT" reduces load, "LTE" restores it */                                                 \
    X(std::optional<double>, threshold_value, std::nullopt)                                                            \
    X(qint64, threshold_count, 0)                                                                                      \
    X(qint64, target_workmod, 0) /* 0 normal, 1 sleep, 3 low power */

// A row's condition_task list holds several of these rules, each naming its power_id.
// threshold_value is optional, so a rule can exist without a threshold, while threshold_count is a
// plain whole number that defaults to 0.
class MinerPowerConditionTask
{
public:
    // compare defaults to an empty text, which matches neither "GT" nor "LTE", and target_workmod
    // defaults to 0, the normal mode.
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_POWER_CONDITION_TASK_FIELDS)

    static std::optional<MinerPowerConditionTask> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const MinerPowerConditionTask &, const MinerPowerConditionTask &) = default;
};

// One row of any table. Each page reads only the fields that belong to its rows.
#define ZORVEK_MINER_LIST_PAGE_ITEMS_FIELDS(X)                                                                         \
    X(RecordId, id, {})                                                                                                \
    X(qint64, index, 0) /* row number 1..n; pages renumber after each load */                                          \
    X(QString, ip, {})                                                                                                 \
    X(QString, name, {})                                                                                               \
    X(qint64, status, 0)                                                                                               \
    X(QString, total_power_consumption, {})                                                                            \
    X(QString, total_power_consumption_unit, {})                                                                       \
    X(double, supply_liquid_temp, 0.0)                                                                                 \
    X(double, return_liquid_temp, 0.0)                                                                                 \
    X(double, distribution_box_power, 0.0)                                                                             \
    X(QString, distribution_box_power_unit, {})                                                                        \
    X(QString, site_id, {}) /* a text here: the area or container a row belongs to */                                  \
    X(QString, shelf_id, {})                                                                                           \
    X(QString, start_ip, {})                                                                                           \
    X(QString, end_ip, {})                                                                                             \
    X(QString, site_name, {})                                                                                          \
    X(QString, shelf_name, {})                                                                                         \
    X(qint64, customer_id, 0)                                                                                          \
    X(QString, customer_name, {})                                                                                      \
    X(QString, currency, {})                                                                                           \
    X(QString, pool1_observer, {})                                                                                     \
    X(QString, pool2_observer, {})                                                                                     \
    X(QString, pool3_observer, {})                                                                                     \
    X(QString, pool1_type, {})                                                                                         \
    X(QString, pool2_type, {})                                                                                         \
    X(QString, pool3_type, {})                                                                                         \
    X(std::optional<double>, elec_price, std::nullopt)                                                                 \
    X(QString, elec_price_unit, {})                                                                                    \
    X(double, hashrate, 0.0)                                                                                           \
    X(QString, hashrate_unit, {})                                                                                      \
    X(qint64, hosted_count, 0)                                                                                         \
    X(QList<MPoolContactPerson>, contact_person, {})                                                                   \
    X(double, power, 0.0)                                                                                              \
    X(QString, power_unit, {})                                                                                         \
    X(double, current_power_consumption, 0.0)                                                                          \
    X(QString, current_power_consumption_unit, {})                                                                     \
    X(double, power_load, 0.0)                                                                                         \
    X(QString, power_load_unit, {})                                                                                    \
    X(double, power_price, 0.0)                                                                                        \
    X(QString, price_unit, {})                                                                                         \
    X(qint64, ajust_type, 0) /* 0 manual, 1 automatic load adjustment, 2 and 3 price rules */                          \
    X(std::optional<MinerListPageAjustContent>, ajust_content, std::nullopt)                                           \
    X(qint64, start_time, 0)                                                                                           \
    X(qint64, end_time, 0)                                                                                             \
    X(double, target_power, 0.0)                                                                                       \
    X(std::optional<qint64>, target_percent, std::nullopt)                                                             \
    X(QString, target_power_unit, {})                                                                                  \
    X(qint64, task_type, 0)                                                                                            \
    X(QString, updater, {})                                                                                            \
    X(QString, kind, {}) /* "time": timer_task; otherwise condition_task */                                            \
    X(std::optional<MinerPowerTimerTask>, timer_task, std::nullopt)                                                    \
    X(QList<MinerPowerConditionTask>, condition_task, {})                                                              \
    X(QString, agent_id, {})                                                                                           \
    X(QString, miner_account, {})                                                                                      \
    X(QString, miner_password, {})                                                                                     \
    X(QString, mac, {})                                                                                                \
    X(QString, network, {})                                                                                            \
    X(QString, protocol, {})                                                                                           \
    X(QString, miner_type, {})                                                                                         \
    X(QString, sn, {})                                                                                                 \
    X(QString, board1_sn, {})                                                                                          \
    X(QString, board2_sn, {})                                                                                          \
    X(QString, board3_sn, {})                                                                                          \
    X(QString, board4_sn, {})                                                                                          \
    X(QString, power_sn, {})                                                                                           \
    X(QString, freq1, {})                                                                                              \
    X(QString, freq2, {})                                                                                              \
    X(QString, freq3, {})                                                                                              \
    X(QString, freq4, {})                                                                                              \
    X(QString, working_vol, {})                                                                                        \
    X(QString, work_mode, {})                                                                                          \
    X(std::optional<qint64>, chips1_num, 0)                                                                            \
    X(std::optional<qint64>, chips2_num, 0)                                                                            \
    X(std::optional<qint64>, chips3_num, 0)                                                                            \
    X(std::optional<qint64>, fan1_speed, 0)                                                                            \
    X(std::optional<qint64>, fan2_speed, 0)                                                                            \
    X(std::optional<qint64>, fan3_speed, 0)                                                                            \
    X(std::optional<qint64>, fan4_speed, 0)                                                                            \
    X(std::optional<qint64>, fan_num, 0)                                                                               \
    X(QString, fan_status, {})                                                                                         \
    X(QString, pool1_address, {})                                                                                      \
    X(QString, pool2_address, {})                                                                                      \
    X(QString, pool3_address, {})                                                                                      \
    X(QString, pool1_account, {})                                                                                      \
    X(QString, pool2_account, {})                                                                                      \
    X(QString, pool3_account, {})                                                                                      \
    X(QString, pool1_status, {})                                                                                       \
    X(QString, pool2_status, {})                                                                                       \
    X(QString, pool3_status, {})                                                                                       \
    X(std::optional<double>, pool_rejection_rate, 0.0)                                                                 \
    X(std::optional<qint64>, running_time, 0) /* seconds */                                                            \
    X(std::optional<double>, rate_5s, std::nullopt)                                                                    \
    X(std::optional<double>, rate_30m, std::nullopt)                                                                   \
    X(std::optional<double>, rate_avg, std::nullopt)                                                                   \
    X(std::optional<qint64>, rate_ideal, 0)                                                                            \
    X(std::optional<qint64>, rate_sale, 0)                                                                             \
    X(QString, rate_unit, {})                                                                                          \
    X(std::optional<qint64>, chain_num, 0)                                                                             \
    X(QString, inlet_temp, {})                                                                                         \
    X(QString, outlet_temp, {})                                                                                        \
    X(QString, firmware_version, {})                                                                                   \
    X(QString, update_at, {})                                                                                          \
    X(QString, create_at, {})                                                                                          \
    X(QString, ctl_board_type, {})                                                                                     \
    X(QString, power_percent, {})                                                                                      \
    X(QString, real_power, {})                                                                                         \
    X(QString, fault_type, {}) /* "[E1001, E1002]": a JSON list of codes arrives in its text form */                   \
    X(std::optional<qint64>, off_shelf_reason, -1) /* index into the take-off-shelf reasons; -1 for none */

// The single row type means a row read for one table carries defaults for every other table's
// fields. When a member keeps its default, most optional members are engaged, not empty.
// chips1_num to chips3_num, the fan counts and speeds, running_time, rate_ideal, rate_sale and
// chain_num read 0, pool_rejection_rate reads 0.0 and off_shelf_reason reads -1. elec_price,
// target_percent, rate_5s, rate_30m, rate_avg, ajust_content and timer_task start as std::nullopt.
// A has_value check detects missing data only for that second group.
class MinerListPageItems
{
public:
    // Some names recur at several levels. target_power and target_power_unit sit on the row and
    // also inside ajust_content and timer_task, and compare and threshold_value live only in the
    // nested records. A page must read the copy that belongs to its row kind. id is a RecordId,
    // while customer_id is a plain qint64.
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_LIST_PAGE_ITEMS_FIELDS)

    // Returns std::nullopt when the row cannot be read (not an object, or a bad contact_person or
    // condition_task list); a member of the wrong kind only keeps its default.
    static std::optional<MinerListPageItems> fromJson(const nlohmann::ordered_json &json);
    // The result is an nlohmann::ordered_json, so its keys keep the order in which they are
    // inserted instead of being sorted.
    nlohmann::ordered_json toJson() const;
    // Defaulted equality compares all members, index included. The same miner at row 3 before a
    // reload and row 5 after it is therefore unequal; compare id when identity is meant. Doubles
    // compare exactly, and a NaN in any double member makes a row unequal to itself.
    friend bool operator==(const MinerListPageItems &, const MinerListPageItems &) = default;
};

// fieldCount must equal 108, the number of entries in the list above. Adding or dropping a row
// field stops the build here until this number is changed with it.
static_assert(MinerListPageItems::fieldCount == 108);
