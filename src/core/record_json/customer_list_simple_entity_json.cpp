/*
 * Defines the JSON record conversions of CustomerListSimpleEntity over its listed fields.
 */
#include "record_json/customer_list_simple_entity_json.h"
#include "record_json/base/json_reply_reader.h"

ZORVEK_DEFINE_JSON_REPLY_RECORD(CustomerListSimpleEntity, ZORVEK_CUSTOMER_LIST_SIMPLE_ENTITY_FIELDS)
