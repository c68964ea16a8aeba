/*
 * Generates the container counters' JSON conversion from their field list, through the
 * reply-record macro.
 */
#include "generated/json/box_anggregation_entity_json.h"
#include "generated/json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(BoxAnggregationEntity, ZORVEK_BOX_ANGGREGATION_ENTITY_FIELDS)
