#pragma once

// How the miners table turns a row's values into cell texts: the text each column hands to its
// cell, and the formatting rules of the cell (status words and colours, work modes, local times,
// durations, the "null" rule).

#include "app/even/events.h"

#include <QColor>
#include <QString>

#include <optional>

class MinerListPageItems;

namespace MmMoniterCells {

inline constexpr QRgb darkColor = 0xFF333333;
inline constexpr QRgb greenColor = 0xFF69B784;
inline constexpr QRgb redColor = 0xFFFD6A5E;
inline constexpr QRgb paleGreyColor = 0xFFC3C3C3;
inline constexpr QRgb unitColor = 0xFF999999;

// What a column hands to its cell.
struct CellInput
{
    QString text;
    QString poolStatus;
    QString rateUnit;
};

// What the cell shows.
struct CellText
{
    QString text;
    QColor color = QColor(darkColor);
};

// The formatting rules. The column is recognised by its shown title in the current language.
CellText format(const QString &title, const QString &text, const QString &poolStatus, bool isChinese);

// A real number in its shortest form that reads back the same; a whole number keeps ".0".
// Empty when there is no value.
QString realText(std::optional<double> value);
// An integer in decimal; empty when there is no value.
QString intText(std::optional<qint64> value);
// An ISO 8601 date and time as local "yyyy-MM-dd HH:mm:ss"; empty when it cannot be read.
QString localTimeText(const QString &isoText);
// Whole seconds as a duration; empty when the text is not a whole number.
QString runtimeText(const QString &secondsText);

} // namespace MmMoniterCells
