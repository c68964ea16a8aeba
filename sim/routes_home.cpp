#include "home_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

namespace sim {

// Registers the home page figures and the computing-power series for one site, both read from the
// server's SimData.
void registerHomeRoutes(SimServer &server)
{
    server.addRoute("GET", QStringLiteral("anggregation/homepage/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().home().figures(*site)) : noSite();
    });
    server.addRoute("GET", QStringLiteral("anggregation/computility/{range}/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        if (!site)
            return noSite();
        // The range is the first path argument; series uses the server's clock and returns nothing
        // for a range it does not know, which becomes a 404.
        const auto series = c.server.data().home().series(*site, c.args.at(0), c.server.now());
        return series ? SimReply::ok(*series)
                      : SimReply::error(404, QStringLiteral("未知的时间范围: %1").arg(c.args.at(0)));
    });
}

} // namespace sim
