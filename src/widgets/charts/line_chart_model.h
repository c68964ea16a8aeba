#pragma once

// The time-series chart's arithmetic, free of painting: reading the series of a chart reply, the
// axis labels, the pick by pointer x, the dot colours and the tooltip texts.

#include <QColor>
#include <QHash>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include "net/json_instance.h"

#include <optional>

// One series of a reply: times in milliseconds since the epoch and values, by index.
class LinePoints
{
public:
    // Reads a JSON array of [time, value] points. A point whose time is not a whole number, or
    // whose value (a number or a text holding one) is not a finite number, is left out; anything
    // other than an array reads as no points.
    static LinePoints read(const nlohmann::ordered_json &series);

    qsizetype size() const { return m_times.size(); }
    bool isEmpty() const { return m_times.isEmpty(); }
    qint64 time(qsizetype index) const { return m_times[index]; }
    double value(qsizetype index) const { return m_values[index]; }
    const QList<double> &values() const { return m_values; }
    // The value of the first point with that time.
    std::optional<double> valueAtTime(qint64 time) const;
    // The value of the first point with that time, looked for at the hinted index first.
    std::optional<double> valueAtTime(qint64 time, qsizetype hint) const;

private:
    void append(qint64 time, double value);
    void finish();

    QList<qint64> m_times;
    QList<double> m_values;
    // Rising times (the usual case) are found by halving; any other order through firstIndex.
    bool m_rising = true;
    QHash<qint64, qsizetype> m_firstIndex;
};

// One drawn line: its series, colour and the localisation key of its tooltip label.
struct LineSeriesStyle
{
    const char *member; // "local", "pool", "outside", "power_price"
    const char *labelKey;
    QRgb color;
};

// The lines of each form, in drawing order.
const QList<LineSeriesStyle> &lineSeriesStyles(bool isHashrate);

struct AxisLabel
{
    double value = 0; // position on the axis
    QString text;     // empty: the place keeps no text
};

// A picked point of one line.
struct PickedPoint
{
    int line = 0; // position in drawing order
    qsizetype index = 0;
    double value = 0;
};

struct TooltipEntry
{
    QString dateLine; // with its line breaks; empty for all but the first line's entry
    QColor dateColor;
    QColor bulletColor;
    QString label; // with "："
    QString value;
    QString unit;
};

namespace LineChartModel {

constexpr double leftReserve = 52;
constexpr double rightReserve = 52; // power form only
constexpr double bottomReserve = 40;
constexpr double pickRadius = 5;
constexpr double labelSpacing = 40; // px of axis per label, about

// A step between labels that reads well (1, 2, 2.5 or 5 times a power of ten), about one per
// labelSpacing px of an axis of that length; 0 when the span is empty or not finite.
double niceInterval(double span, double axisPixels);
// The label places strictly between low and high (the ends never get one), from the bottom up.
QList<double> labelPlaces(double low, double high, double interval);

// The left-hand labels, one decimal each. A label that reads as the last label shown (lastLeftLabel)
// is left blank, unless that was 0; each label shown becomes the last label shown.
QList<AxisLabel> leftLabels(const QList<double> &places, double &lastLeftLabel);
// The right-hand texts of the power form at the same places: a cycle of rightLabelCount fractions
// of the reference price, 5 per cycle in a window of 876 px or more, else 2.
QList<AxisLabel> rightLabels(const QList<double> &places, double maxPrice, double windowHeight);
int rightLabelCount(double windowHeight);

// "HH:mm" of local time, or month/day without leading zeros ("5/5") for ranges of days.
QString bottomText(qint64 msecs, bool dayLabels);
// The bottom labels over indexes 0 to lastIndex: the first index always, the last never, the ones
// between at whole-number steps; an index beyond the first line has none.
QList<AxisLabel> bottomLabels(const LinePoints &local, qsizetype lastIndex, double plotWidth, bool dayLabels);
// "2024-5-5 16:00", or "2024-5-5 " in day ranges; the line breaks are added by the tooltip.
QString dateLine(qint64 msecs, bool dayLabels);

// On each line, the point nearest to the pointer horizontally, if within pickRadius px. The lines
// share the x axis, index i standing at x = i over 0 … lastIndex across plotRect.
QList<PickedPoint> pick(const QList<const LinePoints *> &lines, double pointerX, const QRectF &plotRect,
                        qsizetype lastIndex);
double xForIndex(double index, const QRectF &plotRect, qsizetype lastIndex);
// The dot colour of a picked point: that of the first line whose value at the index is the point's.
QColor dotColor(const QList<const LinePoints *> &lines, const QList<LineSeriesStyle> &styles, const PickedPoint &point);
// The tooltip entries of picked points, in line order, valued at the first line's time at the
// first pick's index; none when that index is beyond the first line.
QList<TooltipEntry> tooltipEntries(const QList<const LinePoints *> &lines, const QList<LineSeriesStyle> &styles,
                                   const QList<PickedPoint> &picked, bool isHashrate, bool dayLabels,
                                   const QString &unit);

// What the pointer at one x shows: the picks, their dot colours and the tooltip entries.
struct PointerInfo
{
    QList<PickedPoint> picked;
    QList<QColor> dotColors; // one per pick
    QList<TooltipEntry> entries;
};
PointerInfo pointerInfo(const QList<const LinePoints *> &lines, bool isHashrate, bool dayLabels, const QString &unit,
                        double pointerX, const QRectF &plotRect, qsizetype lastIndex);

// The screen height of a value on an axis from low to high (low < high) across plotRect.
double yForValue(double value, const QRectF &plotRect, double low, double high);
// A line's points on the screen, built in one pass. Where points outnumber pixel columns, a column
// keeps its first, lowest, highest and last point (only lowest and highest, in their order, when
// extremesOnly), which draws the same line at a cost that follows the width, not the points.
QPolygonF linePolygon(const LinePoints &points, const QRectF &plotRect, qsizetype lastIndex, double low, double high,
                      bool extremesOnly = false);

} // namespace LineChartModel
