/*
 * Installs itself as an event filter on one window at a time. It calls the stored call-back for
 * events of the chosen type and never consumes them.
 */
#include "utils/window_watch.h"

#include <QWidget>

WindowWatch::WindowWatch(QEvent::Type type, std::function<void()> heard) : m_type(type), m_heard(std::move(heard)) {}

WindowWatch::~WindowWatch()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowWatch::follow(QWidget *widget)
{
    QWidget *top = widget->window();
    // A top-level widget is not watched, because its own events already reach it.
    if (top == widget)
        top = nullptr;
    if (top == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = top;
    if (top)
        top->installEventFilter(this);
}

bool WindowWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == m_type)
        m_heard();
    return false;
}
