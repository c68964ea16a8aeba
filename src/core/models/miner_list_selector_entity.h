/*
 * Lists the option values offered by the miners table's value filters, with one list per
 * filterable column in a record read from JSON. The page uses a successful fromJson only as the
 * sign that the reply is usable and takes the options from the reply itself.
 */
#pragma once

// The option lists of the miners table's value filters. The page keeps the reply's own map as the
// source of the options; this record only decides whether the reply is accepted.

#include "models/record_support.h"

#include "net/json_instance.h"

// Each list is named after the MinerListPageItems field that it filters. Most elements are texts,
// but fan_num holds whole numbers and pool3_account holds raw JSON values, so a pool3_account
// option may be a number, a text or any other JSON kind.
#define ZORVEK_MINER_LIST_SELECTOR_ENTITY_FIELDS(X)                                                                    \
    X(QList<QString>, ctl_board_type, {})                                                                              \
    X(QList<qint64>, fan_num, {})                                                                                      \
    X(QList<QString>, fan_status, {})                                                                                  \
    X(QList<QString>, firmware_version, {})                                                                            \
    X(QList<QString>, miner_type, {})                                                                                  \
    X(QList<QString>, network, {})                                                                                     \
    X(QList<QString>, pool1_account, {})                                                                               \
    X(QList<QString>, pool1_status, {})                                                                                \
    X(QList<QString>, pool2_account, {})                                                                               \
    X(QList<QString>, pool2_status, {})                                                                                \
    X(QList<nlohmann::ordered_json>, pool3_account, {}) /* elements taken as they are */                               \
    X(QList<QString>, pool3_status, {})                                                                                \
    X(QList<QString>, protocol, {})                                                                                    \
    X(QList<QString>, work_mode, {})

class MinerListSelectorEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_LIST_SELECTOR_ENTITY_FIELDS)

    static std::optional<MinerListSelectorEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // Equality compares the raw pool3_account elements with nlohmann's own equality, so the number
    // 1 and the text "1" count as different options.
    friend bool operator==(const MinerListSelectorEntity &, const MinerListSelectorEntity &) = default;
};
