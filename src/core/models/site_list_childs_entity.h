/*
 * Declares the two-field row for an area or container of a site, with the shared reader, writer
 * and member-wise equality.
 */
#pragma once

// An area or container inside the selected site.

#include "models/record_support.h"

#define ZORVEK_SITE_LIST_CHILDS_ENTITY_FIELDS(X)                                                                       \
    X(qint64, site_id, 0)                                                                                              \
    X(QString, name, {})

class SiteListChildsEntity
{
public:
    // fieldCount is 2: site_id, then name, which is also their key order.
    ZORVEK_RECORD_FIELDS(ZORVEK_SITE_LIST_CHILDS_ENTITY_FIELDS)

    static std::optional<SiteListChildsEntity> fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const SiteListChildsEntity &, const SiteListChildsEntity &) = default;
};
