/*
 * Keeps the dashboard's state and drives its loads. initState starts the minute timer, which loads
 * at once, then loads again and subscribes to pool changes for the page key "home". Each load
 * (initData) records the page key, the language and the stored site, then sends the figures
 * request and the series request. The figures reply runs computeShares before it is stored. The
 * view learns of every change through changed() and uses seriesHasPoints to choose between the
 * chart and its no-data text.
 */
#include "pages/dashboard/home_page_state.h"

#include "app/even/event_bus.h"
#include "app/even/events.h"
#include "app/localization.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"
#include "shell/app.h"

#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// The shares of five counts, each divided by the largest.
std::array<double, 5> sharesOf(const std::array<qint64, 5> &counts)
{
    // sharesOf reads five entries back with at(), so calculatePercentages must return at least as
    // many values as it is given.
    QList<double> values;
    for (qint64 count : counts)
        values.append(double(count));
    const QList<double> shares = App::calculatePercentages(values);
    std::array<double, 5> result{};
    for (int i = 0; i < 5; ++i)
        result[size_t(i)] = shares.at(i);
    return result;
}

// Works for any type with lv1..lv5 counts and per1..per5 shares, so the inlet and outlet bands
// share this one template.
template <typename Bands> void computeBandShares(Bands &bands)
{
    const auto shares = sharesOf({bands.lv1, bands.lv2, bands.lv3, bands.lv4, bands.lv5});
    bands.per1 = shares[0];
    bands.per2 = shares[1];
    bands.per3 = shares[2];
    bands.per4 = shares[3];
    bands.per5 = shares[4];
}

} // namespace

HomePageState::HomePageState(QObject *parent) : QObject(parent) {}

HomePageState::~HomePageState()
{
    dispose();
}

void HomePageState::initState()
{
    // startPeriodicRequest already calls initData, so opening sends two loads. The second restarts
    // both generations, so the first load's replies are dropped.
    startPeriodicRequest();
    initData();
    // The handler is bound to this object's lifetime and reloads only for events aimed at the
    // "home" page key.
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &event) {
        if (event.pageKey == pageKey)
            initData();
    });
}

void HomePageState::initData()
{
    isLoaded = false;
    isChinese = !Localization::instance().isEnglish();
    // The open page's key is stored under appLeftSel on every load, timer ticks included.
    Storage::setString(PrefKeys::appLeftSel, pageKey);
    // If no stored site can be read, the previous siteEntity is kept and requests go out for it.
    if (std::optional<SiteListSimpleEntity> site = SelectedSite::load())
        siteEntity = std::move(site);
    getNetHomeData();
    getNetChartLine();
}

QString HomePageState::getSiteid() const
{
    return siteEntity ? SelectedSite::idText(*siteEntity) : QString();
}

void HomePageState::startPeriodicRequest()
{
    // Stopping first means repeated calls never leave two timers firing.
    stopPeriodicRequest();
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("homeRefreshTimer"));
    timer->setInterval(refreshPeriodMs);
    // Each tick runs a full load; the interval is refreshPeriodMs (60000 ms) unless tests change
    // it.
    connect(timer, &QTimer::timeout, this, &HomePageState::initData);
    timer->start();
    refreshTimer = timer;
    initData();
}

void HomePageState::stopPeriodicRequest()
{
    if (refreshTimer) {
        refreshTimer->stop();
        refreshTimer->deleteLater();
    }
    // Cleared in both branches, so a later call finds no timer to stop.
    refreshTimer = nullptr;
}

void HomePageState::_onSegmentChanged(int range)
{
    // Stored before fetching because seriesPath reads chartRange to pick the endpoint.
    chartRange = range;
    getNetChartLine();
    rebuild();
}

void HomePageState::computeShares(HomeEntity &entity)
{
    if (entity.miner_status) {
        HomeMinerStatus &status = *entity.miner_status;
        // Status shares are computed whatever the counts, all zeros included, unlike the abnormal
        // group below.
        const auto shares = sharesOf({status.st1, status.st2, status.st3, status.st4, status.st5});
        status.per1 = shares[0];
        status.per2 = shares[1];
        status.per3 = shares[2];
        status.per4 = shares[3];
        status.per5 = shares[4];
    }
    if (entity.miner_except) {
        HomeMinerExcept &except = *entity.miner_except;
        const std::array<qint64, 5> counts{except.excpt1, except.excpt2, except.excpt3, except.excpt4, except.excpt5};
        const qint64 largest = *std::max_element(counts.cbegin(), counts.cend());
        // When the largest count is 0, the shares and axis labels keep whatever values the reply
        // carried.
        if (largest != 0) {
            const auto shares = sharesOf(counts);
            except.per1 = shares[0];
            except.per2 = shares[1];
            except.per3 = shares[2];
            except.per4 = shares[3];
            except.per5 = shares[4];
            // k × (largest ÷ 5), cut to its whole part: 7 gives 1, 2, 4, 5, 7.
            const double step = double(largest) / 5.0;
            qint64 *labels[5] = {&except.y1, &except.y2, &except.y3, &except.y4, &except.y5};
            for (int k = 1; k <= 5; ++k)
                *labels[k - 1] = qint64(double(k) * step);
        }
    }
    if (entity.temperature) {
        if (entity.temperature->inlet_temp)
            computeBandShares(*entity.temperature->inlet_temp);
        if (entity.temperature->outlet_temp)
            computeBandShares(*entity.temperature->outlet_temp);
    }
}

bool HomePageState::seriesHasPoints() const
{
    const auto holdsPoints = [this](const char *member) {
        const auto it = seriesMap.find(member);
        return it != seriesMap.end() && it->is_array() && !it->empty();
    };
    // Both series must be non-empty arrays. If either is missing, empty or not an array, the view
    // shows no chart.
    return seriesMap.is_object() && holdsPoints("local") && holdsPoints("pool");
}
