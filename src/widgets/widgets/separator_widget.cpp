/*
 * Draws a horizontal row of dashes spread across the widget's width: paintEvent asks dashRects for
 * the rectangles at the current width and fills each one in the dash colour.
 */
#include "widgets/separator_widget.h"

#include <QPainter>

#include <cmath>

SeparatorWidget::SeparatorWidget(double dashWidth, double dashHeight, QColor dashColor, QWidget *parent)
    : QWidget(parent), m_dashWidth(dashWidth), m_dashHeight(dashHeight), m_dashColor(dashColor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed at the dash height rounded up, never below 1 px; the width is left to
    // the layout.
    setFixedHeight(qMax(1, int(std::ceil(dashHeight))));
}

QList<QRectF> SeparatorWidget::dashRects(double width) const
{
    QList<QRectF> rects;
    // Example: width 100 with 5 px dashes gives 10 dashes and a gap of (100 − 50) / 9 ≈ 5.56, so
    // the last dash starts at 9 × 10.56 = 95 and ends at 100; below 10 px there are no dashes, and
    // a single dash sits at the left edge.
    const int count = int(std::floor(width / 10));
    if (count <= 0)
        return rects;
    // The free space is shared equally between the dashes.
    const double gap = count > 1 ? (width - count * m_dashWidth) / (count - 1) : 0;
    for (int i = 0; i < count; ++i)
        rects.append(QRectF(i * (m_dashWidth + gap), 0, m_dashWidth, m_dashHeight));
    return rects;
}

QSize SeparatorWidget::sizeHint() const
{
    return QSize(100, height());
}

void SeparatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const QRectF &dash : dashRects(width()))
        painter.fillRect(dash, m_dashColor);
}
