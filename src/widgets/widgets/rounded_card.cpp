/*
 * Paints a white rounded rectangle with no outline. With Corners::Top the area below the radius is
 * filled square, so only the top corners stay round.
 */
#include "widgets/rounded_card.h"

#include <QPainter>

RoundedCard::RoundedCard(QWidget *parent, qreal radius, Corners corners)
    : QWidget(parent), m_radius(radius), m_corners(corners)
{
}

void RoundedCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QRectF r = rect();
    painter.drawRoundedRect(r, m_radius, m_radius);
    // Square lower corners: the card goes on below.
    if (m_corners == Corners::Top)
        painter.fillRect(QRectF(r.left(), r.top() + m_radius, r.width(), r.height() - m_radius), Qt::white);
}
