/*
 * Generates PoolsubaccountListAllEntity's JSON conversion from its field list, through the
 * reply-record macro.
 */
#include "generated/json/poolsubaccount_list_all_entity_json.h"
#include "generated/json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(PoolsubaccountListAllEntity, ZORVEK_POOLSUBACCOUNT_LIST_ALL_ENTITY_FIELDS)
