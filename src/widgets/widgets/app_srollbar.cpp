#include "widgets/app_srollbar.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

AlwaysVisibleScrollBar::AlwaysVisibleScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setObjectName(orientation == Qt::Vertical ? QStringLiteral("verticalScrollBar")
                                              : QStringLiteral("horizontalScrollBar"));
}

QSize AlwaysVisibleScrollBar::sizeHint() const
{
    // The scroll area lays its bars out by their size hints.
    const QSize base = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(thickness, base.height()) : QSize(base.width(), thickness);
}

void AlwaysVisibleScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFFF3F3F3));
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (maximum() <= minimum() || thumb.isEmpty())
        thumb = groove;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isSliderDown() ? QColor(0xFF8A8A8A) : (underMouse() ? QColor(0xFFA8A8A8) : QColor(0xFFC1C1C1)));
    const QRectF r = QRectF(thumb).adjusted(2, 2, -2, -2);
    const qreal radius = qMin(r.width(), r.height()) / 2;
    painter.drawRoundedRect(r, radius, radius);
}

AppSrollbar::AppSrollbar(QAbstractScrollArea *child, QWidget *parent) : AppSrollbar(child, Qt::Vertical, parent) {}

AppSrollbar::AppSrollbar(QAbstractScrollArea *child, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_child(child), m_controller(new AlwaysVisibleScrollBar(orientation))
{
    setObjectName(orientation == Qt::Vertical ? QStringLiteral("appSrollbar")
                                              : QStringLiteral("appSrollbarHorizontal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    if (orientation == Qt::Vertical) {
        child->setVerticalScrollBar(m_controller);
        child->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        child->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        child->setHorizontalScrollBar(m_controller);
        child->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        child->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}
