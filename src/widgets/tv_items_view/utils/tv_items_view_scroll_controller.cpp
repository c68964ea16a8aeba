/*
 * Runs a 50 ms timer while the dragged image is within 70 px of the body's top or bottom edge.
 * Each tick moves the vertical bar by m_step, and the step grows the deeper the image goes into
 * the zone.
 */
#include "tv_items_view/utils/tv_items_view_scroll_controller.h"

#include <QScrollBar>
#include <QTimer>

TvItemsViewScrollController::TvItemsViewScrollController(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &TvItemsViewScrollController::tick);
}

void TvItemsViewScrollController::onMove(const QPoint &dragPos)
{
    m_timer->stop();
    m_step = 0;
    const double y = dragPos.y() - gridTop.y();
    const double p = parentHeight;
    // With y measured from the body's top and parentHeight 400: y 380 gives step 50, y 10 gives
    // -60, and a y above the top counts as 0, giving -70.
    if (y >= zone && y > p - zone)
        m_step = int(zone - (p - y));
    else if (y < zone)
        m_step = -int(zone - qMax(0.0, y));
    if (m_step != 0)
        m_timer->start();
}

void TvItemsViewScrollController::onLeave()
{
    m_timer->stop();
    m_step = 0;
}

bool TvItemsViewScrollController::isRunning() const
{
    return m_timer->isActive();
}

void TvItemsViewScrollController::tick()
{
    // A bar that has gone away ends nothing: the tick is just skipped.
    QScrollBar *bar = vertScrollController;
    if (!bar)
        return;
    if (m_step > 0 && bar->value() < bar->maximum())
        bar->setValue(bar->value() + m_step);
    else if (m_step < 0 && bar->value() > bar->minimum())
        bar->setValue(bar->value() + m_step);
}
