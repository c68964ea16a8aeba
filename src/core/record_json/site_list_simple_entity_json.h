#pragma once

// Readers and writers of the site record.

#include "models/site_list_simple_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(SiteListSimpleEntity)
