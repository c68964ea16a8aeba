#include "sim_data.h"
#include "sim_server.h"

namespace sim {

void registerSiteRoutes(SimServer &server)
{
    server.addRoute("GET", QStringLiteral("site/list/simple"),
                    [](const RouteContext &c) { return SimReply::ok(c.server.data().siteListSimple()); });
    server.addRoute("GET", QStringLiteral("site/list/all"),
                    [](const RouteContext &c) { return SimReply::ok(c.server.data().siteListAll()); });
}

} // namespace sim
