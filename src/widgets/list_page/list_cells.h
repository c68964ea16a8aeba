#pragma once

// The plain cell of the list grids: the value as text (a text containing "null" shows empty), a
// unit in grey where the column has one, and while the pointer is over it a copy icon that copies
// the text and shows the copy toast.

#include "tv_items_view/tv_cell_content.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace ListCells {

inline constexpr QRgb darkColor = 0xFF333333;
inline constexpr QRgb greenColor = 0xFF69B784;
inline constexpr QRgb redColor = 0xFFFD6A5E;
inline constexpr QRgb paleGreyColor = 0xFFC3C3C3;
inline constexpr QRgb unitColor = 0xFF999999;

// The "null" rule: a text containing "null" shows empty.
QString shownText(const QString &text);

struct CellOptions
{
    QColor color = QColor(darkColor);
    // Shown after the text in grey, unless the text is empty.
    QString unit;
    // The copy icon (only over a non-empty text).
    bool copyable = true;
};

// text is shown as given after the "null" rule; toastContext: the page the copy toast covers.
TvCellContent plainCell(const QString &text, QWidget *toastContext, const CellOptions &options = {});

// A column title of the list grids: grey, 14 px, centred on one line.
TvCellContent headerCell(const QString &label);

// The action cell of the list grids: the edit and the delete icon of a row, centred with 16 px
// between them, in the main colour; the delete icon turns red while the pointer rests on it.
inline constexpr int actionIconSpace = 16;

struct ActionCell
{
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    // The pointer entered (true) or left (false) the delete icon.
    std::function<void(bool inside)> onDeleteHover;
};
TvCellContent actionCell(const ActionCell &actions);

} // namespace ListCells
