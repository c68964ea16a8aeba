/*
 * Sizes and paints the event table's items for the frozen-table view. The metrics give fixed
 * widths to the cause, type, customer and model columns, then stretch the other columns in
 * proportion when together they leave part of the page empty, and derive item and cell heights
 * from measured text. The style reads the selected tab through a pointer at paint time. On today's
 * tab each item is drawn as an editor's face: a prompt text, a time with an edit icon, or a
 * drop-down box, chosen from its column and its row's cell. On the other tabs every item is drawn
 * as plain text.
 */
#include "pages/report/event_table.h"

#include "app/app_color.h"
#include "frozen_table/text_measurer.h"
#include "pages/report/event_columns.h"
#include "pages/report/event_records.h"
#include "pages/report/report_columns.h"
#include "ui/app_images.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace EventColumns;

namespace {

// Height of a one-line item. It is also the least height of a cause item and the height of a cell
// with no items.
constexpr qreal singleLine = 34;
// Height of an item whose one-line text is wider than its column less 16 px of padding.
constexpr qreal overflowingLine = 40;
constexpr QRgb choiceBorder = 0xFFDCDFE6;

QFont fontAt(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

QString prompt(const char *key)
{
    return label(key);
}

} // namespace

// ---- metrics ----

std::optional<qreal> EventTableMetrics::fixedWidth(const QString &label) const
{
    // Labels are compared with EventColumns::label of each key, so a change in a label's text
    // still finds its column. Any other label returns nullopt and is sized by the base metrics.
    if (label == EventColumns::label("Event_Cause"))
        return 330;
    if (label == EventColumns::label("Event_type"))
        return 260;
    if (label == EventColumns::label("Belonging_Customers") || label == EventColumns::label("Affects_Model"))
        return 180;
    return std::nullopt;
}

void EventTableMetrics::finishWidths(WidthTable &widths, const FrozenTableData &data) const
{
    // The base widths come first. Example: page 1000 and frozen 200 give room 800; if the
    // stretched columns sum to 400, the factor is 2 and each of them doubles.
    FrozenTableMetrics::finishWidths(widths, data);
    // Columns narrower together than the page grow in proportion until they fill it.
    const qreal frozen = widths.contains(data.frozenColumn) ? widths.value(data.frozenColumn, 0) : missingFrozenWidth;
    const qreal room = m_pageWidth - frozen;
    if (widths.total() >= room)
        return;
    qreal stretched = 0;
    QStringList keys;
    for (const QString &key : widths.keys()) {
        // The frozen and action columns keep their widths; only the others take the factor.
        if (key == data.frozenColumn || key == data.actionLabel)
            continue;
        keys.append(key);
        stretched += widths.value(key, 0);
    }
    // Nothing to stretch, or a zero sum that would divide by zero, leaves the widths as the base
    // gave them.
    if (keys.isEmpty() || stretched <= 0)
        return;
    const qreal factor = room / stretched;
    for (const QString &key : std::as_const(keys))
        widths.set(key, widths.value(key, 0) * factor);
}

qreal EventTableMetrics::itemHeight(const QString &item, qreal columnWidth, const QString &label) const
{
    // A cause item is measured as a wrapped block at causeTextWidth, at most causeLines lines,
    // plus 12 px. It is never shorter than one line.
    if (label == EventColumns::label("Event_Cause"))
        return std::max(measurer().block(item, fontPixelSize, causeTextWidth, causeLines).height + 12, singleLine);
    // Example: a 120 px column leaves 104 px, so a text measured at 110 px gets 40 and one at 100
    // px gets 34.
    return measurer().lineWidth(item, fontPixelSize) > columnWidth - 16 ? overflowingLine : singleLine;
}

qreal EventTableMetrics::cellHeight(const QList<qreal> &itemHeights) const
{
    // An empty cell still takes one line's height, so its row never collapses.
    if (itemHeights.isEmpty())
        return singleLine;
    qreal sum = 0;
    for (qreal h : itemHeights)
        sum += h;
    // Stacked items keep their 2 px margins apart.
    return sum + 4 * (itemHeights.size() - 1);
}

// ---- style ----

QColor EventTableStyle::frozenHeaderColor() const
{
    return *m_tab == ReportColumns::EventLog ? AppColor::main() : QColor::fromRgba(grey);
}

EventTableStyle::Shown EventTableStyle::shownOnToday(const Item &item, const QString &text) const
{
    // The row's raw value, which can differ from the displayed text.
    const QString cell = m_data->rows.value(item.row).value(item.column);
    const QString select = prompt("Please_select");
    // An item edited as plain text shows the typed text, or the entry prompt when nothing was
    // typed.
    if (item.editedPlain)
        return {Face::Text, text == emptyMarker ? prompt("Please_enter_the_content") : text, false};
    if (item.frozen) {
        // The frozen column shows the type's label when todayTypeLabel knows the raw value.
        // Otherwise "0" or an empty value shows the grey select prompt, and any other value shows
        // the raw cell value in grey.
        if (const std::optional<QString> typeLabel = todayTypeLabel(cell))
            return {Face::Choice, *typeLabel, false};
        return {Face::Choice, text == QLatin1String("0") || text == emptyMarker ? select : cell, true};
    }
    const auto is = [&](const char *key) { return item.column == label(key); };
    if (is("Start_Time") || is("End_Time"))
        return {Face::Time, text == emptyMarker ? select : text, false};
    // The customers and models of a cell stand one drop-down each, every one showing its own.
    if (is("Belonging_Customers") || is("Affects_Model")) {
        // An empty customer or model shows the select prompt in grey.
        if (text == emptyMarker)
            return {Face::Choice, select, true};
        const QString own = text.trimmed();
        bool known = false;
        // A value not found among the loaded customers, or among the models of the last chosen
        // customer, is drawn in grey. Without records every value counts as unknown.
        if (m_records && is("Belonging_Customers"))
            known = std::any_of(m_records->customers().cbegin(), m_records->customers().cend(),
                                [&](const Customer &c) { return c.name == own; });
        else if (m_records)
            known = m_records->customerModels().contains(own);
        return {Face::Choice, own, !known};
    }
    if (is("Affects_Number_Units") || is("Event_Cause") || is("Reporter"))
        return {Face::Text, text == emptyMarker ? prompt("Please_enter_the_content") : text, false};
    // Any other column gets Face::Nothing, and paintItem then draws nothing for it.
    return {};
}

void EventTableStyle::paintItem(QPainter &painter, const QRectF &area, const Item &item, const QString &text) const
{
    const QColor dark = QColor::fromRgba(FrozenTableCellStyle::dark);
    const bool cause = item.column == label("Event_Cause");
    Shown shown{Face::Text, text, false};
    // Off today's tab the item keeps the default plain-text face with its own text.
    if (*m_tab == ReportColumns::Today)
        shown = shownOnToday(item, text);

    switch (shown.face) {
    case Face::Nothing:
        return;
    case Face::Text:
        // The cause wraps inside 8 px side and 4 px vertical insets; other text goes through the
        // base drawText at 14 px.
        if (cause) {
            painter.setFont(fontAt(14));
            painter.setPen(dark);
            painter.drawText(area.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                             shown.text);
        } else {
            drawText(painter, area, shown.text, 14, 400, dark);
        }
        return;
    case Face::Time: {
        const QFont font = fontAt(14);
        const QFontMetricsF metrics(font);
        constexpr qreal icon = 14;
        constexpr qreal gap = 4;
        // The text is elided to leave room for the 14 px icon and the 4 px gap, and the whole
        // group is centred. Example: a 100 px area gives the text 82 px; an 80 px text starts at
        // centre − 49.
        const qreal room = std::max<qreal>(area.width() - icon - gap, 0);
        const QString elided = metrics.elidedText(shown.text, Qt::ElideRight, room);
        const qreal textWidth = metrics.horizontalAdvance(elided);
        const qreal left = area.center().x() - (textWidth + gap + icon) / 2;
        painter.setFont(font);
        painter.setPen(dark);
        painter.drawText(QRectF(left, area.top(), textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         elided);
        painter.drawPixmap(
            QPointF(left + textWidth + gap, area.center().y() - icon / 2),
            AppImages::tinted(QStringLiteral("images/icon_pool_edit.png"), QSize(14, 14), AppColor::main()));
        return;
    }
    case Face::Choice: {
        // A drop-down's face: a rounded box, the value or the grey placeholder, an arrow.
        const QRectF box(area.left() + 8, area.center().y() - 14, std::max<qreal>(area.width() - 16, 0), 28);
        // Saving and restoring the painter keeps the antialiasing, border pen and white brush from
        // reaching the text and arrow drawn next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(choiceBorder), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.restore();
        const QFont font = fontAt(12);
        painter.setFont(font);
        painter.setPen(shown.placeholder ? QColor::fromRgba(grey) : dark);
        // The text keeps 8 px on the left and 24 px on the right, where the 12 px arrow sits 20 px
        // in from the box's edge.
        const QRectF textArea = box.adjusted(8, 0, -24, 0);
        painter.drawText(
            textArea, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(shown.text, Qt::ElideRight, std::max<qreal>(textArea.width(), 0)));
        painter.drawPixmap(QPointF(box.right() - 20, box.center().y() - 6),
                           AppImages::tinted(QStringLiteral("images/icon_dialog_combo_arrow.png"), QSize(12, 12),
                                             QColor::fromRgba(grey)));
        return;
    }
    }
}
