/*
 * Paints a scroll bar of fixed thickness with a rounded grey thumb, and wraps a scroll area so
 * that bar drives it. In the vertical case the bar replaces the area's own vertical bar. In the
 * horizontal case the area's own bar is hidden. The custom bar becomes a child of the wrapper,
 * resizeEvent places it, and signal connections in both directions keep it in step with the hidden
 * bar.
 */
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
    // Only the thickness is overridden; the length along the bar still comes from QScrollBar.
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
    // With nothing to scroll (for example a range of 0..0) or no thumb from the style, the thumb
    // fills the whole groove and stays visible.
    if (maximum() <= minimum() || thumb.isEmpty())
        thumb = groove;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Darkest while dragged, middle under the mouse, lightest at rest.
    painter.setBrush(isSliderDown() ? QColor(0xFF8A8A8A) : (underMouse() ? QColor(0xFFA8A8A8) : QColor(0xFFC1C1C1)));
    // Inset 2 px on each side: a 12 px bar gives an 8 px thumb with radius 4, a pill shape.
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
        // The horizontal bar floats over the bottom of the view, so the view keeps its height; it
        // mirrors the view's own (hidden) bar both ways.
        child->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        child->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The area is not given this bar, so it is parented here to be owned and shown with the
        // wrapper.
        m_controller->setParent(this);
        QScrollBar *own = child->horizontalScrollBar();
        const auto syncRange = [this, own] {
            m_controller->setRange(own->minimum(), own->maximum());
            m_controller->setPageStep(own->pageStep());
            m_controller->setSingleStep(own->singleStep());
        };
        // Copied now and again on each rangeChanged, so the mirror starts with the hidden bar's
        // range and keeps it.
        syncRange();
        connect(own, &QScrollBar::rangeChanged, this, syncRange);
        // The two value connections do not loop, because setValue with an unchanged value emits no
        // valueChanged.
        connect(own, &QScrollBar::valueChanged, m_controller, &QScrollBar::setValue);
        connect(m_controller, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
        m_controller->raise();
    }
}

void AppSrollbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_controller->orientation() == Qt::Horizontal) {
        const int thickness = AlwaysVisibleScrollBar::thickness;
        // Laid over the bottom 12 px of the wrapper (at y 288 in a 300 px high wrapper) and raised
        // again above the child.
        m_controller->setGeometry(0, height() - thickness, width(), thickness);
        m_controller->raise();
    }
}
