/*
 * Defines JSON conversions of SiteListSimpleEntity and its text form.
 */
#include "record_json/site_list_simple_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(SiteListSimpleEntity, ZORVEK_SITE_LIST_SIMPLE_ENTITY_FIELDS)

QString SiteListSimpleEntity::toString() const
{
    // Indent -1 gives one compact line, non-ASCII is kept as is, and invalid UTF-8 is replaced
    // rather than thrown on.
    return QString::fromStdString(toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
