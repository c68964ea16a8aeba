#pragma once

// One page of any paged list reply; its rows are shared with the grid and the selection event.

#include "app/even/events.h"
#include "models/miner_list_page_items.h"

#define ZORVEK_MINER_LIST_PAGE_ENTITY_FIELDS(X)                                                                        \
    X(qint64, page, 0) /* from 1 */                                                                                    \
    X(qint64, page_size, 0)                                                                                            \
    X(qint64, page_count, 0)                                                                                           \
    X(qint64, total_pages, 0)                                                                                          \
    X(qint64, total_count, 0)                           /* rows that match the request's filter */                     \
    X(std::optional<qint64>, label_count, std::nullopt) /* count of the chosen counter chip's category */              \
    X(MinerRowList, items, {})

class MinerListPageEntity
{
public:
    ZORVEK_RECORD_FIELDS(ZORVEK_MINER_LIST_PAGE_ENTITY_FIELDS)

    // Returns std::nullopt ("not read") when `items` is not a list or one of its rows cannot be read.
    static std::optional<MinerListPageEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};
