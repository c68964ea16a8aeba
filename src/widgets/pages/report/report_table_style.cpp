/*
 * Paints the report table's items and header labels, with rules that depend on the page's selected
 * tab. paintItem tries four cases in order: an edited plain item, an item of the frozen column, a
 * hash-rate item whose text splits into a number and a unit, and any other item. That last case
 * goes through shownText, so the empty marker shows as blank or as "0". The tab is read through
 * the stored pointer at each paint, so a tab switch needs only a repaint.
 */
#include "pages/report/report_table_style.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "pages/report/report_columns.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// An item holding exactly this text counts as empty. shownText replaces it, and the hash-rate path
// skips it.
const QString emptyMarker = QStringLiteral("jqka");

// The application font at the given pixel size and normal weight. Here it is used only to measure;
// drawText gets the size and weight itself.
QFont fontAt(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

// A number in dark and its unit in grey, side by side, centred as one.
void paintHashRate(QPainter &painter, const QRectF &area, const FrozenTableText::HashRate &parts)
{
    const QFont numberFont = fontAt(14);
    const QFont unitFont = fontAt(12);
    const qreal numberWidth = QFontMetricsF(numberFont).horizontalAdvance(parts.number);
    const qreal unitWidth = parts.unit.isEmpty() ? 0 : QFontMetricsF(unitFont).horizontalAdvance(parts.unit);
    // When number and unit don't fit side by side, both are drawn as one dark string in drawText's
    // own layout. Example: area width 80, number 60 and unit 30 give 90 > 80, so this branch is
    // taken.
    if (numberWidth + unitWidth > area.width()) {
        FrozenTableCellStyle::drawText(painter, area, parts.number + parts.unit, 14, 400,
                                       QColor::fromRgba(FrozenTableCellStyle::dark));
        return;
    }
    // Centres the pair by putting half the spare width on the left. Example: area left 0, width
    // 100, number 40, unit 20 give left 20, and the unit starts at 60. The +1 on each rect keeps
    // the measured text from being clipped by rounding.
    const qreal left = area.left() + (area.width() - numberWidth - unitWidth) / 2;
    FrozenTableCellStyle::drawText(painter, QRectF(left, area.top(), numberWidth + 1, area.height()), parts.number, 14,
                                   400, QColor::fromRgba(FrozenTableCellStyle::dark));
    // An empty unit measured as 0, so only the number is drawn.
    if (unitWidth > 0)
        FrozenTableCellStyle::drawText(painter, QRectF(left + numberWidth, area.top(), unitWidth + 1, area.height()),
                                       parts.unit, 12, 400, QColor::fromRgba(FrozenTableCellStyle::grey));
}

} // namespace

bool ReportTableStyle::isHashRateColumn(const QString &column)
{
    // Both labels go through lz before comparing, so the match follows the current language of the
    // column names.
    return column == lz(QStringLiteral("Hash_Rate_THS")) || column == lz(QStringLiteral("Mining_Pool_24H_HashRatePHS"));
}

QString ReportTableStyle::shownText(const QString &column, const QString &item)
{
    // Any text other than the marker is shown unchanged.
    if (item != emptyMarker)
        return item;
    return column == lz(QStringLiteral("Model")) ? QString() : QStringLiteral("0");
}

void ReportTableStyle::paintItem(QPainter &painter, const QRectF &area, const Item &item, const QString &text) const
{
    const QColor dark = QColor::fromRgba(FrozenTableCellStyle::dark);
    const QColor grey = QColor::fromRgba(FrozenTableCellStyle::grey);
    // An edited item overrides every other rule: plain dark 14 px, whatever the column or tab.
    if (item.editedPlain) {
        drawText(painter, area, text, 14, 400, dark);
        return;
    }
    if (item.frozen) {
        // On today's report, the frozen column's item with index 0 is bold dark 14 px and the
        // others are grey 12 px. On the history, every frozen item is grey 14 px.
        if (*m_tab == ReportColumns::Today)
            drawText(painter, area, text, item.index == 0 ? 14 : 12, item.index == 0 ? 700 : 400,
                     item.index == 0 ? dark : grey);
        else
            drawText(painter, area, text, 14, 400, grey);
        return;
    }
    // The marker never reaches splitHashRate. A text the split doesn't match falls through to the
    // plain path below.
    if (isHashRateColumn(item.column) && text != emptyMarker) {
        const FrozenTableText::HashRate parts = FrozenTableText::splitHashRate(text);
        if (parts.matched) {
            paintHashRate(painter, area, parts);
            return;
        }
    }
    drawText(painter, area, shownText(item.column, text), 14, 400, dark);
}

QColor ReportTableStyle::headerColor(const QString &, bool editable) const
{
    // The label is ignored. Editable headers take the main colour only on today's report; on the
    // history they are grey like the others.
    return editable && *m_tab == ReportColumns::Today ? AppColor::main() : QColor::fromRgba(FrozenTableCellStyle::grey);
}
