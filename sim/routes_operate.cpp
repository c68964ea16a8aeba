/*
 * Registers the operations routes: the daily operations sheet with its history and saves, and the
 * event list with add, update, delete and a paged log. One OperateStore and one EventStore are
 * created per call and captured by pointer in their handlers, so all requests read and change the
 * same two stores. Page checks repeat listPageReply's limits, but the stores cut the pages
 * themselves.
 */
#include "event_data.h"
#include "operate_data.h"
#include "route_support.h"
#include "sim_server.h"

namespace sim {

void registerOperateRoutes(SimServer &server)
{
    // Created once here; every handler below holds this same pointer.
    auto *store = new OperateStore(server);

    server.addRoute("GET", QStringLiteral("operate/ma/strs/yesterday/{site}"), [store](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(store->todayReply(*site)) : noSite();
    });
    server.addRoute("POST", QStringLiteral("operate/ma/strs/list/page/{site}"), [store](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        const json body = c.request.jsonBody();
        if (!body.is_object())
            return refused(QStringLiteral("请求体须为 JSON 对象"));
        const auto page = list::wholeNumber(body.value("page", json()));
        const auto size = list::wholeNumber(body.value("page_size", json()));
        // Same limits as the shared helper: page at least 1 and page_size 1 to 1000.
        if (!page || !size || *page < 1 || *size < 1 || *size > 1000)
            return refused(QStringLiteral("分页参数错误"));
        return SimReply::ok(store->historyReply(*site, *page, *size));
    });
    server.addRoute("PUT", QStringLiteral("operate/ma/strs/{site}/{id}"), [store](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        // The raw second argument goes to save unparsed, so the store decides what counts as an
        // id.
        return written(store->save(*site, c.args.value(1), c.request.jsonBody()));
    });
    auto *events = new EventStore(server);
    // Today's events name their site twice: in the path and in the "site_id" query.
    const auto querySite = [](const RouteContext &c, int site) {
        // The comparison is on text: path 101 with site_id=101 passes, while site_id=0101 or a
        // missing site_id is refused.
        return c.request.queryItems().queryItemValue(QStringLiteral("site_id")) == QString::number(site);
    };
    server.addRoute("GET", QStringLiteral("operate/event/strs/{site}"), [events, querySite](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        if (!querySite(c, *site))
            return refused(QStringLiteral("site_id 参数错误"));
        json list = json::array();
        for (const json &row : events->today(*site))
            list.push_back(row);
        return SimReply::ok(list);
    });
    server.addRoute("POST", QStringLiteral("operate/event/strs/{site}"), [events](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(events->add(*site, c.request.jsonBody())) : noSite();
    });
    server.addRoute("PUT", QStringLiteral("operate/event/strs/{site}/{id}"), [events](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        // Update and delete also pass the id segment on as text.
        return site ? written(events->update(*site, c.args.value(1), c.request.jsonBody())) : noSite();
    });
    server.addRoute("DELETE", QStringLiteral("operate/event/{site}/{id}"), [events](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        return site ? written(events->remove(*site, c.args.value(1))) : noSite();
    });
    server.addRoute("POST", QStringLiteral("operate/event/strs/list/page/{site}"), [events](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        const json body = c.request.jsonBody();
        // site_id must be a JSON string equal to the path site; the number 101 does not equal
        // "101" and is refused.
        if (!body.is_object() || body.value("site_id", json()) != json(std::to_string(*site)))
            return refused(QStringLiteral("site_id 参数错误"));
        const auto page = list::wholeNumber(body.value("page", json()));
        const auto size = list::wholeNumber(body.value("page_size", json()));
        if (!page || !size || *page < 1 || *size < 1 || *size > 1000)
            return refused(QStringLiteral("分页参数错误"));
        return SimReply::ok(events->logPage(*site, *page, *size));
    });
}

} // namespace sim
