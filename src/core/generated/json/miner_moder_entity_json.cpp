/*
 * Generates MinerModerEntity's JSON conversion from its field list macro.
 */
#include "generated/json/miner_moder_entity_json.h"

ZORVEK_DEFINE_JSON_RECORD(MinerModerEntity, ZORVEK_MINER_MODER_ENTITY_FIELDS)
