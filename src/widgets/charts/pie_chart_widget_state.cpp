/*
 * Turns one work-mode record into what the work-mode chart shows, without painting. initData must
 * run first: it fills the slices (three work modes, then one per scan level) with whole-percent
 * shares and colours, splits them into the two legend lists and finds the largest. The other
 * members read those lists with selectedIndex, which the caller sets; sectionAt hit-tests the
 * sections that showingSections made.
 */
#include "charts/pie_chart_widget_state.h"

#include "app/localization.h"

#include <QtMath>

#include <cmath>

namespace {

const QString zhLevel = QStringLiteral("档");
const QString zhEmpty = QStringLiteral("空");
const QString zhEmptyLevel = QStringLiteral("空档");
const QString enLevel = QStringLiteral("Level");
const QString enEmpty = QStringLiteral("Empty");
const QString enEmptyLevel = QStringLiteral("Empty Level");

bool isEmptyLevel(const QString &label)
{
    return label.contains(zhEmptyLevel) || label.contains(enEmptyLevel);
}

// A share in whole percent, cut rather than rounded so the shares never add up to more than 100.
qint64 shareOf(qint64 count, double total)
{
    // Example: counts 1, 1 and 1 give 33 each, 99 in all.
    return qint64(std::floor(double(count) / total * 100));
}

} // namespace

const QList<QColor> &PieChartWidgetState::palette()
{
    static const QList<QColor> colors = [] {
        const QRgb argb[] = {0xFF47BE70, 0xFF1D93FF, 0xFFBABABA, 0xFF1A6D27, 0xFF7575E8, 0xFFFB9E5F, 0xFFC489E9,
                             0xFF96C6FF, 0xFF82E9F2, 0xFF89C7AD, 0xFFBB8BE3, 0xFF7ABBDC, 0xFFE9A271, 0xFF7575E0,
                             0xFF7CB588, 0xFFDB8483, 0xFFFF4081, 0xFFFFEB3B, 0xFFE91E63, 0xFF9C27B0, 0xFF00BCD4,
                             0xFFFF5722, 0xFF3F51B5, 0xFF64FFDA, 0xFF7C4DFF, 0xFFB2FF59};
        QList<QColor> list;
        for (QRgb c : argb)
            list << QColor::fromRgba(c);
        return list;
    }();
    return colors;
}

QString PieChartWidgetState::levelLabel(QString label)
{
    // A label holding zhLevel loses it and any zhEmpty, so the Chinese empty level comes out
    // empty.
    if (label.contains(zhLevel)) {
        label.remove(zhLevel);
        label.remove(zhEmpty);
    }
    // Example: the English empty level loses its whole name and comes back empty, while "3 Level"
    // becomes "3" and gets the suffix below.
    if (label.contains(enLevel)) {
        if (label.contains(enEmpty))
            label.remove(enEmptyLevel);
        else
            label.remove(QStringLiteral(" Level"));
    }
    return label.isEmpty() ? label : label + lz(QStringLiteral("Level"));
}

void PieChartWidgetState::initData(HomeWorkmod &workmod)
{
    // Everything is reset first, so a second call starts from nothing; with nothing counted the
    // state stays empty and largestIndex stays -1.
    slices.clear();
    leftLegend.clear();
    rightLegend.clear();
    largestIndex = -1;

    // A negative count would make shares and angles run backwards; it counts as none.
    const auto counted = [](qint64 count) { return qMax<qint64>(0, count); };
    double total =
        double(counted(workmod.normal)) + double(counted(workmod.sleep)) + double(counted(workmod.low_power));
    for (const HomeWorkmodScan &scan : workmod.scan)
        total += double(counted(scan.count));
    // Counts are clamped before summing, so total is zero only when nothing was counted, and then
    // no slices are made.
    if (!(total > 0))
        return;

    const QList<QColor> &colors = palette();
    const auto workMode = [&](qint64 count, const char *key, int position) {
        HomeWorkmodScan slice;
        slice.count = counted(count);
        slice.hz = lz(QLatin1String(key));
        slice.per = shareOf(slice.count, total);
        slice.color = colors[position];
        slices << slice;
    };
    workMode(workmod.normal, "Normal", 0);
    workMode(workmod.low_power, "Low_power", 1);
    workMode(workmod.sleep, "Sleep", 2);

    const bool chinese = !Localization::instance().isEnglish();
    // Levels cycle through the colours after the first three: with 26 colours, the level at j = 23
    // takes position 3 again.
    const int levelColours = int(colors.size()) - 3;
    for (qsizetype j = 0; j < workmod.scan.size(); ++j) {
        // The record's own scan entries are rewritten in place before being copied into slices,
        // which is why workmod is not const.
        HomeWorkmodScan &scan = workmod.scan[j];
        scan.count = counted(scan.count);
        scan.per = shareOf(scan.count, total);
        scan.color = colors[3 + int(j % levelColours)];
        scan.hz = levelLabel(scan.hz);
        // A level whose label comes back empty gets the current language's empty-level name and
        // emptyLevelColor instead of a palette colour.
        if (scan.hz.isEmpty()) {
            scan.hz = chinese ? zhEmptyLevel : enEmptyLevel;
            scan.color = QColor::fromRgba(emptyLevelColor);
        }
        slices << scan;
    }

    int ordinary = 0;
    int firstEmpty = -1;
    // The first five non-empty slices, work modes included, go left and the rest right: three
    // modes and four levels give five left and two right.
    for (int i = 0; i < slices.size(); ++i) {
        if (isEmptyLevel(slices[i].hz)) {
            if (firstEmpty < 0)
                firstEmpty = i;
            continue;
        }
        (ordinary < 5 ? leftLegend : rightLegend) << slices[i];
        ++ordinary;
    }
    // Only the first empty level is listed; a second one is drawn in the ring alone.
    if (firstEmpty >= 0)
        rightLegend << slices[firstEmpty];

    // The >= lets a later slice win a tie: with normal 5 and one level 5, the level is the
    // largest.
    for (int i = 0; i < slices.size(); ++i) {
        if (largestIndex < 0 || slices[i].count >= slices[largestIndex].count)
            largestIndex = i;
    }
}

QList<QList<HomeWorkmodScan>> PieChartWidgetState::legendColumns() const
{
    if (slices.isEmpty())
        return {};
    if (rightLegend.isEmpty())
        return {slices};
    return {leftLegend, rightLegend};
}

std::optional<PieCentreText> PieChartWidgetState::centreText() const
{
    const int index = selectedIndex >= 0 && selectedIndex < slices.size() ? selectedIndex : largestIndex;
    if (index < 0 || index >= slices.size())
        return std::nullopt;
    const HomeWorkmodScan &slice = slices[index];
    return PieCentreText{QString::number(slice.per) + QLatin1Char('%'), slice.color, slice.hz};
}

QList<PieSection> PieChartWidgetState::showingSections(double windowHeight) const
{
    QList<PieSection> sections;
    double shares = 0;
    // Sweeps are scaled by the sum of shares, not by 100, so floored shares still close the
    // circle: three shares of 33 give 120 degrees each.
    for (const HomeWorkmodScan &slice : slices)
        shares += double(slice.per);
    const double hole = holeFactor * windowHeight;
    double angle = 0;
    for (int i = 0; i < slices.size(); ++i) {
        const HomeWorkmodScan &slice = slices[i];
        PieSection section;
        section.selected = i == selectedIndex;
        section.startDegrees = angle;
        section.sweepDegrees = shares > 0 ? double(slice.per) / shares * 360 : 0;
        section.innerRadius = hole;
        section.outerRadius = hole + (section.selected ? selectedSectionFactor : sectionFactor) * windowHeight;
        section.color = slice.color;
        section.title = QString::number(slice.per);
        section.titleSize = (section.selected ? 0.036 : 0.024) * windowHeight;
        angle += section.sweepDegrees;
        sections << section;
    }
    return sections;
}

PieLayout PieChartWidgetState::layout(const QSizeF &window, double chartWidth, int sliceCount)
{
    const double w = window.width();
    const double h = window.height();
    // Example for a window 1000 px high: side 210, row 230, ringTop 10, reach 124, overflow
    // ceil(124 − 105 − 10) = 9, so the chart is 248 high.
    const double side = 0.21 * h;
    const double rowHeight = 0.23 * h;
    // The ring stands centred in the row; a selected section reaches past its square, so the row
    // keeps that much room above and below.
    const double ringTop = (rowHeight - side) / 2;
    const double reach = (holeFactor + selectedSectionFactor) * h;
    const double overflow = std::ceil(qMax(0.0, reach - side / 2 - ringTop));

    PieLayout layout;
    layout.ringBox = QRectF(0.03 * w, overflow + ringTop, side, side);
    const double legendLeft = layout.ringBox.right() + 0.015 * w;
    layout.legendRect = QRectF(legendLeft, overflow, qMax(0.0, chartWidth - legendLeft), rowHeight);
    layout.legendTopMargin = 0.025 * h;
    layout.legendLeftMargin = sliceCount <= 5 ? 0.03 * w : 0;
    layout.height = rowHeight + 2 * overflow;
    return layout;
}

int PieChartWidgetState::sectionAt(const QList<PieSection> &sections, const QPointF &fromCentre)
{
    const double distance = std::hypot(fromCentre.x(), fromCentre.y());
    // Screen y runs downwards, so atan2 already counts clockwise from three o'clock.
    double degrees = qRadiansToDegrees(std::atan2(fromCentre.y(), fromCentre.x()));
    // atan2 gives -180 to 180; adding 360 maps it onto 0 to 360 like the sections. A point
    // straight below the centre gives 90.
    if (degrees < 0)
        degrees += 360;
    for (int i = 0; i < sections.size(); ++i) {
        const PieSection &s = sections[i];
        // Empty sections are skipped. The end angle is exclusive, so a point on a border belongs
        // to only one section.
        if (s.sweepDegrees <= 0 || distance < s.innerRadius || distance > s.outerRadius)
            continue;
        if (degrees >= s.startDegrees && degrees < s.startDegrees + s.sweepDegrees)
            return i;
    }
    return -1;
}
