/*
 * Registers the pool sub-account and customer routes and the miner model list, which needs no
 * site. Lists use the shared page helper and then rebuild each row of the cut page through the
 * pool data's row functions. Writes go through recordWrite, which resolves the site and id from
 * the end of the path and turns refusals into 400 replies.
 */
#include "pool_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

namespace sim {

namespace {

// A write to one record of a site: "{site}/{id}" at the end of the path.
template <typename Write> SimReply recordWrite(const RouteContext &c, const QString &what, Write write)
{
    // The site is the next-to-last argument and the id the last, so this fits any path ending
    // "{site}/{id}", such as "poolsubaccount/update/101/7".
    const auto site = siteOf(c, c.args.size() - 2);
    if (!site)
        return noSite();
    const auto id = recordId(c.args.last());
    // The unparsed last segment fills the %1 of what, so the refusal names the id exactly as it
    // was sent.
    return id ? written(write(c.server.data().pools(), *site, *id)) : refused(what.arg(c.args.last()));
}

} // namespace

void registerPoolRoutes(SimServer &server)
{
    server.addRoute("GET", QStringLiteral("poolsubaccount/list/all/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().pools().all(*site)) : noSite();
    });
    server.addRoute("POST", QStringLiteral("poolsubaccount/list/page/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        PoolData &pools = c.server.data().pools();
        // The finish lambda captures site and pools by reference, which holds because
        // listPageReply runs finish before this handler returns.
        return listPageReply(pools.pools(*site), c.request.jsonBody(), {},
                             [&](json &row) { row = pools.poolRow(*site, row); });
    });
    server.addRoute("POST", QStringLiteral("poolsubaccount/add/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(c.server.data().pools().addPool(*site, c.request.jsonBody())) : noSite();
    });
    server.addRoute("PUT", QStringLiteral("poolsubaccount/update/{site}/{id}"), [](const RouteContext &c) {
        return recordWrite(c, QStringLiteral("矿池不存在: %1"), [&](PoolData &p, int site, qint64 id) {
            return p.updatePool(site, id, c.request.jsonBody());
        });
    });
    server.addRoute("DELETE", QStringLiteral("poolsubaccount/{site}/{id}"), [](const RouteContext &c) {
        return recordWrite(c, QStringLiteral("矿池不存在: %1"),
                           [](PoolData &p, int site, qint64 id) { return p.removePool(site, id); });
    });

    server.addRoute("POST", QStringLiteral("customer/list/page/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        // customerRow is a static member and is passed directly as the finish function.
        return site ? listPageReply(c.server.data().pools().customers(*site), c.request.jsonBody(), {},
                                    PoolData::customerRow)
                    : noSite();
    });
    server.addRoute("GET", QStringLiteral("customer/list/simple/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().pools().customersSimple(*site)) : noSite();
    });
    server.addRoute("GET", QStringLiteral("customer/list/info/{site}/{id}"), [](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        const auto id = recordId(c.args.at(1));
        // A non-numeric id skips the lookup; that case and a missing customer both give a 400
        // refusal, not a 404.
        const auto rows = id ? c.server.data().pools().hostedInfo(*site, *id) : std::nullopt;
        return rows ? SimReply::ok(*rows) : refused(QStringLiteral("客户不存在: %1").arg(c.args.at(1)));
    });
    server.addRoute("POST", QStringLiteral("customer/add/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(c.server.data().pools().addCustomer(*site, c.request.jsonBody())) : noSite();
    });
    server.addRoute("PUT", QStringLiteral("customer/update/{site}/{id}"), [](const RouteContext &c) {
        return recordWrite(c, QStringLiteral("客户不存在: %1"), [&](PoolData &p, int site, qint64 id) {
            return p.updateCustomer(site, id, c.request.jsonBody());
        });
    });
    server.addRoute("DELETE", QStringLiteral("customer/{site}/{id}"), [](const RouteContext &c) {
        return recordWrite(c, QStringLiteral("客户不存在: %1"),
                           [](PoolData &p, int site, qint64 id) { return p.removeCustomer(site, id); });
    });

    // The model list does not depend on a site, so no site check is made.
    server.addRoute("GET", QStringLiteral("minermodel/list/all"),
                    [](const RouteContext &) { return SimReply::ok(PoolData::models()); });
}

} // namespace sim
