/*
 * Reads chart series from JSON into LinePoints and does the chart's arithmetic as plain functions.
 * read keeps only points that pass wholeTime and finiteValue; append notes whether times rise
 * strictly; finish builds a first-index hash only when they do not; valueAtTime then searches by
 * halving or through the hash. pointerInfo chains pick, dotColor and tooltipEntries, and
 * linePolygon places points through xForIndex and yForValue.
 */
#include "charts/line_chart_model.h"

#include "app/app_string.h"
#include "app/localization.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Beyond this a time names no date the chart could show (the range JavaScript dates cover).
constexpr double timeLimit = 8.64e15;

// Accepts an unsigned, signed or floating number that is whole and within ±timeLimit; 1.5 or a
// text is refused.
std::optional<qint64> wholeTime(const nlohmann::ordered_json &time)
{
    if (time.is_number_unsigned()) {
        const auto t = time.get<std::uint64_t>();
        return t <= std::uint64_t(timeLimit) ? std::optional<qint64>(qint64(t)) : std::nullopt;
    }
    if (time.is_number_integer()) {
        const auto t = time.get<std::int64_t>();
        // Compared as a double so that the most negative int64 needs no integer negation, which
        // would overflow.
        return std::abs(double(t)) <= timeLimit ? std::optional<qint64>(t) : std::nullopt;
    }
    if (time.is_number_float()) {
        const double t = time.get<double>();
        // The finite check comes before the cast, since converting an infinity or NaN to an
        // integer is undefined.
        if (std::isfinite(t) && std::trunc(t) == t && std::abs(t) <= timeLimit)
            return qint64(t);
    }
    return std::nullopt;
}

// Numbers are taken as doubles; texts are trimmed and parsed, e.g. " +12.5 " gives 12.5, while
// "12abc", "+-3" or a blank text give nothing.
std::optional<double> finiteValue(const nlohmann::ordered_json &value)
{
    double v = 0;
    if (value.is_number()) {
        v = value.get<double>();
    } else if (value.is_string()) {
        // A decimal number with optional blanks around it and an optional plus sign.
        const std::string &text = value.get_ref<const std::string &>();
        const char *begin = text.data();
        const char *end = begin + text.size();
        // Cast to unsigned char because isspace on a negative char is undefined.
        while (begin != end && std::isspace(uchar(*begin)))
            ++begin;
        while (end != begin && std::isspace(uchar(end[-1])))
            --end;
        if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
            ++begin;
        const auto [stop, error] = std::from_chars(begin, end, v);
        if (begin == end || error != std::errc() || stop != end)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // from_chars can read "inf" or "nan"; those, and infinite numbers, are refused here.
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

LinePoints LinePoints::read(const nlohmann::ordered_json &series)
{
    LinePoints points;
    if (!series.is_array())
        return points;
    points.m_times.reserve(qsizetype(series.size()));
    points.m_values.reserve(qsizetype(series.size()));
    for (const auto &point : series) {
        // Elements after the second are ignored.
        if (!point.is_array() || point.size() < 2)
            continue;
        const auto time = wholeTime(point[0]);
        const auto value = finiteValue(point[1]);
        if (time && value)
            points.append(*time, *value);
    }
    // Must follow the last append: a series that does not rise is found only through the hash
    // built here.
    points.finish();
    return points;
}

void LinePoints::append(qint64 time, double value)
{
    // Rising means strictly increasing; times 1, 2, 2 clear it, and once cleared it stays so.
    if (m_rising && !m_times.isEmpty() && time <= m_times.constLast())
        m_rising = false;
    m_times.append(time);
    m_values.append(value);
}

void LinePoints::finish()
{
    if (m_rising)
        return;
    // Walking backwards, the first point of a time is the one whose index stays.
    m_firstIndex.reserve(m_times.size());
    // Later inserts overwrite, so the lowest index wins, e.g. times 5, 3, 5 map 5 to index 0.
    for (qsizetype i = m_times.size() - 1; i >= 0; --i)
        m_firstIndex.insert(m_times[i], i);
}

std::optional<double> LinePoints::valueAtTime(qint64 time) const
{
    if (m_rising) {
        // Valid only for sorted times; strictly rising leaves at most one match.
        const auto it = std::lower_bound(m_times.cbegin(), m_times.cend(), time);
        if (it == m_times.cend() || *it != time)
            return std::nullopt;
        return m_values[it - m_times.cbegin()];
    }
    const auto it = m_firstIndex.constFind(time);
    return it == m_firstIndex.cend() ? std::nullopt : std::optional<double>(m_values[*it]);
}

std::optional<double> LinePoints::valueAtTime(qint64 time, qsizetype hint) const
{
    // With rising times a time occurs once, so a hit at the hint is the first one.
    if (m_rising && hint >= 0 && hint < m_times.size() && m_times[hint] == time)
        return m_values[hint];
    // Used when the hint misses or the times do not rise.
    return valueAtTime(time);
}

const QList<LineSeriesStyle> &lineSeriesStyles(bool isHashrate)
{
    static const QList<LineSeriesStyle> hashrate = {
        {"local", "Local_Hashrate", 0xFF1D93FF},
        {"pool", "Pools_Hashrate", 0xFF69B784},
    };
    static const QList<LineSeriesStyle> power = {
        {"local", "Power_plant_supply", 0xFF69B784},
        {"outside", "Site_electricity_usage", 0xFF1D93FF},
        {"power_price", "Electricity_unit_price", 0xFFFD6A5E},
    };
    return isHashrate ? hashrate : power;
}

namespace LineChartModel {

double niceInterval(double span, double axisPixels)
{
    // The negated test also refuses NaN.
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    const double count = qMax(1.0, std::floor(axisPixels / labelSpacing));
    const double raw = span / count;
    // E.g. span 37 over 400 px: 10 labels, raw 3.7, magnitude 1; 1, 2 and 2.5 are too small, so 5.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 2.5, 5.0}) {
        // The tolerance lets a raw step that is already a nice value, slightly off after log10 and
        // pow, keep that factor.
        if (factor * magnitude >= raw * (1 - 1e-9))
            return factor * magnitude;
    }
    // Reached when raw exceeds five times its magnitude, e.g. 7 becomes 10.
    return 10 * magnitude;
}

QList<double> labelPlaces(double low, double high, double interval)
{
    QList<double> places;
    if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(low) || !std::isfinite(high))
        return places;
    const double margin = interval * 1e-9;
    // A hundred places is far more than any axis shows; the bound keeps huge values from looping.
    for (double k = std::floor(low / interval); places.size() < 100; k += 1) {
        const double place = k * interval;
        // E.g. low 0, high 10, interval 2.5: 0 is skipped as the low end, 10 stops the loop,
        // leaving 2.5, 5 and 7.5.
        if (place >= high - margin)
            break;
        if (place > low + margin)
            places << place;
    }
    return places;
}

QList<AxisLabel> leftLabels(const QList<double> &places, double &lastLeftLabel)
{
    QList<AxisLabel> labels;
    labels.reserve(places.size());
    for (double place : places) {
        const QString text = oneDecimal(place);
        // Two places that round alike show one text, e.g. 0.01 gives "0.0" and a following 0.02 is
        // blank; the reference carries this across calls.
        if (lastLeftLabel != 0 && text == oneDecimal(lastLeftLabel)) {
            labels << AxisLabel{place, QString()};
            continue;
        }
        lastLeftLabel = place;
        labels << AxisLabel{place, text};
    }
    return labels;
}

int rightLabelCount(double windowHeight)
{
    return windowHeight >= 876 ? 5 : 2;
}

QList<AxisLabel> rightLabels(const QList<double> &places, double maxPrice, double windowHeight)
{
    const int count = rightLabelCount(windowHeight);
    int index = 0;
    QList<AxisLabel> labels;
    labels.reserve(places.size());
    for (double place : places) {
        // Index runs 1 to count and starts over, e.g. count 2 and maxPrice 10 give 5.0, 10.0, 5.0,
        // 10.0.
        if (index >= count)
            index = 0;
        ++index;
        labels << AxisLabel{place, oneDecimal(maxPrice / count * index)};
    }
    return labels;
}

QString bottomText(qint64 msecs, bool dayLabels)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs);
    return time.toString(dayLabels ? QStringLiteral("M/d") : QStringLiteral("HH:mm"));
}

QList<AxisLabel> bottomLabels(const LinePoints &local, qsizetype lastIndex, double plotWidth, bool dayLabels)
{
    QList<AxisLabel> labels;
    if (lastIndex < 0)
        return labels;
    // Steps are whole indexes, e.g. lastIndex 23 over 200 px gives step 5 and labels at 0, 5, 10,
    // 15 and 20.
    const qsizetype step = qMax<qsizetype>(1, qsizetype(std::ceil(niceInterval(double(lastIndex), plotWidth))));
    // The index == 0 test gives index 0 a label even when lastIndex is 0.
    for (qsizetype index = 0; index == 0 || index < lastIndex; index += step) {
        if (index < local.size())
            labels << AxisLabel{double(index), bottomText(local.time(index), dayLabels)};
    }
    return labels;
}

QString dateLine(qint64 msecs, bool dayLabels)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs);
    return time.toString(QStringLiteral("yyyy-M-d ")) +
           (dayLabels ? QString() : time.toString(QStringLiteral("HH:mm")));
}

double xForIndex(double index, const QRectF &plotRect, qsizetype lastIndex)
{
    // A single point or none stands at the left edge; this also avoids dividing by zero.
    if (lastIndex <= 0)
        return plotRect.left();
    return plotRect.left() + index / double(lastIndex) * plotRect.width();
}

QList<PickedPoint> pick(const QList<const LinePoints *> &lines, double pointerX, const QRectF &plotRect,
                        qsizetype lastIndex)
{
    QList<PickedPoint> picked;
    if (!std::isfinite(pointerX) || !(plotRect.width() > 0))
        return picked;
    // Pointer x mapped back to a fractional index, e.g. left 50, width 200, lastIndex 10, x 130
    // gives 4.
    const double atPointer = lastIndex > 0 ? (pointerX - plotRect.left()) / plotRect.width() * double(lastIndex) : 0;
    for (int line = 0; line < lines.size(); ++line) {
        const LinePoints *points = lines[line];
        if (!points || points->isEmpty())
            continue;
        // Clamped to this line's own last point, so a shorter line offers its end, which the
        // radius test then may refuse.
        const auto index = qsizetype(std::llround(qBound(0.0, atPointer, double(points->size() - 1))));
        if (std::abs(xForIndex(double(index), plotRect, lastIndex) - pointerX) <= pickRadius)
            picked << PickedPoint{line, index, points->value(index)};
    }
    return picked;
}

QColor dotColor(const QList<const LinePoints *> &lines, const QList<LineSeriesStyle> &styles, const PickedPoint &point)
{
    for (int line = 0; line < lines.size() && line < styles.size(); ++line) {
        const LinePoints *points = lines[line];
        // Exact equality: where lines meet at the index, the first of them gives the colour.
        if (points && point.index < points->size() && points->value(point.index) == point.value)
            return QColor::fromRgba(styles[line].color);
    }
    // A line beyond the styles gets a default-constructed style's colour.
    return QColor::fromRgba(styles.value(point.line).color);
}

QList<TooltipEntry> tooltipEntries(const QList<const LinePoints *> &lines, const QList<LineSeriesStyle> &styles,
                                   const QList<PickedPoint> &picked, bool isHashrate, bool dayLabels,
                                   const QString &unit)
{
    QList<TooltipEntry> entries;
    if (picked.isEmpty() || lines.isEmpty() || !lines[0])
        return entries;
    const LinePoints &local = *lines[0];
    const qsizetype index = picked[0].index;
    if (index >= local.size())
        return entries;
    const qint64 time = local.time(index);
    entries.reserve(picked.size());
    for (const PickedPoint &point : picked) {
        if (point.line < 0 || point.line >= lines.size() || point.line >= styles.size() || !lines[point.line])
            continue;
        const LineSeriesStyle &style = styles[point.line];
        TooltipEntry entry;
        if (point.line == 0) {
            entry.dateLine = dateLine(time, dayLabels) + (isHashrate ? QStringLiteral("\n\n") : QStringLiteral("\n"));
            entry.dateColor = QColor::fromRgba(isHashrate ? 0xFF999999 : 0xFF666666);
        }
        entry.bulletColor = QColor::fromRgba(style.color);
        entry.label = lz(QLatin1String(style.labelKey)) + QStringLiteral("：");
        // Looked up by time rather than index, so lines whose points differ still match the date
        // shown; a missing time shows 0.
        entry.value = AppString::getFormattedCurrency(lines[point.line]->valueAtTime(time, index).value_or(0));
        entry.unit = unit;
        entries << entry;
    }
    return entries;
}

PointerInfo pointerInfo(const QList<const LinePoints *> &lines, bool isHashrate, bool dayLabels, const QString &unit,
                        double pointerX, const QRectF &plotRect, qsizetype lastIndex)
{
    PointerInfo info;
    const QList<LineSeriesStyle> &styles = lineSeriesStyles(isHashrate);
    info.picked = pick(lines, pointerX, plotRect, lastIndex);
    info.dotColors.reserve(info.picked.size());
    for (const PickedPoint &point : info.picked)
        info.dotColors << dotColor(lines, styles, point);
    info.entries = tooltipEntries(lines, styles, info.picked, isHashrate, dayLabels, unit);
    return info;
}

double yForValue(double value, const QRectF &plotRect, double low, double high)
{
    // Halves keep the difference finite for values near the ends of the double range.
    const double span = high / 2 - low / 2;
    // A span that is not positive, including NaN, puts every value at mid-height; low 0, high 100,
    // value 25 give share 0.25.
    const double share = span > 0 ? (value / 2 - low / 2) / span : 0.5;
    // Screen y grows downward, so share 1 is the top edge.
    return plotRect.bottom() - share * plotRect.height();
}

QPolygonF linePolygon(const LinePoints &points, const QRectF &plotRect, qsizetype lastIndex, double low, double high,
                      bool extremesOnly)
{
    QPolygonF polygon;
    const qsizetype count = points.size();
    const auto at = [&](qsizetype i) {
        return QPointF(xForIndex(double(i), plotRect, lastIndex), yForValue(points.value(i), plotRect, low, high));
    };
    // Up to two points per pixel column are kept as they are.
    if (count <= 2 * qMax(1.0, plotRect.width())) {
        polygon.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            polygon << at(i);
        return polygon;
    }
    polygon.reserve(qsizetype(4 * plotRect.width()) + 8);
    qsizetype first = 0;
    qsizetype lowest = 0;
    qsizetype highest = 0;
    double column = std::floor(at(0).x());
    // Per pixel column only its first, lowest, highest and last point show in a thin line.
    const auto flush = [&](qsizetype last) {
        // The smaller index first keeps lowest and highest in the order they occur.
        const qsizetype order[4] = {first, qMin(lowest, highest), qMax(lowest, highest), last};
        qsizetype previous = -1;
        for (int k = extremesOnly ? 1 : 0; k < (extremesOnly ? 3 : 4); ++k) {
            // A point that is both first and lowest, say, is added once.
            if (order[k] != previous)
                polygon << at(order[k]);
            previous = order[k];
        }
    };
    for (qsizetype i = 1; i < count; ++i) {
        const double x = std::floor(xForIndex(double(i), plotRect, lastIndex));
        // A new column flushes the previous one, ending at i - 1.
        if (x != column) {
            flush(i - 1);
            column = x;
            first = lowest = highest = i;
            continue;
        }
        if (points.value(i) < points.value(lowest))
            lowest = i;
        if (points.value(i) > points.value(highest))
            highest = i;
    }
    // The last column is never flushed inside the loop.
    flush(count - 1);
    return polygon;
}

} // namespace LineChartModel
