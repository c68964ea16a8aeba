/*
 * Keeps overlay widgets above the window content they cover. One Stack object, kept until exit,
 * reparents each overlay to its host and sizes it to the host's rect. It then filters the host's
 * events: a resize refits that host's overlays, and any other child being added raises them again.
 * Hosts and overlays leave its lists through their destroyed signals.
 */
#include "utils/overlay_stack.h"

#include "utils/shell_window.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QList>
#include <QPointer>

#include <algorithm>

namespace {

class Stack : public QObject
{
public:
    static Stack &instance()
    {
        static Stack *stack = new Stack; // lives until exit
        return *stack;
    }

    void add(QWidget *overlay, QWidget *host)
    {
        overlay->setParent(host);
        overlay->setGeometry(host->rect());
        // A host gets the filter and the destroyed connection only once, however many overlays it
        // receives.
        if (!m_hosts.contains(host)) {
            m_hosts.append(host);
            host->installEventFilter(this);
            connect(host, &QObject::destroyed, this, [this, host] { m_hosts.removeAll(host); });
        }
        m_overlays.append(overlay);
        connect(overlay, &QObject::destroyed, this, [this, overlay] { m_overlays.removeAll(overlay); });
        overlay->raise();
    }

    // Removal only stops tracking. The widget keeps its parent and place, but no longer follows
    // resizes or gets raised.
    void remove(QWidget *overlay) { m_overlays.removeAll(overlay); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *host = qobject_cast<QWidget *>(watched);
        if (!host || !m_hosts.contains(host))
            return false;
        if (event->type() == QEvent::Resize) {
            for (QWidget *overlay : overlaysOf(host))
                overlay->setGeometry(host->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // A page put in after an overlay must not cover it.
            const QObject *child = static_cast<QChildEvent *>(event)->child();
            // A child that is already a tracked overlay does not trigger raising; any other child
            // puts every overlay of that host back above it.
            const bool isOverlay = std::any_of(m_overlays.cbegin(), m_overlays.cend(),
                                               [child](const QWidget *overlay) { return overlay == child; });
            if (!isOverlay) {
                for (QWidget *overlay : overlaysOf(host))
                    overlay->raise();
            }
        }
        // Events are never consumed, so the host still handles its own resize and child events.
        return false;
    }

private:
    QList<QWidget *> overlaysOf(QWidget *host) const
    {
        QList<QWidget *> result;
        for (QWidget *overlay : m_overlays) {
            if (overlay->parentWidget() == host)
                result.append(overlay);
        }
        return result;
    }

    QList<QWidget *> m_hosts;
    QList<QWidget *> m_overlays;
};

} // namespace

QWidget *OverlayStack::hostFor(QWidget *context)
{
    // An active modal widget comes first, so the overlay shows above the dialog that blocks the
    // rest. The fallbacks are the context's window, then the shell window, then the active window,
    // which may be null.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (context)
        return context->window();
    if (QWidget *window = ShellWindow::window())
        return window;
    return QApplication::activeWindow();
}

void OverlayStack::add(QWidget *overlay, QWidget *host)
{
    Stack::instance().add(overlay, host);
}

void OverlayStack::remove(QWidget *overlay)
{
    Stack::instance().remove(overlay);
}
