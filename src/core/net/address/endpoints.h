#pragma once

#include "net/address/request_target.h"

#include <QString>
#include <QtGlobal>

// An endpoint: its path below the API base and the kind of request it takes, which has no default
// (see RequestTarget).
struct Endpoint
{
    constexpr Endpoint(const char *path, RequestKind kind) : path(path), kind(kind) {}

    const char *path;
    RequestKind kind;
};

// Builds every back-end URL from BackendAddress::apiBase(), with the kind of its endpoint. Ids taken
// from data are percent-encoded as one path segment, so no value from the back end can change which
// path is called.
namespace Endpoints {

// apiBase() + "/" + the endpoint's path, e.g. url(authLogin).
RequestTarget url(Endpoint endpoint);
// url(endpoint) + "/" + the encoded site id. An empty id leaves the path ending in "/".
RequestTarget siteUrl(Endpoint endpoint, const QString &siteId);
RequestTarget siteUrl(Endpoint endpoint, qint64 siteId);
// siteUrl(endpoint, siteId) + "/" + the encoded record id.
RequestTarget recordUrl(Endpoint endpoint, const QString &siteId, const QString &recordId);
RequestTarget recordUrl(Endpoint endpoint, qint64 siteId, qint64 recordId);
// "control/miner/<command>/<site>", a write; command is one of the names below.
RequestTarget controlMinerUrl(const QString &command, const QString &siteId);
RequestTarget controlMinerUrl(const QString &command, qint64 siteId);

// One path segment, percent-encoded; "." and ".." become ids that name nothing.
QString encodeSegment(const QString &segment);

// The endpoints the console calls. Every GET reads, and so do the POSTs of a list's pages (the page
// and the filter in the body): the client keeps their connection, and the HTTP stack may send one
// again, since it changes nothing. Every other POST, each PUT and each DELETE writes.
inline constexpr Endpoint authLogin{"auth/login", RequestKind::Login};
inline constexpr Endpoint authRefresh{"auth/refresh", RequestKind::Refresh};
inline constexpr Endpoint siteListSimple{"site/list/simple", RequestKind::Read};
inline constexpr Endpoint siteListAll{"site/list/all", RequestKind::Read};
inline constexpr Endpoint siteListChilds{"site/list/childs", RequestKind::Read};
inline constexpr Endpoint boxAnggregation{"box/anggregation", RequestKind::Read};
inline constexpr Endpoint boxListPage{"box/list/page", RequestKind::Read};
inline constexpr Endpoint boxBatchAdd{"box/batch/add", RequestKind::Write};
inline constexpr Endpoint boxUpdate{"box/update", RequestKind::Write};
// DELETE box/<site>/<id> removes a container.
inline constexpr Endpoint box{"box", RequestKind::Write};
inline constexpr Endpoint minerListSelector{"miner/list/selector", RequestKind::Read};
inline constexpr Endpoint minerAnggregation{"miner/anggregation", RequestKind::Read};
inline constexpr Endpoint minerAnggregationPoolfault{"miner/anggregation/poolfault", RequestKind::Read};
inline constexpr Endpoint poolsubaccountListAll{"poolsubaccount/list/all", RequestKind::Read};
inline constexpr Endpoint poolsubaccountListPage{"poolsubaccount/list/page", RequestKind::Read};
inline constexpr Endpoint poolsubaccountAdd{"poolsubaccount/add", RequestKind::Write};
inline constexpr Endpoint poolsubaccountUpdate{"poolsubaccount/update", RequestKind::Write};
// DELETE poolsubaccount/<site>/<id> removes a pool sub-account.
inline constexpr Endpoint poolsubaccount{"poolsubaccount", RequestKind::Write};
inline constexpr Endpoint customerListPage{"customer/list/page", RequestKind::Read};
inline constexpr Endpoint customerListSimple{"customer/list/simple", RequestKind::Read};
// One customer's hosted-miner rows: recordUrl(customerListInfo, site, customer).
inline constexpr Endpoint customerListInfo{"customer/list/info", RequestKind::Read};
inline constexpr Endpoint customerAdd{"customer/add", RequestKind::Write};
inline constexpr Endpoint customerUpdate{"customer/update", RequestKind::Write};
// DELETE customer/<site>/<id> removes a hosting customer.
inline constexpr Endpoint customer{"customer", RequestKind::Write};
// Not site-scoped: url(minermodelListAll).
inline constexpr Endpoint minermodelListAll{"minermodel/list/all", RequestKind::Read};
inline constexpr Endpoint minerListPage{"miner/list/page", RequestKind::Read};
inline constexpr Endpoint minerListExport{"miner/list/export", RequestKind::Read};
inline constexpr Endpoint anggregationHomepage{"anggregation/homepage", RequestKind::Read};
inline constexpr Endpoint anggregationComputilityMinute{"anggregation/computility/minute", RequestKind::Read};
inline constexpr Endpoint anggregationComputilityHour{"anggregation/computility/hour", RequestKind::Read};
inline constexpr Endpoint anggregationComputilityDay{"anggregation/computility/day", RequestKind::Read};
// One container's details: recordUrl(boxDetails, site, container).
inline constexpr Endpoint boxDetails{"box", RequestKind::Read};
inline constexpr Endpoint controlBoxSettemp{"control/box/settemp", RequestKind::Write};
// The daily report: today's (site-scoped), a history page (site-scoped POST), one report (record).
inline constexpr Endpoint operateReportToday{"operate/ma/strs/yesterday", RequestKind::Read};
inline constexpr Endpoint operateReportListPage{"operate/ma/strs/list/page", RequestKind::Read};
inline constexpr Endpoint operateReport{"operate/ma/strs", RequestKind::Write};
// The events of the report page: today's list (site-scoped), add and update (site-scoped, record),
// the log's pages, the delete (no "strs"), and the customers and their models the event editors offer.
inline constexpr Endpoint operateEventToday{"operate/event/strs", RequestKind::Read};
inline constexpr Endpoint operateEvent{"operate/event/strs", RequestKind::Write};
inline constexpr Endpoint operateEventListPage{"operate/event/strs/list/page", RequestKind::Read};
inline constexpr Endpoint operateEventDelete{"operate/event", RequestKind::Write};
inline constexpr Endpoint operateEventCustomers{"customer/list/simple", RequestKind::Read};
inline constexpr Endpoint operateEventCustomerModels{"customer/list/info", RequestKind::Read};
inline constexpr Endpoint iprangeListPage{"iprange/list/page", RequestKind::Read};
inline constexpr Endpoint iprangeBatchAdd{"iprange/batch/add", RequestKind::Write};
inline constexpr Endpoint iprangeUpdate{"iprange/update", RequestKind::Write};
// DELETE iprange/<site>/<id> removes an IP range.
inline constexpr Endpoint iprange{"iprange", RequestKind::Write};
// The power page: four paged lists, the minute chart, the plants, and the adjustment tasks (POST to
// the site, PUT and DELETE to recordUrl(powerAdjustTask, site, task)).
inline constexpr Endpoint powerSiteListPage{"power/site/list/page", RequestKind::Read};
inline constexpr Endpoint powerPlantRecordListPage{"power/plant/record/list/page", RequestKind::Read};
inline constexpr Endpoint powerAdjustRecordListPage{"power/adjust/record/list/page", RequestKind::Read};
inline constexpr Endpoint powerAdjustTaskListPage{"power/adjust/task/list/page", RequestKind::Read};
inline constexpr Endpoint powerChartMinute{"power/chart/minute", RequestKind::Read};
inline constexpr Endpoint powerPlantSimple{"power/plant/simple", RequestKind::Read};
inline constexpr Endpoint powerAdjustTask{"power/adjust/task", RequestKind::Write};

// Miner control commands, posted to controlMinerUrl(command, site).
inline constexpr auto cmdReboot = "reboot";
inline constexpr auto cmdRedhcp = "redhcp";
inline constexpr auto cmdBlink = "blink";
inline constexpr auto cmdPower = "power";
inline constexpr auto cmdPowerPercent = "powerpercent";
inline constexpr auto cmdWorkmod = "workmod";
inline constexpr auto cmdPoolconf = "poolconf";
inline constexpr auto cmdOffshelf = "offshelf";

} // namespace Endpoints
