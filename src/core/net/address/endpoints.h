#pragma once

#include <QString>
#include <QtGlobal>

// Builds every back-end URL from BackendAddress::apiBase(). Ids taken from data are
// percent-encoded as one path segment, so no value from the back end can change which path
// is called.
namespace Endpoints {

// apiBase() + "/" + path, e.g. url("auth/login").
QString url(const QString &path);
// url(path) + "/" + the encoded site id. An empty id leaves the path ending in "/".
QString siteUrl(const QString &path, const QString &siteId);
QString siteUrl(const QString &path, qint64 siteId);
// siteUrl(path, siteId) + "/" + the encoded record id.
QString recordUrl(const QString &path, const QString &siteId, const QString &recordId);
QString recordUrl(const QString &path, qint64 siteId, qint64 recordId);
// "control/miner/<command>/<site>", command is one of the names below.
QString controlMinerUrl(const QString &command, const QString &siteId);
QString controlMinerUrl(const QString &command, qint64 siteId);

// One path segment, percent-encoded; "." and ".." become ids that name nothing.
QString encodeSegment(const QString &segment);

// The paths the console calls.
inline constexpr auto authLogin = "auth/login";
inline constexpr auto authRefresh = "auth/refresh";
inline constexpr auto siteListSimple = "site/list/simple";
inline constexpr auto siteListAll = "site/list/all";
inline constexpr auto siteListChilds = "site/list/childs";
inline constexpr auto boxAnggregation = "box/anggregation";
inline constexpr auto boxListPage = "box/list/page";
inline constexpr auto boxBatchAdd = "box/batch/add";
inline constexpr auto boxUpdate = "box/update";
// DELETE box/<site>/<id> removes a container.
inline constexpr auto box = "box";
inline constexpr auto minerListSelector = "miner/list/selector";
inline constexpr auto minerAnggregation = "miner/anggregation";
inline constexpr auto minerAnggregationPoolfault = "miner/anggregation/poolfault";
inline constexpr auto poolsubaccountListAll = "poolsubaccount/list/all";
inline constexpr auto poolsubaccountListPage = "poolsubaccount/list/page";
inline constexpr auto poolsubaccountAdd = "poolsubaccount/add";
inline constexpr auto poolsubaccountUpdate = "poolsubaccount/update";
// DELETE poolsubaccount/<site>/<id> removes a pool sub-account.
inline constexpr auto poolsubaccount = "poolsubaccount";
inline constexpr auto customerListPage = "customer/list/page";
inline constexpr auto customerListSimple = "customer/list/simple";
// One customer's hosted-miner rows: recordUrl(customerListInfo, site, customer).
inline constexpr auto customerListInfo = "customer/list/info";
inline constexpr auto customerAdd = "customer/add";
inline constexpr auto customerUpdate = "customer/update";
// DELETE customer/<site>/<id> removes a hosting customer.
inline constexpr auto customer = "customer";
// Not site-scoped: url(minermodelListAll).
inline constexpr auto minermodelListAll = "minermodel/list/all";
inline constexpr auto minerListPage = "miner/list/page";
inline constexpr auto minerListExport = "miner/list/export";
inline constexpr auto anggregationHomepage = "anggregation/homepage";
inline constexpr auto anggregationComputilityMinute = "anggregation/computility/minute";
inline constexpr auto anggregationComputilityHour = "anggregation/computility/hour";
inline constexpr auto anggregationComputilityDay = "anggregation/computility/day";
// One container's details: recordUrl(boxDetails, site, container).
inline constexpr auto boxDetails = "box";
inline constexpr auto controlBoxSettemp = "control/box/settemp";
// The daily report: today's (site-scoped), a history page (site-scoped POST), one report (record).
inline constexpr auto operateReportToday = "operate/ma/strs/yesterday";
inline constexpr auto operateReportListPage = "operate/ma/strs/list/page";
inline constexpr auto operateReport = "operate/ma/strs";
// The events of the report page: today's list, add and update (site-scoped, record), the log's
// pages, the delete (no "strs"), and the customers and their models the event editors offer.
inline constexpr auto operateEvent = "operate/event/strs";
inline constexpr auto operateEventListPage = "operate/event/strs/list/page";
inline constexpr auto operateEventDelete = "operate/event";
inline constexpr auto operateEventCustomers = "customer/list/simple";
inline constexpr auto operateEventCustomerModels = "customer/list/info";
inline constexpr auto iprangeListPage = "iprange/list/page";
inline constexpr auto iprangeBatchAdd = "iprange/batch/add";
inline constexpr auto iprangeUpdate = "iprange/update";
// DELETE iprange/<site>/<id> removes an IP range.
inline constexpr auto iprange = "iprange";
// The power page: four paged lists, the minute chart, the plants, and the adjustment tasks (POST to
// the site, PUT and DELETE to recordUrl(powerAdjustTask, site, task)).
inline constexpr auto powerSiteListPage = "power/site/list/page";
inline constexpr auto powerPlantRecordListPage = "power/plant/record/list/page";
inline constexpr auto powerAdjustRecordListPage = "power/adjust/record/list/page";
inline constexpr auto powerAdjustTaskListPage = "power/adjust/task/list/page";
inline constexpr auto powerChartMinute = "power/chart/minute";
inline constexpr auto powerPlantSimple = "power/plant/simple";
inline constexpr auto powerAdjustTask = "power/adjust/task";

// Miner control commands, posted to controlMinerUrl(command, site).
inline constexpr auto cmdReboot = "reboot";
inline constexpr auto cmdRedhcp = "redhcp";
inline constexpr auto cmdBlink = "blink";
inline constexpr auto cmdPower = "power";
inline constexpr auto cmdPowerPercent = "powerpercent";
inline constexpr auto cmdWorkmod = "workmod";
inline constexpr auto cmdPoolconf = "poolconf";
inline constexpr auto cmdOffshelf = "offshelf";

// The POSTs that only read: each asks for a page of a list of the site (the page and the filter in
// its body). The client keeps their connection as it does for GETs, and the HTTP stack may send one
// again, since it changes nothing.
inline constexpr const char *listReads[] = {
    minerListPage,           boxListPage,           iprangeListPage,          poolsubaccountListPage,
    customerListPage,        powerSiteListPage,     powerPlantRecordListPage, powerAdjustRecordListPage,
    powerAdjustTaskListPage, operateReportListPage, operateEventListPage,
};
// Whether url is siteUrl(path, site) for a path of listReads.
bool isListRead(const QString &url);

} // namespace Endpoints
