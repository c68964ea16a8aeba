#pragma once

// Readers and writers of the container counters.

#include "models/box_anggregation_entity.h"

#include "generated/json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(BoxAnggregationEntity)
