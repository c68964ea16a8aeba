#pragma once

// Readers and writers of the id-and-name record.

#include "models/customer_list_simple_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(CustomerListSimpleEntity)
