/*
 * Turns a list page's filter fields into the JSON that the list, export and command requests
 * carry, leaving out each part that is empty.
 */
#include "list_page/list_filter.h"

bool ListFilter::isScanLabel() const
{
    // The work-mode chips ("scannormal", "scan21.5", …) filter by level, not by label.
    return label.contains(QLatin1String("scan"));
}

bool ListFilter::isEmpty() const
{
    return sortKey.isEmpty() && search.empty() && selector.empty() && label.isEmpty();
}

nlohmann::ordered_json ListFilter::toJson(const QString &source) const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (isEmpty())
        return json;
    if (!sortKey.isEmpty()) {
        // sort_desc is sent only together with a sort key, so without a key no direction goes out.
        json["sort_key"] = sortKey.toStdString();
        json["sort_desc"] = sortDesc;
    }
    if (!search.empty())
        json["search"] = search;
    if (!selector.empty())
        json["selector"] = selector;
    if (!label.isEmpty())
        json["label"] = isScanLabel() ? std::string("workmod") : label.toStdString();
    if (isScanLabel())
        json["workmod"] = workmod.toStdString();
    if (!source.isEmpty())
        json["source"] = source.toStdString();
    return json;
}

nlohmann::ordered_json ListFilter::listBody(int page, int pageSize, const ListFilter &filter, const QString &source)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["page"] = page;
    body["page_size"] = pageSize;
    if (!filter.isEmpty())
        body["filter"] = filter.toJson(source);
    return body;
}
