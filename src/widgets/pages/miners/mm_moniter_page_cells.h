#pragma once

// How the miners table turns a row's values into cell texts: the text each column hands to its
// cell, and the formatting rules of the cell (status words and colours, work modes, local times,
// durations, the "null" rule), chosen by column id.

#include "list_page/list_cells.h"

#include <QColor>
#include <QString>

namespace MmMoniterCells {

// The columns whose cells have rules of their own.
inline constexpr const char *ipColumn = "ip";
inline constexpr const char *networkColumn = "wangluozhuangtai";
inline constexpr const char *fanColumn = "fengshanzhaungtai";
inline constexpr const char *workModeColumn = "gongzuomoshi";
inline constexpr const char *updatedColumn = "gengxinshijian";
inline constexpr const char *runtimeColumn = "yunxingshichang";

// What the cell shows.
struct CellText
{
    QString text;
    QColor color = QColor(ListCells::darkColor);
};

// The formatting rules of the column with that id.
CellText format(const QString &columnId, const QString &text, const QString &poolStatus, bool isChinese);

// Whole seconds as a duration; empty when the text is not a whole number.
QString runtimeText(const QString &secondsText);

} // namespace MmMoniterCells
