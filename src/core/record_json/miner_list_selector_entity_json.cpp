/*
 * Defines the JSON record conversions of MinerListSelectorEntity over its listed fields.
 */
#include "record_json/miner_list_selector_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(MinerListSelectorEntity, ZORVEK_MINER_LIST_SELECTOR_ENTITY_FIELDS)
