#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// For a widget that follows the window it sits in rather than its own size or state (a chart as
// high as a share of the window, the window buttons' maximise symbol): hears that window's events of
// one type. The window is known once the widget is shown, and changes when the widget is moved into
// another; follow() is called then. A member of the widget, declared after what the call-back uses,
// so that it stops listening before those go.
class WindowWatch : public QObject
{
public:
    // heard runs on each event of that type the watched window gets, before the window handles it.
    WindowWatch(QEvent::Type type, std::function<void()> heard);
    ~WindowWatch() override;

    // Watches widget's window from now on, in place of the one before. A widget that is its own
    // window gets its events itself: nothing is watched then.
    void follow(QWidget *widget);
    // The window watched; null before follow() found one, and once it is gone.
    QWidget *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEvent::Type m_type;
    std::function<void()> m_heard;
    QPointer<QWidget> m_window;
};
