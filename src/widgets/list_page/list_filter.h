#pragma once

#include <QString>

#include "net/json_instance.h"

// The filter of a list page: the sort, the header searches and value filters, and the chosen
// counter chip. The list, the export and the control commands all carry it, built anew from the
// page's fields for every request.
struct ListFilter
{
    QString sortKey;
    bool sortDesc = false;
    // Column key → search text, in the order the columns were searched.
    nlohmann::ordered_json search = nlohmann::ordered_json::object();
    // Column key → list of chosen values, kept as the value list gave them (numbers stay numbers).
    nlohmann::ordered_json selector = nlohmann::ordered_json::object();
    // Key of the chosen counter chip, and the level of a work-mode chip.
    QString label;
    QString workmod;

    // No sort, search, value filter or chip: such a filter is never sent.
    bool isEmpty() const;

    // The filter object with its members in their fixed order: "sort_key", "sort_desc", "search",
    // "selector", "label", "workmod", then "source" (left out when source is empty). An empty
    // filter gives an empty object.
    nlohmann::ordered_json toJson(const QString &source = QStringLiteral("miner")) const;

    // The body of one list request: "page", "page_size" and, unless the filter is empty, "filter".
    static nlohmann::ordered_json listBody(int page, int pageSize, const ListFilter &filter,
                                           const QString &source = QStringLiteral("miner"));

private:
    bool isScanLabel() const;
};
