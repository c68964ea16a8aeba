/*
 * Defines the JSON record conversions of BoxAnggregationEntity over its listed fields.
 */
#include "record_json/box_anggregation_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(BoxAnggregationEntity, ZORVEK_BOX_ANGGREGATION_ENTITY_FIELDS)
