#include "operate_data.h"
#include "sim_data.h"
#include "sim_server.h"

namespace sim {

namespace {

std::optional<int> siteOf(const RouteContext &c, int index)
{
    bool ok = false;
    const int id = c.args.value(index).toInt(&ok);
    if (!ok || !c.server.data().site(id))
        return std::nullopt;
    return id;
}

SimReply noSite()
{
    return SimReply::error(404, QStringLiteral("站点不存在"));
}

std::optional<int> wholeNumber(const json &value)
{
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_string()) {
        bool ok = false;
        const int n = QString::fromStdString(value.get<std::string>()).toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

} // namespace

void registerOperateRoutes(SimServer &server)
{
    auto *store = new OperateStore(server);

    server.addRoute("GET", QStringLiteral("operate/ma/strs/yesterday/{site}"), [store](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        return site ? SimReply::ok(store->todayReply(*site)) : noSite();
    });
    server.addRoute("POST", QStringLiteral("operate/ma/strs/list/page/{site}"), [store](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        const json body = c.request.jsonBody();
        if (!body.is_object())
            return SimReply::error(400, QStringLiteral("请求体须为 JSON 对象"));
        const auto page = wholeNumber(body.value("page", json()));
        const auto size = wholeNumber(body.value("page_size", json()));
        if (!page || !size || *page < 1 || *size < 1 || *size > 1000)
            return SimReply::error(400, QStringLiteral("分页参数错误"));
        return SimReply::ok(store->historyReply(*site, *page, *size));
    });
    server.addRoute("PUT", QStringLiteral("operate/ma/strs/{site}/{id}"), [store](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        const auto refused = store->save(*site, c.args.value(1), c.request.jsonBody());
        return refused ? SimReply::error(400, *refused) : SimReply::ok(nullptr);
    });
}

} // namespace sim
