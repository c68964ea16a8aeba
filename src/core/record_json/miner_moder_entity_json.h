#pragma once

// Readers and writers of the miner model record.

#include "models/miner_moder_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(MinerModerEntity)
