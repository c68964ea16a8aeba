/*
 * Places items in lines by their size hints and wraps when the next item would pass the right
 * edge. One arrange pass serves both heightForWidth, which moves nothing, and setGeometry, which
 * positions the items. The layout owns its items and deletes them when it is destroyed.
 */
#include "ui/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deleting a widget's layout item leaves the widget itself alive under its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    // The minimum is the widest and the tallest single item, since every item can wrap onto a line
    // of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // A widget added to a shown parent becomes visible only a moment later; it is placed now
        // all the same. Only a widget hidden on purpose gives up its place.
        if (QWidget *w = item->widget(); w && w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        const QSize hint = item->sizeHint();
        // The x > area.x() test keeps an item wider than the area on its own line, so every line
        // holds at least one item and no line is left empty.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_verticalSpacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_horizontalSpacing;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Returns the height from the rect's top to the last line's bottom, plus the bottom margin.
    // Two 30 px lines with spacing 8 and no margins give 38 + 30 = 68.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}
