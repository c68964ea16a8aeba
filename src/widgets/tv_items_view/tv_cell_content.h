#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QMouseEvent;
class QPainter;

// Where and how the pointer acted on a part of a cell or header label.
struct TvPointerInfo
{
    QPoint globalPos;
    // The pointer in the coordinates of the grid's window.
    QPoint windowPos;
    // The part that was hit, in global coordinates.
    QRect globalRect;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    // A mouse rather than a touch screen or a pen.
    bool isMouse = true;
};

// The pointer info of a mouse event on a part (in viewport coordinates) of a grid's body or header.
TvPointerInfo makeTvPointerInfo(const QAbstractScrollArea *view, const QMouseEvent *event, const QRect &partRect);

// A small picture after the text of a cell or header label.
struct TvCellIcon
{
    // A picture name as AppImages knows it, such as images/icon_pool_edit.png; empty leaves a blank.
    QString image;
    QColor tint;
    int width = 16;
    int height = 16;
    // Shown instead while the pointer rests on the icon (empty: no change).
    QString hoverImage;
    QColor hoverTint;
    // Space before the icon.
    int spaceBefore = 0;
    // Used by assistive technology and tests.
    QString name;
    // Runs when a mouse button goes down on the icon; the row is not selected by it.
    std::function<void(const TvPointerInfo &)> onPress;
    // Runs when the icon was clicked (pressed and released on it).
    std::function<void(const TvPointerInfo &)> onTap;
    // The pointer entered (true) or left (false) the icon.
    std::function<void(bool)> onHover;

    bool interactive() const { return bool(onPress) || bool(onTap) || bool(onHover) || !hoverImage.isEmpty(); }
};

enum class TvTextStyle { bodyMedium, titleMedium };

// What one cell or header label shows and how it reacts. The column builders return these; one
// delegate paints them, so no widget exists per cell.
struct TvCellContent
{
    QString text;
    // Invalid: the grid's text colour (selected-row text colour on selected rows).
    QColor textColor;
    TvTextStyle style = TvTextStyle::bodyMedium;
    // Pixel size; 0 takes the size of the style.
    int fontSize = 0;
    int fontWeight = 0; // 0: the style's weight
    Qt::Alignment alignment = Qt::AlignCenter;
    // Long texts: cut with an ellipsis, or wrapped and cut off by the cell's height.
    bool wrap = false;
    // The hand pointer while the pointer is over the text (a text that does something when tapped).
    bool handOverText = false;
    // Shown right after the text, without a space, when both are non-empty.
    QString unit;
    QColor unitColor = QColor(0xFF999999);
    // Filled behind everything (invalid: transparent).
    QColor background;

    // While the pointer is over the cell and the text is not empty, a copy icon follows the text;
    // a click on it puts copyText (the text when empty) on the clipboard and then runs onCopied.
    bool copyable = false;
    QString copyText;
    QString copyIcon;
    QColor copyTint;
    std::function<void()> onCopied;

    // A check box; for header labels it may be mixed.
    std::optional<Qt::CheckState> check;
    bool checkTristate = false;
    // Distance of the box from the left edge; negative centres it.
    int checkLeftInset = -1;
    // Called with the box's new value and the modifiers held.
    std::function<void(bool, Qt::KeyboardModifiers)> onCheckChanged;

    QList<TvCellIcon> icons;
    // Reorder handle picture of the grid's reorder column.
    bool reorderHandle = false;

    // A click on the cell outside its icons and check box. Set, it takes the click in place of the
    // row selection; on a header label it is the label's own action.
    std::function<void(const TvPointerInfo &)> onTap;
    std::function<void(const TvPointerInfo &)> onDoubleTap;

    // Extra painting after the standard content, and a hit test that can take a press before the
    // standard parts (return true when taken). Both get the cell's rectangle.
    std::function<void(QPainter &, const QRect &)> paint;
    std::function<bool(const QPoint &, const QRect &, const TvPointerInfo &)> hitTest;
};
