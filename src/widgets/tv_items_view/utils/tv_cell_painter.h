#pragma once

#include "tv_items_view/tv_cell_content.h"

#include <QFont>
#include <QList>
#include <QRect>

class QPainter;

// Where the parts of one cell or header label stand.
struct TvCellLayout
{
    QRect checkRect;
    // Where the text is drawn: one line is centred in the cell's height; wrapped lines stand here
    // as a block (which leaves the cell when the row is too low for them).
    QRect textRect;
    QRect unitRect;
    QList<QRect> iconRects;
    QRect copyRect;
    // Text shown in textRect (elided where it had to be).
    QString shownText;
    // The whole text's width on one line.
    int naturalTextWidth = 0;
};

enum class TvCellPart { none, body, check, icon, copy };

struct TvCellHit
{
    TvCellPart part = TvCellPart::none;
    int icon = -1;
};

// The state a paint depends on beyond the description.
struct TvCellPaintState
{
    // The text colour of a description that gives none.
    QColor defaultTextColor;
    bool hovered = false;
    int hoveredIcon = -1;
    // Fill of the check boxes when ticked.
    QColor accent;
};

// Lays out, paints and hit-tests cell descriptions: the one painter behind the delegate and the
// header.
class TvCellPainter
{
public:
    TvCellPainter() = delete;

    static constexpr int checkSize = 18;
    static constexpr int copyIconSize = 16;

    static QFont font(const TvCellContent &content);
    // Whether the copy icon shows for this description while the pointer is over the cell.
    static bool showsCopyIcon(const TvCellContent &content, bool hovered)
    {
        return hovered && content.copyable && !content.text.isEmpty();
    }
    static TvCellLayout layout(const QRect &rect, const TvCellContent &content, bool hovered);
    static void paint(QPainter &painter, const QRect &rect, const TvCellContent &content,
                      const TvCellPaintState &state);
    // The height the text of a cell of that width takes: its wrapped lines, or one line.
    static int textHeight(int width, const TvCellContent &content);
    static TvCellHit hitTest(const QRect &rect, const TvCellContent &content, bool hovered, const QPoint &pos);
    // The area a click on a check box is taken in: the box with some room around it.
    static QRect checkTarget(const QRect &cell, const QRect &box);
    // A check box: an outline when unticked; filled with accent and a white check mark when
    // ticked, a white bar when mixed.
    static void drawCheckBox(QPainter &painter, const QRect &box, Qt::CheckState state, const QColor &accent);
};
