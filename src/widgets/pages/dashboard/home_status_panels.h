#pragma once

// The last row of the dashboard: how the site's miners spread over the status buckets, the
// abnormal-status buckets and the inlet and outlet temperature bands. Every part is made once;
// setFigures() changes texts, bar lengths and visibility in place.

#include "models/home_entity.h"
#include "pages/dashboard/home_widgets.h"

#include <QList>

#include <optional>

class SeparatorWidget;
class VerticalDashedLine;

// The window's width and height that every size of the dashboard follows, and the language.
struct HomeMetrics
{
    double W = 1206;
    double H = 720;
    bool isChinese = true;
};

class MinerStatusPanel : public HomePanelBox
{
    Q_OBJECT

public:
    explicit MinerStatusPanel(QWidget *parent);
    // None hides the rows.
    void setFigures(const std::optional<HomeMinerStatus> &status, const HomeMetrics &m);
    void retranslate();

    QList<HomeBar *> bars;
    QList<HomeText *> labels;
    QList<HomeText *> counts;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    std::optional<HomeMinerStatus> m_status;
    HomeMetrics m_metrics;
};

class AbnormalStatusPanel : public HomePanelBox
{
    Q_OBJECT

public:
    explicit AbnormalStatusPanel(QWidget *parent);
    void setFigures(const std::optional<HomeMinerExcept> &except, const HomeMetrics &m);
    void retranslate();

    QList<HomeBar *> bars;
    QList<HomeText *> counts;
    QList<HomeText *> axisLabels; // y5 at the top … y1
    QList<HomeText *> columnLabels;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Right of the value axis, which stands at all times.
    QRect contentRoom() const override;

private:
    void place();
    std::optional<HomeMinerExcept> m_except;
    HomeMetrics m_metrics;
    VerticalDashedLine *m_axis = nullptr;
    SeparatorWidget *m_base = nullptr;
};

class TemperaturePanel : public HomePanelBox
{
    Q_OBJECT

public:
    explicit TemperaturePanel(QWidget *parent);
    // Either band record may be missing: its column then shows no figures.
    void setFigures(const std::optional<HomeTemperatureInletTemp> &inlet,
                    const std::optional<HomeTemperatureOutletTemp> &outlet, const HomeMetrics &m);
    void retranslate();

    HomeText *inletHeader = nullptr;
    HomeText *outletHeader = nullptr;
    QList<HomeBar *> inletBars; // top (≥80°C) to bottom
    QList<HomeText *> inletCounts;
    QList<HomeBar *> outletBars;
    QList<HomeText *> outletCounts;
    QList<HomeText *> bandTexts;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Below the column headers, which stand at all times.
    QRect contentRoom() const override;

private:
    void place();
    std::optional<HomeTemperatureInletTemp> m_inlet;
    std::optional<HomeTemperatureOutletTemp> m_outlet;
    HomeMetrics m_metrics;
};
