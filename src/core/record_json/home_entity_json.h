/*
 * Declares JSON conversions for the dashboard record and each nested record it holds: miner
 * exceptions and status, inlet and outlet temperatures, and work modes.
 */
#pragma once

// Readers and writers of the dashboard records.

#include "models/home_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(HomeMinerExcept)
ZORVEK_DECLARE_JSON_RECORD(HomeMinerStatus)
ZORVEK_DECLARE_JSON_RECORD(HomeTemperatureInletTemp)
ZORVEK_DECLARE_JSON_RECORD(HomeTemperatureOutletTemp)
ZORVEK_DECLARE_JSON_RECORD(HomeTemperature)
ZORVEK_DECLARE_JSON_RECORD(HomeWorkmodScan)
ZORVEK_DECLARE_JSON_RECORD(HomeWorkmod)
ZORVEK_DECLARE_JSON_RECORD(HomeEntity)
