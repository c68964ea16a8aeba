#pragma once

// Readers and writers of the value-filter option lists.

#include "models/miner_list_selector_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(MinerListSelectorEntity)
