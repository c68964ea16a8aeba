/*
 * Paints the time-series chart widget from the series held by a shared LineChartSample12State.
 * rebuild turns the state's value range and lines into axis labels and one polygon per line, then
 * marks the cache dirty. The next paint renders lines and labels into a pixmap at device pixels,
 * and paintPointer then draws the dashed indicators, the dots and the tooltip on top of it on
 * every paint. Mouse movement asks LineChartModel for the picked points and tooltip entries. One
 * QTextDocument layout sizes the tooltip box, draws its text and yields its lines, and the plain
 * text also becomes the accessible description.
 */
#include "charts/line_chart_plot.h"

#include "app/localization.h"
#include "charts/line_chart_sample12.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr QRgb axisTextColor = 0xFF999999;
// Gap in pixels between the plot's edge and the axis texts beside or below it.
constexpr double axisTextGap = 8;
// Padding inside the tooltip box on the left and right; tooltipPadY pads the top and bottom.
constexpr double tooltipPadX = 16;
constexpr double tooltipPadY = 8;
// Distance between the highest picked point and the tooltip, above it or beside it.
constexpr double tooltipLift = 16;

// Returns a copy of the base font with its size given in pixels, so the widget's own font is left
// unchanged.
QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The alpha replaces the colour's own: withAlpha(0xFF1D93FF, 0.1) gives the same blue at 10%
// opacity.
QColor withAlpha(QRgb rgb, double alpha)
{
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

// U+2060 has no width and forbids a line break where it stands.
constexpr QChar wordJoiner(0x2060);

// The text with a word joiner between its characters, so no line ends inside it.
QString unbreakable(const QString &text)
{
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A joiner is never put before a low surrogate, so a surrogate pair stays whole; "ab"
        // becomes three characters: a, joiner, b.
        if (i > 0 && !text[i].isLowSurrogate())
            joined += wordJoiner;
        joined += text[i];
    }
    return joined;
}

// The tooltip text, built span by span: the unit comes from the back end and is never read as markup.
// A value and its unit stay on one line ("1,234.50PH/" over "s" reads wrong); a line may end only
// before the value.
void fillTooltip(QTextDocument &document, const QFont &base, const QList<TooltipEntry> &entries)
{
    QTextCursor cursor(&document);
    QTextCharFormat format;
    const auto span = [&](const QString &text, int pixels, QFont::Weight weight, const QColor &color) {
        format.setFont(pixelFont(base, pixels, weight));
        format.setForeground(color);
        cursor.insertText(text, format);
    };
    // Each entry after the first opens a new block, so every entry starts on its own line.
    for (int i = 0; i < entries.size(); ++i) {
        const TooltipEntry &entry = entries[i];
        if (i > 0)
            cursor.insertBlock();
        if (!entry.dateLine.isEmpty())
            span(entry.dateLine, 12, QFont::Normal, entry.dateColor);
        // The bullet is a smaller bold span in the series' colour, followed by a space.
        span(QStringLiteral("● "), 10, QFont::Bold, entry.bulletColor);
        span(entry.label, 12, QFont::Normal, QColor::fromRgba(0xFF333333));
        span(unbreakable(entry.value), 12, QFont::Bold, QColor::fromRgba(0xFF333333));
        // The joiner is added only when both value and unit have text, gluing the last digit to
        // the first unit character; with either one empty, nothing is glued.
        if (!entry.unit.isEmpty() && !entry.value.isEmpty())
            span(QString(wordJoiner), 12, QFont::Bold, QColor::fromRgba(0xFF333333));
        // The unit is light and in the axis grey, so it reads apart from the bold value.
        span(unbreakable(entry.unit), 12, QFont::Light, QColor::fromRgba(axisTextColor));
    }
}

// A box blur over premultiplied pixels, across and then down.
QImage blurred(const QImage &source, int radius)
{
    // Premultiplied pixels let the channels be averaged without transparent pixels bleeding colour
    // into their neighbours. The result is in this format even when radius is 0.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0)
        return image;
    // Each output pixel is the sum over this many neighbours divided by it; radius 2 gives 5. The
    // divisor stays the same at the edges, where fewer pixels are summed, so edges fade toward
    // transparent.
    const int window = 2 * radius + 1;
    // One scratch line, long enough for a row or a column, is reused by both passes. Copying into
    // it first is needed because each pass writes back into the pixels it reads.
    QList<QRgb> line(qMax(image.width(), image.height()));
    const auto pass = [&](int length, int lines, auto pixel) {
        for (int l = 0; l < lines; ++l) {
            for (int k = 0; k < length; ++k)
                line[k] = *pixel(l, k);
            int a = 0, r = 0, g = 0, b = 0;
            const auto add = [&](int k, int sign) {
                if (k < 0 || k >= length)
                    return;
                const QRgb p = line[k];
                a += sign * qAlpha(p);
                r += sign * qRed(p);
                g += sign * qGreen(p);
                b += sign * qBlue(p);
            };
            // The running sum is primed with positions 0..radius-1. Each step then adds k+radius
            // and drops k-radius-1. With radius 2, k=0 sums 0..2 and k=3 sums 1..5.
            for (int k = 0; k < radius; ++k)
                add(k, 1);
            for (int k = 0; k < length; ++k) {
                add(k + radius, 1);
                add(k - radius - 1, -1);
                *pixel(l, k) = qRgba(r / window, g / window, b / window, a / window);
            }
        }
    };
    // pixel maps (line, position) to an address: the first pass walks rows, the second walks
    // columns of the row-blurred image.
    pass(image.width(), image.height(), [&](int y, int x) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
    pass(image.height(), image.width(), [&](int x, int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
    return image;
}

} // namespace

LineChartPlot::LineChartPlot(LineChartSample12State *state, bool isChinese, QWidget *parent)
    : QWidget(parent), m_state(state), m_isChinese(isChinese)
{
    setObjectName(QStringLiteral("lineChartPlot"));
    // Tracking delivers move events without a pressed button, so the tooltip follows the hovering
    // pointer.
    setMouseTracking(true);
    // The accessible name joins the localized series labels. It is rerun on every language change,
    // so it stays in the current language.
    const auto name = [this] {
        QStringList names;
        for (const LineSeriesStyle &style : lineSeriesStyles(m_state->isHashrate()))
            names << lz(QLatin1String(style.labelKey));
        setAccessibleName(names.join(QStringLiteral(", ")));
    };
    name();
    connect(&Localization::instance(), &Localization::languageChanged, this, name);
}

bool LineChartPlot::isPriceLine(int line) const
{
    // True only for index 2 in the power form, the price series.
    return !m_state->isHashrate() && line == 2;
}

QRectF LineChartPlot::plotRect() const
{
    // The right reserve, which holds the price texts, applies only in the power form. Both sizes
    // are clamped at 0, so a tiny widget gives an empty plot rather than a negative one.
    const double right = m_state->isHashrate() ? 0 : LineChartModel::rightReserve;
    return QRectF(LineChartModel::leftReserve, 0, qMax(0.0, width() - LineChartModel::leftReserve - right),
                  qMax(0.0, height() - LineChartModel::bottomReserve));
}

void LineChartPlot::rebuild(double windowHeight)
{
    m_windowHeight = windowHeight;
    // Everything is cleared first, so an unbuilt state or one without points paints an empty plot.
    m_left.clear();
    m_right.clear();
    m_bottom.clear();
    m_polygons.clear();
    const auto range = m_state->valueRange();
    if (m_state->isBuilt() && range) {
        const QRectF plot = plotRect();
        const auto [low, high] = *range;
        // niceInterval chooses a label step from the value span and the plot height; labelPlaces
        // lists the values from low to high at that step.
        const QList<double> places =
            LineChartModel::labelPlaces(low, high, LineChartModel::niceInterval(high - low, plot.height()));
        m_left = LineChartModel::leftLabels(places, m_state->lastLeftLabel);
        if (!m_state->isHashrate())
            m_right = LineChartModel::rightLabels(places, m_state->maxPrice, windowHeight);
        m_bottom =
            LineChartModel::bottomLabels(m_state->localPoints, m_state->lastIndex(), plot.width(), m_state->dayLabels);
        const QList<const LinePoints *> lines = m_state->lines();
        // One polygon per entry of lines(), empty lines included, so index i matches style i and
        // isPriceLine(i).
        for (int i = 0; i < lines.size(); ++i)
            m_polygons << LineChartModel::linePolygon(*lines[i], plot, m_state->lastIndex(), low, high, isPriceLine(i));
    }
    // The pointer is dropped because its positions refer to the old geometry.
    m_pointer = {};
    setAccessibleDescription(QString());
    // The cache is not repainted here; the next paintEvent redraws it.
    m_cacheDirty = true;
    update();
}

void LineChartPlot::refreshCache()
{
    m_cacheDirty = false;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 400x200 widget at ratio 2 gives an 800x400 pixmap, which the ratio
    // then maps back to 400x200 logical units.
    m_cache = QPixmap((QSizeF(size()) * ratio).toSize());
    m_cache.setDevicePixelRatio(ratio);
    m_cache.fill(Qt::transparent);
    // An empty widget size gives a null pixmap, and nothing is painted on it.
    if (m_cache.isNull())
        return;
    QPainter painter(&m_cache);
    paintLines(painter);
}

void LineChartPlot::paintLines(QPainter &painter) const
{
    if (m_polygons.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const QList<LineSeriesStyle> &styles = lineSeriesStyles(m_state->isHashrate());

    // Closes a line down to the plot's bottom edge below its last and first points, giving the
    // fill area under it.
    const auto area = [&](const QPolygonF &line) {
        QPolygonF polygon = line;
        polygon << QPointF(line.constLast().x(), plot.bottom()) << QPointF(line.constFirst().x(), plot.bottom());
        return polygon;
    };
    // Stops at the shorter of the polygon and style lists.
    for (int i = 0; i < m_polygons.size() && i < styles.size(); ++i) {
        const QPolygonF &line = m_polygons[i];
        if (line.isEmpty())
            continue;
        painter.setPen(Qt::NoPen);
        if (m_state->isHashrate()) {
            const QRgb tint = i == 0 ? 0xFF1D93FF : 0xFF47BE70;
            // Vertical gradient: 10% tint over the upper half, fading to fully clear at the plot's
            // bottom.
            QLinearGradient gradient(0, plot.top(), 0, plot.bottom());
            gradient.setColorAt(0, withAlpha(tint, 0.1));
            gradient.setColorAt(0.5, withAlpha(tint, 0.1));
            gradient.setColorAt(1, withAlpha(tint, 0));
            painter.setBrush(gradient);
            painter.drawPolygon(area(line));
        } else if (i == 2) {
            painter.setBrush(withAlpha(0xFFE72E2E, 0.1));
            painter.drawPolygon(area(line));
        }
        painter.setBrush(Qt::NoBrush);
        const QPen pen(QColor::fromRgba(styles[i].color), isPriceLine(i) ? 2 : 1, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin);
        if (!isPriceLine(i)) {
            painter.setPen(pen);
            painter.drawPolyline(line);
            continue;
        }
        // The price line over its own shadow: drawn once, then blurred as pixels, so the shadow
        // costs the chart's size rather than a wide stroke along every point.
        QImage layer(m_cache.size(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(m_cache.devicePixelRatio());
        layer.fill(Qt::transparent);
        QPainter linePainter(&layer);
        linePainter.setRenderHint(QPainter::Antialiasing);
        linePainter.setPen(pen);
        linePainter.drawPolyline(line);
        linePainter.end();
        // The blur radius is 2 logical pixels in device pixels (4 at ratio 2). The blurred copy is
        // drawn first, and the sharp line over it.
        painter.drawImage(QPointF(0, 0), blurred(layer, qRound(2 * layer.devicePixelRatio())));
        painter.drawImage(QPointF(0, 0), layer);
    }

    const auto range = m_state->valueRange();
    // Axis texts need a value range to place them; without one only the lines are drawn.
    if (!range)
        return;
    painter.setFont(pixelFont(font(), 12));
    painter.setPen(QColor::fromRgba(axisTextColor));
    const QFontMetricsF metrics(painter.font());
    const double textHeight = metrics.height();
    for (const AxisLabel &label : m_left) {
        const double y = LineChartModel::yForValue(label.value, plot, range->first, range->second);
        // Each left text is centred on its value's y and right-aligned into the space left of the
        // plot, ending axisTextGap before the plot.
        painter.drawText(QRectF(0, y - textHeight / 2, plot.left() - axisTextGap, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, label.text);
    }
    for (const AxisLabel &label : m_right) {
        const double y = LineChartModel::yForValue(label.value, plot, range->first, range->second);
        // Right texts start axisTextGap past the plot and may use the rest of the widget's width.
        painter.drawText(
            QRectF(plot.right() + axisTextGap, y - textHeight / 2, width() - plot.right() - axisTextGap, textHeight),
            Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    for (const AxisLabel &label : m_bottom) {
        const double x = LineChartModel::xForIndex(label.value, plot, m_state->lastIndex());
        // The box is the text's advance plus 2 px, centred on the x of the label's index below the
        // plot.
        const double w = metrics.horizontalAdvance(label.text) + 2;
        painter.drawText(QRectF(x - w / 2, plot.bottom() + axisTextGap, w, textHeight), Qt::AlignCenter, label.text);
    }
}

void LineChartPlot::pointAt(double x)
{
    // Before the series are built there is nothing to pick, so the pointer stays as it is.
    if (!m_state->isBuilt())
        return;
    m_pointer = LineChartModel::pointerInfo(m_state->lines(), m_state->isHashrate(), m_state->dayLabels,
                                            m_state->unit(), x, plotRect(), m_state->lastIndex());
    // Assistive technology gets the same entries the tooltip shows.
    setAccessibleDescription(tooltipText());
    update();
}

void LineChartPlot::mouseMoveEvent(QMouseEvent *event)
{
    pointAt(event->position().x());
}

void LineChartPlot::mousePressEvent(QMouseEvent *event)
{
    // A press also picks, so a tap or click shows the tooltip without any movement first.
    pointAt(event->position().x());
}

void LineChartPlot::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Clearing the pointer removes the indicator, the dots, the tooltip and the accessible
    // description.
    m_pointer = {};
    setAccessibleDescription(QString());
    update();
}

QString LineChartPlot::tooltipText() const
{
    QStringList lines;
    for (const TooltipEntry &entry : m_pointer.entries)
        lines << entry.dateLine + QStringLiteral("● ") + entry.label + entry.value + entry.unit;
    return lines.join(QLatin1Char('\n'));
}

void LineChartPlot::layOutTooltip(QTextDocument &document) const
{
    // Margin 0, since the box padding comes from tooltipPadX and tooltipPadY.
    document.setDocumentMargin(0);
    fillTooltip(document, font(), m_pointer.entries);
    // Laid out at the maximum width first, then narrowed to the ideal width rounded up. A short
    // tooltip hugs its text and a long one wraps at 185 px (146 in Chinese). An ideal width of
    // 120.3 gives 121.
    document.setTextWidth(maxTextWidth());
    document.setTextWidth(qMin(maxTextWidth(), std::ceil(document.idealWidth())));
}

QStringList LineChartPlot::tooltipLines() const
{
    QStringList lines;
    if (m_pointer.entries.isEmpty())
        return lines;
    QTextDocument document;
    layOutTooltip(document);
    // Reads each laid-out line of each block. Joiners are stripped so the text matches what shows
    // in the box.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        // The layout is checked for null before its lines are read.
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength()).remove(wordJoiner);
        }
    }
    return lines;
}

QRectF LineChartPlot::tooltipRect() const
{
    const auto range = m_state->valueRange();
    if (m_pointer.entries.isEmpty() || !range)
        return {};
    QTextDocument document;
    layOutTooltip(document);
    // The box is the laid-out text plus the padding on each side.
    const QSizeF box = document.size() + QSizeF(2 * tooltipPadX, 2 * tooltipPadY);

    // Above the highest picked point, kept inside the chart.
    const QRectF plot = plotRect();
    const PickedPoint *highest = nullptr;
    for (const PickedPoint &point : m_pointer.picked)
        if (!highest || point.value > highest->value)
            highest = &point;
    const double x = LineChartModel::xForIndex(double(highest->index), plot, m_state->lastIndex());
    const double y = LineChartModel::yForValue(highest->value, plot, range->first, range->second);
    // Centred on the point's x, with its bottom tooltipLift above the point.
    QRectF rect(x - box.width() / 2, y - tooltipLift - box.height(), box.width(), box.height());
    if (rect.top() < 0) {
        // No room above: beside the indicator, so the box never hides the dots it describes.
        const bool right = x + tooltipLift + box.width() <= width();
        rect.moveLeft(right ? x + tooltipLift : x - tooltipLift - box.width());
        rect.moveTop(y - box.height() / 2);
    }
    // Kept inside the widget; qMax pins a box wider or taller than the widget at 0.
    rect.moveLeft(qBound(0.0, rect.left(), qMax(0.0, width() - rect.width())));
    rect.moveTop(qBound(0.0, rect.top(), qMax(0.0, height() - rect.height())));
    return rect;
}

void LineChartPlot::paintPointer(QPainter &painter) const
{
    const auto range = m_state->valueRange();
    if (m_pointer.picked.isEmpty() || !range)
        return;
    const QRectF plot = plotRect();
    painter.setRenderHint(QPainter::Antialiasing);

    QPen dash(QColor::fromRgba(0x33000000), 2);
    dash.setDashPattern({4, 1}); // 8 px dashes, 2 px gaps, in pen widths
    dash.setCapStyle(Qt::FlatCap);
    // Picked points may share an x, and each x gets only one dashed line.
    QList<double> drawnAt;
    for (const PickedPoint &point : m_pointer.picked) {
        const double x = LineChartModel::xForIndex(double(point.index), plot, m_state->lastIndex());
        if (drawnAt.contains(x))
            continue;
        drawnAt << x;
        painter.setPen(dash);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_pointer.picked.size(); ++i) {
        const PickedPoint &point = m_pointer.picked[i];
        // value(i) gives a default colour when dotColors has fewer entries than picked points.
        painter.setBrush(m_pointer.dotColors.value(i));
        painter.drawEllipse(QPointF(LineChartModel::xForIndex(double(point.index), plot, m_state->lastIndex()),
                                    LineChartModel::yForValue(point.value, plot, range->first, range->second)),
                            3.5, 3.5);
    }

    // The tooltip is painted after the dots, so it covers them where they overlap.
    const QRectF box = tooltipRect();
    if (box.isEmpty())
        return;
    painter.setPen(QPen(QColor::fromRgba(0x33000000), 1));
    painter.setBrush(Qt::white);
    // Inset by half a pixel so the 1 px border falls on whole pixels inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QTextDocument document;
    // Laid out the same way as in tooltipRect, so the text fills the box that was measured, offset
    // by the padding.
    layOutTooltip(document);
    painter.save();
    painter.translate(box.left() + tooltipPadX, box.top() + tooltipPadY);
    document.drawContents(&painter);
    painter.restore();
}

void LineChartPlot::paintEvent(QPaintEvent *)
{
    // The cache is also redrawn when its pixel size no longer matches, as after a resize or a
    // change of device pixel ratio.
    if (m_cacheDirty || m_cache.size() != (QSizeF(size()) * devicePixelRatioF()).toSize())
        refreshCache();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    paintPointer(painter);
}
