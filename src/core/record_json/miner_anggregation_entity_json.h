#pragma once

// Readers and writers of the miner counters.

#include "models/miner_anggregation_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(MinerAnggregationWorkmodeScan)
ZORVEK_DECLARE_JSON_RECORD(MinerAnggregationWorkmode)
ZORVEK_DECLARE_JSON_RECORD(MinerAnggregationEntity)
