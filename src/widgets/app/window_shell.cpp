#include "app/window_shell.h"

#include "utils/heap_ahead.h"
#include "utils/shell_window.h"
#include "widgets/drop_down_wheel.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#ifdef ZORVEK_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace {

// On X11 the store has a side in the X server too, a pixmap the size of the window, which the server
// makes when it reads the request. xcb holds requests until a reply is awaited (or its buffer
// fills), and the first reply awaited after the store's came in show(): the UI thread waited there
// while the server made the pixmap. That takes well under a millisecond where other clients keep
// the server running, but about 12 ms on a virtual machine where the console is the display's only
// client and the server has just reset (xvfb-run, a kiosk session). Sent now, the server makes it
// while the first page is built.
void sendToDisplay()
{
#ifdef ZORVEK_HAS_XCB
    // Other platforms may offer the interface without a connection (offscreen).
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
#endif
}

} // namespace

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

MainWindow::~MainWindow()
{
    // Before QWidget's destructor frees the backing store.
    m_storeAhead = {};
}

void MainWindow::prepareFirstFrame()
{
    if (testAttribute(Qt::WA_WState_Created))
        return;
    // What show() would do first.
    create();
    QBackingStore *store = backingStore();
    if (!store)
        return;
    // Sized as the first paint finds the window, the store is not made again there.
    store->resize(size());
    sendToDisplay();
    // Null under a high-DPI scale factor until the first paint begins: then nothing is read ahead.
    const QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const QImage *image = static_cast<const QImage *>(device);
    m_storeAhead = HeapAhead::populate(image->constBits(), size_t(image->sizeInBytes()));
    windowHandle()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        // Painting starts here; Qt may also make the store again here.
        m_storeAhead = {};
        watched->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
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
