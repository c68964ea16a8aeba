/*
 * Describes one miner model as a record read from JSON: its hashrate unit, its work modes as whole
 * numbers and its hashrate values as texts.
 */
#pragma once

// A miner model, offered in the hosted-miner rows of the customer dialog.

#include "models/record_support.h"

// work_mode is a list of whole numbers here, while the grid row's work_mode is a single text. num
// is a text, not a number, so values moved between these records need converting.
#define ZORVEK_MINER_MODER_ENTITY_FIELDS(X)                                                                            \
    X(RecordId, id, {})                                                                                                \
    X(QString, model, {})                                                                                              \
    X(QString, units, {}) /* hashrate unit */                                                                          \
    X(QList<qint64>, work_mode, {})                                                                                    \
    X(QString, currency, {})                                                                                           \
    X(QString, num, {})                                                                                                \
    X(QList<QString>, hashrate, {})

class MinerModerEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_MODER_ENTITY_FIELDS)

    static std::optional<MinerModerEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const MinerModerEntity &, const MinerModerEntity &) = default;
};
