/*
 * Draws the notice's round icon and drives its beat. A looping animation starts when the widget is
 * shown and stops when it is hidden. Each animation value is written into m_signSize and triggers
 * a repaint, and paintEvent scales the disc and its white mark from that size. stop() halts the
 * beat from outside without hiding the widget.
 */
#include "info_toast/info_toast_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

InfoToastIcon::InfoToastIcon(Sign sign, const QColor &themeColor, const QColor &iconColor, QWidget *parent)
    : QWidget(parent), m_sign(sign), m_themeColor(themeColor), m_iconColor(iconColor),
      m_beat(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("infoToastIcon"));
    setAccessibleName(sign == Sign::Check ? QStringLiteral("success") : QStringLiteral("error"));
    setFixedSize(40, 40);
    // Clicks pass through the icon to whatever lies beneath it on the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_beat->setStartValue(14.0);
    m_beat->setEndValue(19.0);
    m_beat->setDuration(1200);
    // With a loop count of -1 the beat repeats until stopped; each loop restarts at 14 px, so the
    // sign bounces up to 19 and snaps back.
    m_beat->setEasingCurve(QEasingCurve::OutBounce);
    m_beat->setLoopCount(-1);
    connect(m_beat, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_signSize = value.toReal();
        update();
    });
}

void InfoToastIcon::stop()
{
    m_beat->stop();
}

void InfoToastIcon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show while the beat is already running leaves it alone instead of restarting it from 14.
    if (m_beat->state() != QAbstractAnimation::Running)
        m_beat->start();
}

void InfoToastIcon::hideEvent(QHideEvent *event)
{
    m_beat->stop();
    QWidget::hideEvent(event);
}

void InfoToastIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QColor halo = m_themeColor;
    halo.setAlpha(20);
    painter.setBrush(halo);
    painter.drawEllipse(rect());

    // The sign: a filled disc in the icon colour with the mark cut out in white.
    const qreal side = m_signSize;
    // Centres the disc in the widget: a 14 px sign in the 40 px icon starts at (13, 13), a 19 px
    // sign at (10.5, 10.5).
    const QRectF disc(QPointF(width() - side, height() - side) / 2.0, QSizeF(side, side));
    painter.setBrush(m_iconColor);
    painter.drawEllipse(disc);

    // The stroke follows the beat: 1.68 px wide at 14 px, 2.28 px at 19 px.
    QPen pen(Qt::white, side * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Maps fractions of the disc to points, so the mark grows and shrinks with it.
    const auto at = [&disc](qreal x, qreal y) {
        return QPointF(disc.left() + disc.width() * x, disc.top() + disc.height() * y);
    };
    if (m_sign == Sign::Check) {
        QPainterPath path(at(0.28, 0.52));
        path.lineTo(at(0.44, 0.67));
        path.lineTo(at(0.72, 0.37));
        painter.drawPath(path);
    } else {
        painter.drawLine(at(0.5, 0.27), at(0.5, 0.56));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const qreal dot = side * 0.14;
        painter.drawEllipse(at(0.5, 0.72), dot / 2, dot / 2);
    }
}
