#include "operate_data.h"
#include "route_support.h"
#include "sim_server.h"

namespace sim {

void registerOperateRoutes(SimServer &server)
{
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
        if (!page || !size || *page < 1 || *size < 1 || *size > 1000)
            return refused(QStringLiteral("分页参数错误"));
        return SimReply::ok(store->historyReply(*site, *page, *size));
    });
    server.addRoute("PUT", QStringLiteral("operate/ma/strs/{site}/{id}"), [store](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        return written(store->save(*site, c.args.value(1), c.request.jsonBody()));
    });
}

} // namespace sim
