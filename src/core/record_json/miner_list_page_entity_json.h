#pragma once

// Readers and writers of the paged list and its row records.

#include "models/miner_list_page_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(MPoolContactPerson)
ZORVEK_DECLARE_JSON_RECORD(MinerListPageAjustContent)
ZORVEK_DECLARE_JSON_RECORD(MinerPowerTimerTaskTimes)
ZORVEK_DECLARE_JSON_RECORD(MinerPowerTimerTask)
ZORVEK_DECLARE_JSON_RECORD(MinerPowerConditionTask)
ZORVEK_DECLARE_JSON_RECORD(MinerListPageItems)
ZORVEK_DECLARE_JSON_RECORD(MinerListPageEntity)
