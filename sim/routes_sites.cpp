#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

namespace sim {

// Registers the site routes: the simple and full site lists, read straight from SimData, and a
// site's areas once the site is found.
void registerSiteRoutes(SimServer &server)
{
    server.addRoute("GET", QStringLiteral("site/list/simple"),
                    [](const RouteContext &c) { return SimReply::ok(c.server.data().siteListSimple()); });
    server.addRoute("GET", QStringLiteral("site/list/all"),
                    [](const RouteContext &c) { return SimReply::ok(c.server.data().siteListAll()); });
    server.addRoute("GET", QStringLiteral("site/list/childs/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        // A known site with no areas answers an empty list.
        return site ? SimReply::ok(c.server.data().areas(*site)) : noSite();
    });
}

} // namespace sim
