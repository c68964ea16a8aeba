/*
 * Draws a fixed-height column of dashes from the top down, each dash followed by a gap; paintEvent
 * fills the rectangles that dashRects computes.
 */
#include "widgets/vertical_dashed_line.h"

#include <QPainter>

#include <cmath>

VerticalDashedLine::VerticalDashedLine(double lineHeight, double dashWidth, double dashHeight, double dashSpace,
                                       QColor dashColor, QWidget *parent)
    : QWidget(parent), m_lineHeight(lineHeight), m_dashWidth(dashWidth), m_dashHeight(dashHeight),
      m_dashSpace(dashSpace), m_dashColor(dashColor)
{
    // The width is the dash width rounded up and never below 1 px; the height is the line height
    // rounded up and never negative.
    setFixedSize(qMax(1, int(std::ceil(dashWidth))), qMax(0, int(std::ceil(lineHeight))));
}

QList<QRectF> VerticalDashedLine::dashRects() const
{
    QList<QRectF> rects;
    // The count allows one dash per 15 px of height, and the loop also stops at the first dash
    // whose top lies at or below the bottom. Example: height 32 with the defaults 5 and 10 gives
    // tops 0, 15 and 30, and the last dash is cut to 2 px.
    const int count = int(std::ceil(m_lineHeight / 15));
    for (int i = 0; i < count; ++i) {
        const double top = i * (m_dashHeight + m_dashSpace);
        if (top >= m_lineHeight)
            break;
        rects.append(QRectF(0, top, m_dashWidth, qMin(m_dashHeight, m_lineHeight - top)));
    }
    return rects;
}

void VerticalDashedLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const QRectF &dash : dashRects())
        painter.fillRect(dash, m_dashColor);
}
