/*
 * Defines the JSON record conversions of BoxDetailsEntity over its listed fields.
 */
#include "record_json/box_details_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(BoxDetailsEntity, ZORVEK_BOX_DETAILS_ENTITY_FIELDS)
