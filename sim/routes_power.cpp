/*
 * Registers the power routes: four paged lists that share one handler through a table of PowerData
 * member pointers, the minute chart, the plant list, and adding, updating and removing adjustment
 * tasks. Each handler reaches the power data through the server's SimData.
 */
#include "power_data.h"
#include "route_support.h"
#include "sim_data.h"
#include "sim_server.h"

#include <QDateTime>

namespace sim {

void registerPowerRoutes(SimServer &server)
{
    using Rows = std::vector<json> &(PowerData::*)(int);
    // Each entry pairs a path with the accessor for that list's rows, so one more list needs only
    // one more entry.
    const std::pair<const char *, Rows> lists[] = {
        {"power/site/list/page/{site}", &PowerData::siteUsage},
        {"power/plant/record/list/page/{site}", &PowerData::plantRecords},
        {"power/adjust/record/list/page/{site}", &PowerData::adjustRecords},
        {"power/adjust/task/list/page/{site}", &PowerData::tasks},
    };
    for (const auto &[path, rows] : lists) {
        // The init-capture copies the member pointer, because a structured binding cannot be
        // captured directly before C++20.
        server.addRoute("POST", QString::fromLatin1(path), [rows = rows](const RouteContext &c) {
            const auto site = siteOf(c);
            return site ? listPageReply((c.server.data().power().*rows)(*site), c.request.jsonBody()) : noSite();
        });
    }
    server.addRoute("GET", QStringLiteral("power/chart/minute/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        // The chart runs up to the request's wall-clock time, not to the server's now().
        return site ? SimReply::ok(c.server.data().power().chart(*site, QDateTime::currentMSecsSinceEpoch()))
                    : noSite();
    });
    server.addRoute("GET", QStringLiteral("power/plant/simple/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? SimReply::ok(c.server.data().power().plants(*site)) : noSite();
    });
    server.addRoute("POST", QStringLiteral("power/adjust/task/{site}"), [](const RouteContext &c) {
        const auto site = siteOf(c);
        return site ? written(c.server.data().power().addTask(*site, c.request.jsonBody())) : noSite();
    });
    // Shared by update and delete: the site comes from the first argument and is checked before
    // the id, then remove picks which write runs.
    const auto taskWrite = [](const RouteContext &c, bool remove) {
        const auto site = siteOf(c, 0);
        if (!site)
            return noSite();
        const auto id = recordId(c.args.at(1));
        if (!id)
            return refused(QStringLiteral("任务不存在: %1").arg(c.args.at(1)));
        PowerData &power = c.server.data().power();
        return written(remove ? power.removeTask(*site, *id) : power.updateTask(*site, *id, c.request.jsonBody()));
    };
    server.addRoute("PUT", QStringLiteral("power/adjust/task/{site}/{id}"),
                    [taskWrite](const RouteContext &c) { return taskWrite(c, false); });
    server.addRoute("DELETE", QStringLiteral("power/adjust/task/{site}/{id}"),
                    [taskWrite](const RouteContext &c) { return taskWrite(c, true); });
}

} // namespace sim
