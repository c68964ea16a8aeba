/*
 * Holds one chart's series and lays the chart out. The state keeps the JSON map until a deferred
 * reload finds a JSON object in the data file. It then calls buildSeries, which reads the lines,
 * the reference price, the last index and the value range, and drops the map. The file's content
 * only decides whether that build happens. The seriesBuilt signal makes the chart rebuild: it sets
 * its height to a share of the window's, stretches the plot over itself, and places its left and
 * bottom edge lines.
 */
#include "charts/line_chart_sample12.h"

#include "charts/line_chart_plot.h"
#include "widgets/separator_widget.h"
#include "widgets/vertical_dashed_line.h"

#include <QEvent>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

QString &dataFileOverride()
{
    // A function-local static shared by every state; empty means the default file.
    static QString path;
    return path;
}

// Whether the text is one JSON object. Checked without building the value, so a hostile file
// costs no memory.
bool holdsJsonObject(const QByteArray &text)
{
    const auto first = std::find_if(text.cbegin(), text.cend(), [](char c) { return !std::isspace(uchar(c)); });
    // The first non-space byte must be '{'; accept then checks the whole text without building a
    // value.
    return first != text.cend() && *first == '{' && nlohmann::ordered_json::accept(text.cbegin(), text.cend());
}

constexpr QRgb edgeColor = 0x33000000;
constexpr int edgeLeft = 50;
constexpr int edgeBottom = 38;

} // namespace

void LineChartSample12State::setDataFilePath(const QString &path)
{
    dataFileOverride() = path;
}

QString LineChartSample12State::dataFilePath()
{
    return dataFileOverride().isEmpty() ? defaultDataFile : dataFileOverride();
}

LineChartSample12State::LineChartSample12State(nlohmann::ordered_json seriesMap, bool isDay, bool isHashrate,
                                               QObject *parent)
    : QObject(parent), m_seriesMap(std::move(seriesMap)), m_isDay(isDay), m_isHashrate(isHashrate)
{
    if (m_seriesMap.is_object()) {
        const auto unit = m_seriesMap.find("unit");
        if (unit != m_seriesMap.end() && unit->is_string())
            m_unit = QString::fromStdString(unit->get<std::string>());
    }
}

QList<const LinePoints *> LineChartSample12State::lines() const
{
    if (m_isHashrate)
        return {&localPoints, &otherPoints};
    return {&localPoints, &otherPoints, &pricePoints};
}

void LineChartSample12State::_reloadData()
{
    // With this as the context object, the queued call is dropped if the state is destroyed first.
    QTimer::singleShot(0, this, [this] {
        QFile file(dataFilePath());
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // dayLabels is set even when the file is missing or invalid.
        dayLabels = m_isDay;
        // Without a JSON object nothing is built and seriesBuilt is never emitted.
        if (!holdsJsonObject(text))
            return;
        buildSeries();
        Q_EMIT seriesBuilt();
    });
}

void LineChartSample12State::buildSeries()
{
    if (m_built)
        return;
    m_built = true;
    const auto member = [this](const char *key) {
        // A missing key hands read a static null value.
        static const nlohmann::ordered_json none;
        if (!m_seriesMap.is_object())
            return LinePoints();
        const auto it = m_seriesMap.find(key);
        return LinePoints::read(it == m_seriesMap.end() ? none : *it);
    };
    const QList<LineSeriesStyle> &styles = lineSeriesStyles(m_isHashrate);
    localPoints = member(styles[0].member);
    otherPoints = member(styles[1].member);
    if (!m_isHashrate) {
        pricePoints = member(styles[2].member);
        // The reference price leaves out the first point; it starts at 0, so negative prices give 0.
        maxPrice = 0;
        for (qsizetype i = 1; i < pricePoints.size(); ++i)
            maxPrice = qMax(maxPrice, pricePoints.value(i));
    }
    // The map is released once read, so later calls have nothing to read even without the m_built
    // guard.
    m_seriesMap = nullptr;

    double low = 0;
    double high = 0;
    bool any = false;
    for (const LinePoints *line : lines()) {
        if (line->isEmpty())
            continue;
        const auto [min, max] = std::minmax_element(line->values().cbegin(), line->values().cend());
        low = any ? qMin(low, *min) : *min;
        high = any ? qMax(high, *max) : *max;
        any = true;
        // The last index of the longest line: lengths 10 and 12 give 11.
        m_lastIndex = qMax(m_lastIndex, line->size() - 1);
    }
    if (any) {
        // A flat chart still needs a span to place its line in the middle.
        if (high == low) {
            // All values 50 give a spread of 5 (45..55); all values 0 give 1 (-1..1).
            const double spread = qMax(1.0, std::abs(low) * 0.1);
            low -= spread;
            high += spread;
        }
        m_range = std::make_pair(low, high);
    }
}

LineChartSample12::LineChartSample12(nlohmann::ordered_json seriesMap, bool isDay, bool isHashrate, bool isChinese,
                                     QWidget *parent)
    : QWidget(parent), m_state(new LineChartSample12State(std::move(seriesMap), isDay, isHashrate, this)),
      m_plot(new LineChartPlot(m_state, isChinese, this)),
      m_bottomEdge(new SeparatorWidget(5, 1, QColor::fromRgba(edgeColor), this))
{
    setObjectName(QStringLiteral("lineChartSample12"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bottomEdge->setObjectName(QStringLiteral("lineChartBottomEdge"));
    // Lets mouse events through to the plot beneath the edge.
    m_bottomEdge->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_state, &LineChartSample12State::seriesBuilt, this, &LineChartSample12::rebuild);
    // The reload runs a loop turn later. The rebuild right after lays out an unbuilt chart, and
    // seriesBuilt triggers the second rebuild.
    m_state->_reloadData();
    rebuild();
}

double LineChartSample12::windowHeight() const
{
    const QWidget *top = window();
    // Without a separate top-level window, a height of 720 is assumed.
    return top && top != this ? top->height() : 720;
}

void LineChartSample12::rebuild()
{
    // Setting the height of a shown chart resizes it at once, which asks for this build again.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    // A window 800 px high gives 800*0.29-50 = 182 px, clamped at 0.
    setFixedHeight(qMax(0, int(windowHeight() * 0.29 - 50)));
    m_rebuilding = false;
    // The plot covers the whole chart and gets the window height for its right-hand labels.
    m_plot->setGeometry(rect());
    m_plot->rebuild(windowHeight());
    placeEdges();
}

void LineChartSample12::placeEdges()
{
    // The left edge runs from the top down to edgeBottom above the chart's bottom.
    const int lineHeight = qMax(0, height() - edgeBottom);
    // The dashed line takes its height at construction, so it is replaced whenever the height
    // changes.
    if (!m_leftEdge || m_leftEdge->lineHeight() != lineHeight) {
        delete m_leftEdge;
        m_leftEdge = new VerticalDashedLine(lineHeight, 1, 5, 10, QColor::fromRgba(edgeColor), this);
        m_leftEdge->setObjectName(QStringLiteral("lineChartLeftEdge"));
        m_leftEdge->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_leftEdge->show();
    }
    m_leftEdge->move(edgeLeft, height() - edgeBottom - lineHeight);
    m_bottomEdge->setGeometry(edgeLeft, height() - edgeBottom - m_bottomEdge->height(), qMax(0, width() - edgeLeft),
                              m_bottomEdge->height());
}

void LineChartSample12::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void LineChartSample12::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // From the first show, resizes of the window trigger rebuild as well.
    m_windowWatch.follow(this);
    rebuild();
}
