/*
 * Keeps the single list of record types the converter can build by name, as an X-macro, along with
 * the headers that define those types. A caller passes a one-argument macro X and gets one
 * expansion per type. The registry turns each expansion into add<R>(), keyed by the name the
 * type's field spec reports. For that to compile, every listed type needs JsonRecordTraits from
 * one of the included headers.
 */
#pragma once

// Every record type the converter can build by name, in one list: the registry of type names and the
// readers of replies both expand it.

#include "models/operations_daily_report_json.h"
#include "record_json/box_anggregation_entity_json.h"
#include "record_json/box_details_entity_json.h"
#include "record_json/customer_list_simple_entity_json.h"
#include "record_json/home_entity_json.h"
#include "record_json/miner_anggregation_entity_json.h"
#include "record_json/miner_list_page_entity_json.h"
#include "record_json/miner_list_selector_entity_json.h"
#include "record_json/miner_moder_entity_json.h"
#include "record_json/poolsubaccount_list_all_entity_json.h"
#include "record_json/site_list_childs_entity_json.h"
#include "record_json/site_list_simple_entity_json.h"

// The list holds 27 entries and is not in alphabetical order; for example, MPoolContactPerson sits
// among the MinerListPage types. Order does not affect lookup, because the registry hashes the
// names and keys() sorts them. Adding a type means one X(Type) line here plus the include for the
// header that defines its record fields. Each entry except the last ends with a backslash so the
// whole list stays one macro.
#define ZORVEK_JSON_RECORD_TYPES(X)                                                                                    \
    X(BoxAnggregationEntity)                                                                                           \
    X(BoxDetailsEntity)                                                                                                \
    X(CustomerListSimpleEntity)                                                                                        \
    X(HomeEntity)                                                                                                      \
    X(HomeMinerExcept)                                                                                                 \
    X(HomeMinerStatus)                                                                                                 \
    X(HomeTemperature)                                                                                                 \
    X(HomeTemperatureInletTemp)                                                                                        \
    X(HomeTemperatureOutletTemp)                                                                                       \
    X(HomeWorkmod)                                                                                                     \
    X(HomeWorkmodScan)                                                                                                 \
    X(MinerAnggregationEntity)                                                                                         \
    X(MinerAnggregationWorkmode)                                                                                       \
    X(MinerAnggregationWorkmodeScan)                                                                                   \
    X(MinerListPageEntity)                                                                                             \
    X(MinerListPageItems)                                                                                              \
    X(MPoolContactPerson)                                                                                              \
    X(MinerListPageAjustContent)                                                                                       \
    X(MinerPowerTimerTask)                                                                                             \
    X(MinerPowerTimerTaskTimes)                                                                                        \
    X(MinerPowerConditionTask)                                                                                         \
    X(MinerListSelectorEntity)                                                                                         \
    X(MinerModerEntity)                                                                                                \
    X(OperationsDailyReportListPageItemsEntity)                                                                        \
    X(PoolsubaccountListAllEntity)                                                                                     \
    X(SiteListChildsEntity)                                                                                            \
    X(SiteListSimpleEntity)
