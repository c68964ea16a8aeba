#include "shell/window_shell.h"

#include "utils/shell_window.h"
#include "widgets/dialog_kit.h"
#include "widgets/drop_down_wheel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Zorvek"));
    // Every page and dialog lives under this window: its drop-downs follow the wheel rule and are
    // heard by their captions.
    DropDownWheel::install();
    DialogKit::readDropDownsByCaption();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindow::setView(QWidget *view)
{
    if (view == m_view)
        return;
    if (m_view) {
        layout()->removeWidget(m_view);
        m_view->hide();
        m_view->deleteLater(); // navigation may start from inside the old view
    }
    m_view = view;
    if (view) {
        view->setParent(this);
        layout()->addWidget(view);
        view->show();
    }
}

namespace {

// Watches a window's native surface for its first exposure. The window draws its frame while that
// event is handled; the work, posted then at low priority, runs after the frame and after anything
// posted meanwhile.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::function<void()> work) : QObject(window), m_work(std::move(work)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && !m_posted) {
            m_posted = true;
            watched->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }

    void customEvent(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return;
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
    }

private:
    std::function<void()> m_work;
    bool m_posted = false;
};

} // namespace

namespace WindowShell {

MainWindow *window()
{
    return qobject_cast<MainWindow *>(ShellWindow::window());
}

void setWindow(MainWindow *window)
{
    ShellWindow::setWindow(window);
}

void applySize(QWidget *window, const QSize &size)
{
    window->setMinimumSize(size);
    window->resize(size);
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void resetWindow(const QSize &size)
{
    if (MainWindow *w = window())
        resetWindow(w, size);
}

void resetWindow(QWidget *window, const QSize &size)
{
    window->hide();
    QThread::msleep(50);
    applySize(window, size);
    window->show();
}

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    auto *watch = new FirstFrameWatch(window, std::move(work));
    QWindow *surface = window->windowHandle();
    if (surface && !surface->isExposed())
        surface->installEventFilter(watch);
    else // drawn already, or never to be shown: behind what is queued
        QCoreApplication::postEvent(watch, new QEvent(QEvent::User), Qt::LowEventPriority);
}

} // namespace WindowShell
