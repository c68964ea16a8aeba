#pragma once

// Readers and writers of the container counters.

#include "models/box_anggregation_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(BoxAnggregationEntity)
