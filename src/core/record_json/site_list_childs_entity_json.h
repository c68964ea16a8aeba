#pragma once

// Readers and writers of the areas and containers of a site.

#include "models/site_list_childs_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(SiteListChildsEntity)
