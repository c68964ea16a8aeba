/*
 * Defines the JSON record conversions of SiteListChildsEntity over its listed fields.
 */
#include "record_json/site_list_childs_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(SiteListChildsEntity, ZORVEK_SITE_LIST_CHILDS_ENTITY_FIELDS)
