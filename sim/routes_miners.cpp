/*
 * Registers the miner routes: selector, aggregation and pool-fault reads, a paged list by body and
 * by query, an xlsx export, and control commands. Unlike the other list routes, paging goes
 * through the miner data's own page method, not the shared list helper, with the same paging
 * limits checked here first. Every handler reaches the miners through the server's SimData.
 */
#include "miner_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

#include <QDate>
#include <QUrl>

namespace sim {

namespace {

// Mirrors listPageReply's checks: whole numbers, page at least 1 and page_size 1 to 1000; any
// error text the miner page sets then becomes a 400.
SimReply listPage(MinerData &miners, int siteId, const json &pageValue, const json &sizeValue, const json &filter)
{
    const auto page = list::wholeNumber(pageValue);
    const auto size = list::wholeNumber(sizeValue);
    if (!page || !size || *page < 1 || *size < 1 || *size > 1000)
        return SimReply::error(400, QStringLiteral("分页参数错误"));
    QString error;
    const json data = miners.page(siteId, *page, *size, filter, &error);
    if (!error.isEmpty())
        return SimReply::error(400, error);
    return SimReply::ok(data);
}

} // namespace

void registerMinerRoutes(SimServer &server)
{
    server.addRoute("GET", QStringLiteral("miner/list/selector/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().miners().selector(*site)) : noSite();
    });
    server.addRoute("GET", QStringLiteral("miner/anggregation/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().miners().aggregation(*site)) : noSite();
    });
    server.addRoute("GET", QStringLiteral("miner/anggregation/poolfault/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().miners().poolFault(*site)) : noSite();
    });

    server.addRoute("POST", QStringLiteral("miner/list/page/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        const json body = c.request.jsonBody();
        // A non-object body is refused before its fields are read, since value() on a non-object
        // JSON throws.
        if (!body.is_object())
            return SimReply::error(400, QStringLiteral("请求体须为 JSON 对象"));
        return listPage(c.server.data().miners(), *site, body.value("page", json()), body.value("page_size", json()),
                        body.value("filter", json()));
    });
    // The prototype page pages through the first site's miners by query.
    server.addRoute("GET", QStringLiteral("miner/list/page"), [](const RouteContext &c) {
        const QUrlQuery query = c.request.queryItems();
        const auto item = [&](const char *key) {
            // Present query values are passed on as JSON strings and absent ones as null, and
            // wholeNumber judges both.
            return query.hasQueryItem(QLatin1String(key)) ? json(query.queryItemValue(QLatin1String(key)).toStdString())
                                                          : json();
        };
        // With no sites at all the site is 0; this route makes no siteOf check and passes no
        // filter.
        const int site = c.server.data().sites.empty() ? 0 : c.server.data().sites.front().id;
        return listPage(c.server.data().miners(), site, item("page"), item("page_size"), json());
    });

    server.addRoute("GET", QStringLiteral("miner/list/export/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        // A blank body is read as an empty object, so the export can be requested without a body.
        json body = c.request.body.trimmed().isEmpty() ? json::object() : c.request.jsonBody();
        QString error;
        const auto file = c.server.data().miners().exportXlsx(*site, body, &error);
        if (!file)
            return SimReply::error(400, error);
        // The export's bytes go back unchanged with the spreadsheet content type, not wrapped in
        // JSON.
        SimReply reply = SimReply::raw(200, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", *file);
        const QString name = QStringLiteral("矿机列表-%1-%2.xlsx")
                                 .arg(*site)
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // The plain filename stays ASCII, "miners-101.xlsx" for site 101, while filename* carries
        // the percent-encoded UTF-8 name with the site and the local date in yyyyMMdd form.
        reply.headers.append({"Content-Disposition", QByteArray("attachment; filename=\"miners-") +
                                                         QByteArray::number(*site) + ".xlsx\"; filename*=UTF-8''" +
                                                         QUrl::toPercentEncoding(name)});
        return reply;
    });

    server.addRoute("POST", QStringLiteral("control/miner/{command}/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        // The command is the first path argument and the site the last; any returned text is the
        // refusal.
        const auto refused = c.server.data().miners().control(c.args.at(0), *site, c.request.jsonBody());
        if (refused)
            return SimReply::error(400, *refused);
        return SimReply::ok(nullptr);
    });
}

} // namespace sim
