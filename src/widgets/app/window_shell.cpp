#include "app/window_shell.h"

#include "utils/shell_window.h"
#include "widgets/drop_down_wheel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Zorvek"));
    // Every page and dialog lives under this window: its drop-downs follow the wheel rule.
    DropDownWheel::install();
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

} // namespace WindowShell
