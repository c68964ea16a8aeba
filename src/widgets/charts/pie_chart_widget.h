#pragma once

#include "charts/pie_chart_widget_state.h"
#include "models/home_entity.h"
#include "utils/window_watch.h"

#include <QVariantAnimation>
#include <QWidget>

class QVBoxLayout;

// The dashboard's work-mode chart: a ring of the work modes and scan levels, the share and label of
// the pointed (or the largest) slice in its hole, and a legend of one or two columns beside it.
//
// Sizes follow the window the chart stands in (as the dashboard's do); the chart follows that
// window's resizes and language switches by itself. It works on its own copy of the record.
class PieChartWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PieChartWidget(const HomeWorkmod &workmod, QWidget *parent = nullptr);

    const PieChartWidgetState &state() const { return m_state; }
    // The sections as last built, for the window height then read.
    const QList<PieSection> &sections() const { return m_sections; }
    const PieLayout &chartLayout() const { return m_layout; }

    // Recomputes slices and legend and lays the chart out for the current window size.
    void rebuild();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QSizeF windowSize() const;
    void select(int index);
    void rebuildLegend();

    HomeWorkmod m_workmod;
    PieChartWidgetState m_state;
    PieLayout m_layout;
    QList<PieSection> m_sections;
    // The outer radii drawn now; they move towards the sections' radii when the selection changes.
    QList<double> m_drawnOuter;
    QList<double> m_fromOuter;
    QVariantAnimation m_animation;
    QWidget *m_legend = nullptr;
    // What the legend entries were made for; they are made anew only when it changes, not for
    // every pointer move.
    struct LegendShown
    {
        QList<QList<HomeWorkmodScan>> columns;
        double height = 0;
        double leftMargin = 0;
        double topMargin = 0;
        friend bool operator==(const LegendShown &, const LegendShown &) = default;
    };
    LegendShown m_legendShown;
    // The chart is laid out for the window's size.
    WindowWatch m_windowWatch{QEvent::Resize, [this] { rebuild(); }};
};
