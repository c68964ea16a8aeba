#pragma once

// The daily-report row's own reader and writer, declared to the converter.

#include "models/operations_daily_report_list_page_items_entity.h"

#include "record_json/base/json_convert.h"

ZORVEK_DECLARE_JSON_RECORD(OperationsDailyReportListPageItemsEntity)
