#include "box_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

namespace sim {

// Registers the mining-box routes. Each handler resolves the site, forwards to the box data held
// by the server's SimData, and maps the result through the shared reply helpers. Reads return the
// data's JSON; writes return an empty success or a 400 refusal.
void registerBoxRoutes(SimServer &server)
{
    server.addRoute("GET", QStringLiteral("box/anggregation/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().boxes().aggregation(*site)) : noSite();
    });
    server.addRoute("POST", QStringLiteral("box/list/page/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? listPageReply(c.server.data().boxes().rows(*site), c.request.jsonBody()) : noSite();
    });
    server.addRoute("POST", QStringLiteral("box/batch/add/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(c.server.data().boxes().batchAdd(*site, c.request.jsonBody())) : noSite();
    });
    server.addRoute("PUT", QStringLiteral("box/update/{site}/{id}"), [](const RouteContext &c) {
        // Paths ending "{site}/{id}" take the site from the first argument, since the last one is
        // the id.
        const auto site = siteOf(c, 0);
        const auto id = recordId(c.args.at(1));
        // The site is checked before the id, so an unknown site answers 404 even when the id is
        // not a number.
        if (!site)
            return noSite();
        if (!id)
            return refused(QStringLiteral("矿箱不存在: %1").arg(c.args.at(1)));
        return written(c.server.data().boxes().update(*site, *id, c.request.jsonBody()));
    });
    server.addRoute("DELETE", QStringLiteral("box/{site}/{id}"), [](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        const auto id = recordId(c.args.at(1));
        if (!site)
            return noSite();
        if (!id)
            return refused(QStringLiteral("矿箱不存在: %1").arg(c.args.at(1)));
        return written(c.server.data().boxes().remove(*site, *id));
    });
    server.addRoute("GET", QStringLiteral("box/{site}/{id}"), [](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        const auto id = recordId(c.args.at(1));
        if (!site)
            return noSite();
        // A non-numeric id and an absent box both answer 404 here, while update and delete refuse
        // a non-numeric id with 400.
        const auto details = id ? c.server.data().boxes().details(*site, *id) : std::nullopt;
        return details ? SimReply::ok(*details)
                       : SimReply::error(404, QStringLiteral("矿箱不存在: %1").arg(c.args.at(1)));
    });
    server.addRoute("POST", QStringLiteral("control/box/settemp/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(c.server.data().boxes().setTemp(*site, c.request.jsonBody())) : noSite();
    });
}

} // namespace sim
