/*
 * Defines the JSON record conversions of MinerModerEntity over its listed fields.
 */
#include "record_json/miner_moder_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(MinerModerEntity, ZORVEK_MINER_MODER_ENTITY_FIELDS)
