/*
 * Declares the daily-report row as one list of 33 fields, 21 texts and 12 text lists. The class
 * body, the field count and the converter's field table in the matching source all expand that
 * list. The static fromJson and toJson, and the two free functions declared at the end, take and
 * give the same types. The defaulted equality compares every field.
 */
#pragma once

// One row of a site's operations daily report. No reply is read into it (the report page keeps the
// decoded maps); its reader is stricter for texts and looser for lists than the other records': a text
// field takes only a JSON text, a list field takes any list and keeps the text form of each element.

#include "models/record_support.h"

// This order is the order of the members and of reading and writing, and each name is also its
// JSON key. The texts given a value such as "0", "0%", "0 W" or "0 TH/s" hold that text in a
// default-constructed row; every other text and every list starts empty. id is a plain QString
// here, not a RecordId, so it is read by the same text-only rule as the other texts.
#define ZORVEK_OPERATIONS_DAILY_REPORT_LIST_PAGE_ITEMS_ENTITY_FIELDS(X)                                                \
    X(QString, id, {})                                                                                                 \
    X(QString, site_id, {})                                                                                            \
    X(QString, batch_id, {})                                                                                           \
    X(QString, pool1_account, {})                                                                                      \
    X(QString, pool3_account, {})                                                                                      \
    X(QString, miner_type, {})                                                                                         \
    X(QList<QString>, miner_hashrate, {})                                                                              \
    X(QList<QString>, hosted_count, {})                                                                                \
    X(QList<QString>, on_shelf, {})                                                                                    \
    X(QString, pool_online, QStringLiteral("0"))                                                                       \
    X(QString, yesterday_hashrate, QStringLiteral("0 TH/s"))                                                           \
    X(QString, hosted_online_rate, QStringLiteral("0%"))                                                               \
    X(QString, online_rate, QStringLiteral("0%"))                                                                      \
    X(QString, computility_rate, QStringLiteral("0%"))                                                                 \
    X(QList<QString>, wait_off_shelf, {})                                                                              \
    X(QList<QString>, total_off_shelf, {})                                                                             \
    X(QList<QString>, on_site_repair, {})                                                                              \
    X(QList<QString>, send_repair, {})                                                                                 \
    X(QList<QString>, wait_repair, {})                                                                                 \
    X(QList<QString>, scrap, {})                                                                                       \
    X(QList<QString>, wait_on_shelf, {})                                                                               \
    X(QList<QString>, today_on_shelf, {})                                                                              \
    X(QList<QString>, today_off_shelf, {})                                                                             \
    X(QString, seat_count, QStringLiteral("0"))                                                                        \
    X(QString, seat_count_usable, QStringLiteral("0"))                                                                 \
    X(QString, contract_power, QStringLiteral("0 W"))                                                                  \
    X(QString, runtime_power, QStringLiteral("0 W"))                                                                   \
    X(QString, off_shelf_weight, QStringLiteral("0%"))                                                                 \
    X(QString, limit_power_weight, QStringLiteral("0%"))                                                               \
    X(QString, high_temp_weight, QStringLiteral("0%"))                                                                 \
    X(QString, updater, {})                                                                                            \
    X(QString, update_at, {})                                                                                          \
    X(QString, create_at, {})

// A plain aggregate of public members: no field carries an invariant of its own, so a page may set
// any of them directly.
class OperationsDailyReportListPageItemsEntity
{
public:
    // Expands to the 33 members with their defaults, and to fieldCount = 0 followed by one +1 per
    // entry, which is 33.
    ZORVEK_RECORD_FIELDS(ZORVEK_OPERATIONS_DAILY_REPORT_LIST_PAGE_ITEMS_ENTITY_FIELDS)

    static std::optional<OperationsDailyReportListPageItemsEntity> fromJson(const nlohmann::ordered_json &json);
    // Writes each field under its own name in list order. A text goes out as a JSON string, and a
    // list goes out through the shared QList<QString> writer.
    nlohmann::ordered_json toJson() const;
    // Member-wise over all 33 fields in declaration order, with lists compared element by element,
    // so two rows are equal only when every text matches exactly.
    friend bool operator==(const OperationsDailyReportListPageItemsEntity &,
                           const OperationsDailyReportListPageItemsEntity &) = default;
};

// Declared beside the static fromJson with the same parameter and result; an empty optional means
// the row could not be read.
std::optional<OperationsDailyReportListPageItemsEntity>
OperationsDailyReportListPageItemsEntityFromJson(const nlohmann::ordered_json &json);
// The writing counterpart; it takes the row by const reference.
nlohmann::ordered_json
OperationsDailyReportListPageItemsEntityToJson(const OperationsDailyReportListPageItemsEntity &entity);
