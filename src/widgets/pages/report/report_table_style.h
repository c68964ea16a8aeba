#pragma once

#include "frozen_table/frozen_table_view.h"

// How the report table's items read: the frozen column's first item in bold on today's report,
// "jqka" as empty in the model column and as "0" elsewhere, hash rates as a dark number and a grey
// unit; editable headers in the main colour on today's report only.
class ReportTableStyle : public FrozenTableCellStyle
{
public:
    // tab is the page's selected tab, read at every paint.
    explicit ReportTableStyle(const int *tab) : m_tab(tab) {}

    void paintItem(QPainter &painter, const QRectF &area, const Item &item, const QString &text) const override;
    QColor headerColor(const QString &label, bool editable) const override;

    // The text an item of a scrolled column shows.
    static QString shownText(const QString &column, const QString &item);
    static bool isHashRateColumn(const QString &column);

private:
    const int *m_tab;
};
