#pragma once

#include "charts/line_chart_model.h"
#include "utils/window_watch.h"

#include <QObject>
#include <QWidget>

#include "net/json_instance.h"

class LineChartPlot;
class SeparatorWidget;
class VerticalDashedLine;

// The series of one chart reply and what outlives a build: read once, one loop turn after the
// chart is made, and only after the data file was found to hold a JSON object.
class LineChartSample12State : public QObject
{
    Q_OBJECT

public:
    static inline const QString defaultDataFile = QStringLiteral(":/assets/data/btc_last_year_price.json");
    // Where the data file is read from; an empty path restores the default. For tests.
    static void setDataFilePath(const QString &path);
    static QString dataFilePath();

    LineChartSample12State(nlohmann::ordered_json seriesMap, bool isDay, bool isHashrate, QObject *parent = nullptr);

    LinePoints localPoints;
    LinePoints otherPoints; // "pool" or "outside"
    LinePoints pricePoints; // power form only
    bool dayLabels = true;
    double maxPrice = 0;
    double lastLeftLabel = 0;

    bool isHashrate() const { return m_isHashrate; }
    bool isBuilt() const { return m_built; }
    // The unit text shown behind every tooltip value.
    QString unit() const { return m_unit; }
    // The lines in drawing order, empty ones included so positions match lineSeriesStyles.
    QList<const LinePoints *> lines() const;
    // The last index of the longest line; -1 when no line has points.
    qsizetype lastIndex() const { return m_lastIndex; }
    // The lowest and highest value of all lines, spread apart when equal; nothing without points.
    std::optional<std::pair<double, double>> valueRange() const { return m_range; }

    // Reads the data file one loop turn later, then builds the series; a state dropped meanwhile
    // builds nothing.
    void _reloadData();
    // Reads the series out of the map, once.
    void buildSeries();

Q_SIGNALS:
    void seriesBuilt();

private:
    nlohmann::ordered_json m_seriesMap;
    bool m_isDay;
    bool m_isHashrate;
    bool m_built = false;
    QString m_unit;
    qsizetype m_lastIndex = -1;
    std::optional<std::pair<double, double>> m_range;
};

// The time-series chart of the dashboard (hashrate form: "local" and "pool") and of the power page
// (power form: "local", "outside" and "power_price" with right-hand price texts). Made anew for every
// reply; shows all points over its width, with no pan and no zoom. Its height follows the window's.
class LineChartSample12 : public QWidget
{
    Q_OBJECT

public:
    LineChartSample12(nlohmann::ordered_json seriesMap, bool isDay, bool isHashrate, bool isChinese,
                      QWidget *parent = nullptr);

    LineChartSample12State *state() const { return m_state; }
    LineChartPlot *plot() const { return m_plot; }

    // Lays the chart out again for the current window size.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    double windowHeight() const;
    void placeEdges();

    LineChartSample12State *m_state;
    LineChartPlot *m_plot;
    SeparatorWidget *m_bottomEdge;
    VerticalDashedLine *m_leftEdge = nullptr;
    bool m_rebuilding = false;
    // The chart is as high as a share of the window.
    WindowWatch m_windowWatch{QEvent::Resize, [this] { rebuild(); }};
};
