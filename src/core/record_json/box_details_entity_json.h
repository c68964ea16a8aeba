#pragma once

// Readers and writers of the container details.

#include "models/box_details_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(BoxDetailsEntity)
