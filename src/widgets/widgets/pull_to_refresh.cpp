/*
 * A spinning ring and a wrapper that shows it. RefreshRing turns by 12° on each 16 ms tick while
 * spinning. PullToRefresh filters the view's viewport events: wheel steps go to WheelPastEdge
 * together with whether the view is at its top, and a left press at the top records its y. A move
 * 60 px below that press starts trigger, and a release forgets the press. trigger runs the action
 * once and hands it a done callback bound to a run number.
 */
#include "widgets/pull_to_refresh.h"

#include "app/app_color.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

RefreshRing::RefreshRing(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("refreshRing"));
    setAccessibleName(QStringLiteral("refreshing"));
    setFixedSize(diameter, diameter);
    // Clicks over the ring pass through to the content beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 360 / 12 = 30 ticks of 16 ms, so one turn takes about 480 ms.
        m_angle = (m_angle + 12) % 360;
        update();
    });
    hide();
}

void RefreshRing::setSpinning(bool spinning)
{
    setVisible(spinning);
    if (spinning) {
        // The content is added after the ring was made and so lies above it; raise brings the ring
        // to the front.
        raise();
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

void RefreshRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    QPen pen(AppColor::main(), m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF arc = QRectF(rect()).adjusted(9, 9, -9, -9);
    // drawArc takes angles in 1/16 degree. A growing m_angle with a negative start turns the 270°
    // arc, with its 90° gap, clockwise.
    painter.drawArc(arc, -m_angle * 16, 270 * 16);
}

PullToRefresh::PullToRefresh(QWidget *content, QAbstractScrollArea *view, Action action, QWidget *parent)
    : QWidget(parent), m_view(view), m_action(std::move(action)), m_ring(new RefreshRing(this))
{
    setObjectName(QStringLiteral("pullToRefresh"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    if (view)
        view->viewport()->installEventFilter(this);
    placeRing();
}

void PullToRefresh::setStrokeWidth(qreal width)
{
    m_ring->setStrokeWidth(width);
}

// Checks the view itself and then every scroll area around it.
bool PullToRefresh::atTop() const
{
    // Past the top only when nothing around the view could still scroll up.
    for (const QWidget *w = m_view; w; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
            const QScrollBar *bar = area->verticalScrollBar();
            if (bar->value() > bar->minimum())
                return false;
        }
    }
    return true;
}

void PullToRefresh::trigger()
{
    if (m_refreshing || !m_action)
        return;
    m_refreshing = true;
    m_wheel.restartPull();
    // The ongoing drag no longer counts; a new pull needs a new press.
    m_dragStart.reset();
    placeRing();
    m_ring->setSpinning(true);
    Q_EMIT refreshStarted();
    // A done kept from an earlier run finds another run number and does nothing. A second call of
    // the same done finds m_refreshing false. A done after the widget is gone finds self null.
    const quint64 run = ++m_run;
    const QPointer<PullToRefresh> self(this);
    m_action([self, run] {
        if (!self || self->m_run != run || !self->m_refreshing)
            return;
        self->m_refreshing = false;
        self->m_ring->setSpinning(false);
        Q_EMIT self->refreshFinished();
    });
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other object pass on untouched.
    if (!m_view || watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (m_wheel.feed(*wheel, wheel->angleDelta().y(), atTop()))
            trigger();
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && atTop())
            m_dragStart = mouse->position().y();
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Example: a press at y 100 triggers once the pointer reaches y 160.
        if (m_dragStart && (mouse->buttons() & Qt::LeftButton) && mouse->position().y() - *m_dragStart >= dragTrigger)
            trigger();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragStart.reset();
        break;
    default:
        break;
    }
    // Events are never consumed, so the view still scrolls and clicks as usual.
    return QWidget::eventFilter(watched, event);
}

void PullToRefresh::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRing();
}

void PullToRefresh::placeRing()
{
    // Centred, 12 px from the top: a width of 400 gives x 182.
    m_ring->move((width() - m_ring->width()) / 2, 12);
}
