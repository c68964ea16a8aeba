// The dashboard's two requests: the figures of the site and the hashrate series of the range.
#include "pages/dashboard/home_page_state.h"

#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net/typed_reads.h"

namespace {

// Maps the range buttons to endpoints: 0 gives the minute endpoint, 1 the hour endpoint, and any
// other value, negatives included, the day endpoint.
Endpoint seriesPath(int range)
{
    switch (range) {
    case 0:
        return Endpoints::anggregationComputilityMinute;
    case 1:
        return Endpoints::anggregationComputilityHour;
    default:
        return Endpoints::anggregationComputilityDay;
    }
}

} // namespace

void HomePageState::getNetHomeData()
{
    // The old figures and failure are cleared and announced before sending, so the view shows no
    // stale figures while the reply is out.
    homeEntity.reset();
    homeFailure.reset();
    rebuild();
    // Restarting the generation makes any earlier dashboard reply still in flight stale, so only
    // this request's reply is applied.
    const quint64 generation = m_homeLoads.restart();
    ++m_pending;
    DioUtils::getInstance().getRequest(Endpoints::siteUrl(Endpoints::anggregationHomepage, getSiteid()),
                                       nlohmann::ordered_json::object(), this,
                                       [this, generation](const ResponseInfo &info) {
                                           // The counter goes down before the staleness check, so
                                           // overtaken replies still count as answered and
                                           // pendingReplies can reach 0.
                                           --m_pending;
                                           if (!m_homeLoads.isCurrent(generation))
                                               return; // a newer dashboard request is out; its reply decides
                                           // A "data" that is not a readable object is a failure: the figures stay
                                           // cleared.
                                           std::optional<HomeEntity> entity = TypedReads::recordOf<HomeEntity>(info);
                                           if (!entity || !info.data->is_object()) {
                                               homeFailure = LoadFailure{TypedReads::failureText(info)};
                                               rebuild();
                                               return;
                                           }
                                           // Shares and abnormal axis labels are filled in before
                                           // the entity is stored, so the view never sees figures
                                           // without them.
                                           computeShares(*entity);
                                           homeEntity = std::move(entity);
                                           // Set only on a successful reply; initData clears it at
                                           // the start of each load.
                                           isLoaded = true;
                                           rebuild();
                                       });
}

void HomePageState::getNetChartLine()
{
    // With an empty object, seriesHasPoints is false until the reply lands. No change is emitted
    // here; _onSegmentChanged emits it after calling this.
    seriesMap = nlohmann::ordered_json::object();
    chartFailure.reset();
    const quint64 generation = m_chartLoads.restart();
    ++m_pending;
    DioUtils::getInstance().getRequest(Endpoints::siteUrl(seriesPath(chartRange), getSiteid()),
                                       nlohmann::ordered_json::object(), this,
                                       [this, generation](const ResponseInfo &info) {
                                           --m_pending;
                                           if (!m_chartLoads.isCurrent(generation))
                                               return; // an earlier range or site; the newest request decides
                                           if (!info.success || !info.data || !info.data->is_object()) {
                                               chartFailure = LoadFailure{TypedReads::failureText(info)};
                                               rebuild();
                                               return;
                                           }
                                           seriesMap = *info.data;
                                           // Raised only on success, so a failed reply never
                                           // causes a new chart to be made.
                                           ++chartKey;
                                           rebuild();
                                       });
}
