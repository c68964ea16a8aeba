#pragma once

#include "frozen_table/frozen_table_layout.h"
#include "frozen_table/frozen_table_view.h"

class EventRecords;

// The event table's sizes: fixed widths of the type, cause, customer and model columns, the
// columns stretched to the page when they do not fill it, one-line items of 34 or 40 px (the cause
// up to five lines), rows 10 px above their tallest cell.
class EventTableMetrics : public FrozenTableMetrics
{
public:
    static constexpr qreal causeTextWidth = 306;
    static constexpr int causeLines = 5;

    using FrozenTableMetrics::FrozenTableMetrics;

    // The page's width: the room the columns are stretched to (with the frozen column).
    void setPageWidth(qreal width) { m_pageWidth = width; }
    qreal pageWidth() const { return m_pageWidth; }

    qreal itemHeight(const QString &item, qreal columnWidth, const QString &label) const override;
    qreal cellHeight(const QList<qreal> &itemHeights) const override;
    qreal rowHeight(qreal tallestCell) const override { return tallestCell + 10; }

protected:
    std::optional<qreal> fixedWidth(const QString &label) const override;
    void finishWidths(WidthTable &widths, const FrozenTableData &data) const override;

private:
    qreal m_pageWidth = 0;
};

// How the event items read: on today's tab the editors' faces (the type, customer and model
// drop-downs, the times with their edit icon, prompts for empty values), elsewhere the plain texts;
// the frozen header in the main colour on the event log.
class EventTableStyle : public FrozenTableCellStyle
{
public:
    EventTableStyle(const int *tab, const FrozenTableData *data, const EventRecords *records)
        : m_tab(tab), m_data(data), m_records(records)
    {
    }

    void paintItem(QPainter &painter, const QRectF &area, const Item &item, const QString &text) const override;
    QColor frozenHeaderColor() const override;
    int copyIconSize() const override { return 14; }

    enum class Face { Nothing, Text, Time, Choice };
    struct Shown
    {
        Face face = Face::Nothing;
        QString text;
        bool placeholder = false; // grey
    };
    // What an item of today's tab shows.
    Shown shownOnToday(const Item &item, const QString &text) const;

private:
    const int *m_tab;
    const FrozenTableData *m_data;
    const EventRecords *m_records;
};
