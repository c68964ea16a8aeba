#pragma once

// Readers and writers of the pool sub-account record.

#include "models/poolsubaccount_list_all_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(PoolsubaccountListAllEntity)
