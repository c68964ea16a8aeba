/*
 * Registers the IP range list, batch-add, update and delete routes. Lists go through the shared
 * page helper with rules whose label filter accepts every row. Writes map the range data's refusal
 * text to a 400 reply.
 */
#include "iprange_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

namespace sim {

namespace {

// The ranges carry no status: a counter-chip label (the inspection sheet sends one) keeps every row.
list::Rules ipRangeRules()
{
    list::Rules rules;
    // The label factory ignores the label value and never sets an error, returning a predicate
    // that is true for each row.
    rules.label = [](const json &, QString *) -> std::function<bool(const json &)> {
        return [](const json &) { return true; };
    };
    return rules;
}

} // namespace

void registerIpRangeRoutes(SimServer &server)
{
    server.addRoute("POST", QStringLiteral("iprange/list/page/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? listPageReply(c.server.data().ipRanges().rows(*site), c.request.jsonBody(), ipRangeRules())
                    : noSite();
    });
    server.addRoute("POST", QStringLiteral("iprange/batch/add/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(c.server.data().ipRanges().batchAdd(*site, c.request.jsonBody())) : noSite();
    });
    server.addRoute("PUT", QStringLiteral("iprange/update/{site}/{id}"), [](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        // The id is parsed only after the site is known; a non-numeric id such as "x1" is refused
        // with that text in the message.
        const auto id = recordId(c.args.at(1));
        return id ? written(c.server.data().ipRanges().update(*site, *id, c.request.jsonBody()))
                  : refused(QStringLiteral("IP 段不存在: %1").arg(c.args.at(1)));
    });
    server.addRoute("DELETE", QStringLiteral("iprange/{site}/{id}"), [](const RouteContext &c) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        const auto id = recordId(c.args.at(1));
        return id ? written(c.server.data().ipRanges().remove(*site, *id))
                  : refused(QStringLiteral("IP 段不存在: %1").arg(c.args.at(1)));
    });
}

} // namespace sim
