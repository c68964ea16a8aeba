#pragma once

// Readers and writers of the miner counters.

#include "models/miner_anggregation_entity.h"

#include "generated/json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(MinerAnggregationWorkmodeScan)
ZORVEK_DECLARE_JSON_RECORD(MinerAnggregationWorkmode)
ZORVEK_DECLARE_JSON_RECORD(MinerAnggregationEntity)
