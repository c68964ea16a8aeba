#pragma once

// The state of the dashboard: the stored site, the figures of the last dashboard reply with the
// shares the console computes, the hashrate series of the chosen range, and the refresh that loads
// both every minute, on opening and when the frame asks the page "home" to reload.

#include "list_page/load_failure.h"
#include "models/home_entity.h"
#include "models/site_list_simple_entity.h"
#include "net/load_generation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include "net/json_instance.h"

#include <optional>

class QTimer;

class HomePageState : public QObject
{
    Q_OBJECT

public:
    static inline const QString pageKey = QStringLiteral("home");
    static constexpr int refreshPeriodMs = 60000;

    explicit HomePageState(QObject *parent = nullptr);
    ~HomePageState() override;

    // Opening: the timer with its first load, a second load, then the reload subscription.
    void initState();
    // One load: the page key, the language, the site, then the figures and the series.
    void initData();
    // The stored site's id as decimal text; empty while no site is known.
    QString getSiteid() const;
    void getNetHomeData();
    void getNetChartLine();
    void startPeriodicRequest();
    void stopPeriodicRequest();
    // The range buttons: 0 minutes, 1 hours, 2 days. Fetches the series alone.
    void _onSegmentChanged(int range);
    void dispose() { stopPeriodicRequest(); }

    // The shares of the five buckets of each group, and the abnormal axis labels when any
    // abnormal count is not 0.
    static void computeShares(HomeEntity &entity);
    // Whether the series holds points in both "local" and "pool" (the chart is shown then).
    bool seriesHasPoints() const;

    // Requests sent and not yet answered (overtaken replies included). Tests wait for 0.
    int pendingReplies() const { return m_pending; }

    bool isChinese = true;
    std::optional<SiteListSimpleEntity> siteEntity;
    std::optional<HomeEntity> homeEntity;
    bool isLoaded = false;
    // The last figures or series request failed; cleared when the next one starts.
    std::optional<LoadFailure> homeFailure;
    std::optional<LoadFailure> chartFailure;
    nlohmann::ordered_json seriesMap = nlohmann::ordered_json::object();
    // A new value after every successful series reply: the view makes a new chart for it.
    quint64 chartKey = 0;
    int chartRange = 0;
    // The minute's timer while the page is open; tests may shorten its interval.
    QPointer<QTimer> refreshTimer;

Q_SIGNALS:
    // Something the view shows changed.
    void changed();

private:
    void rebuild() { Q_EMIT changed(); }

    // One generation per kind of request: a reply that does not answer the newest request of its
    // kind is dropped, so an earlier site's or range's data never lands over newer data.
    LoadGeneration m_homeLoads;
    LoadGeneration m_chartLoads;
    int m_pending = 0;
};
