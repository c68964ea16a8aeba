/*
 * Holds a site's miner counts by status as plain records that are read from and written to JSON.
 * MinerAnggregationEntity carries one whole-number counter per status and an optional work-mode
 * breakdown. MinerAnggregationWorkmode carries the mode counters and a list of chips. Each
 * MinerAnggregationWorkmodeScan in that list is one chip with its count and texts.
 */
#pragma once

// The status counters of a site's miners, from which the list pages build their counter chips.

#include "models/record_support.h"

// One counter chip; pages also build these themselves for their fixed chips.
#define ZORVEK_MINER_ANGGREGATION_WORKMODE_SCAN_FIELDS(X)                                                              \
    X(std::optional<qint64>, count, 0)                                                                                 \
    X(QString, hz, {})    /* the level's value; the mode code for the pages' own work-mode chips */                    \
    X(QString, key, {})   /* the chip's filter label */                                                                \
    X(QString, title, {}) /* the chip's caption */

// One counter chip. Its count is optional but starts engaged at 0, so a chip built without a count
// shows 0. A chip whose count is empty is a separate state, which code must test with has_value
// before reading it.
class MinerAnggregationWorkmodeScan
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_ANGGREGATION_WORKMODE_SCAN_FIELDS)

    static std::optional<MinerAnggregationWorkmodeScan> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Defaulted equality compares count, hz, key and title, so two chips with the same caption but
    // different counts are not equal.
    friend bool operator==(const MinerAnggregationWorkmodeScan &, const MinerAnggregationWorkmodeScan &) = default;
};

// A default-built breakdown has all three mode counters at 0 and an empty scan list. It is a
// present breakdown with no chips, not a missing one.
#define ZORVEK_MINER_ANGGREGATION_WORKMODE_FIELDS(X)                                                                   \
    X(qint64, normal, 0)                                                                                               \
    X(qint64, sleep, 0)                                                                                                \
    X(qint64, low_power, 0)                                                                                            \
    X(QList<MinerAnggregationWorkmodeScan>, scan, {})

class MinerAnggregationWorkmode
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_ANGGREGATION_WORKMODE_FIELDS)

    static std::optional<MinerAnggregationWorkmode> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const MinerAnggregationWorkmode &, const MinerAnggregationWorkmode &) = default;
};

// Every status counter is a whole number that defaults to 0. Only workmode is optional and starts
// as std::nullopt, so code must test it before reading the mode counters or chips.
#define ZORVEK_MINER_ANGGREGATION_ENTITY_FIELDS(X)                                                                     \
    X(qint64, onshelf, 0)                                                                                              \
    X(qint64, online, 0)                                                                                               \
    X(qint64, offline, 0)                                                                                              \
    X(qint64, accept, 0)                                                                                               \
    X(qint64, temp_high, 0)                                                                                            \
    X(qint64, zero_hashrate, 0)                                                                                        \
    X(qint64, low_hashrate, 0)                                                                                         \
    X(qint64, pool_fault, 0)                                                                                           \
    X(qint64, sn_dulp, 0)                                                                                              \
    X(qint64, sn_empty, 0)                                                                                             \
    X(qint64, fault, 0)                                                                                                \
    X(std::optional<MinerAnggregationWorkmode>, workmode, std::nullopt)

class MinerAnggregationEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_ANGGREGATION_ENTITY_FIELDS)

    static std::optional<MinerAnggregationEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Equality also compares workmode. An absent breakdown is not equal to a present one whose
    // counters are all 0.
    friend bool operator==(const MinerAnggregationEntity &, const MinerAnggregationEntity &) = default;
};
