#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <thread>

// The console's one frameless top-level window. It shows either the login page or the
// navigation frame; the router puts them in.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Replaces the shown top view; the old one is deleted once control returns to the loop.
    void setView(QWidget *view);
    QWidget *view() const { return m_view; }

    // Makes the native window and its backing store, at the window's present size, before show(),
    // and has a worker make the store's pages present while the first page is built and shown: the
    // first paint writes the whole store, and each page it found missing cost it a fault. Call it
    // once the window has its first size, before the first page is built, so that the display
    // server makes its side of the store meanwhile. Should the size change before the first paint,
    // Qt makes the store again, as it would have.
    void prepareFirstFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    // Reads the backing store's pages; joined before the first exposure paints into them, or when
    // the window goes.
    std::jthread m_storeAhead;
};

namespace WindowShell {

inline constexpr QSize loggedInStartSize{1174, 600};
inline constexpr QSize loggedOutStartSize{1206, 720};
inline constexpr QSize afterLoginSize{1206, 720};
inline constexpr QSize afterLogoutSize{1206, 680};

// The program's window, or null before start-up made it.
MainWindow *window();
void setWindow(MainWindow *window);

// Size, minimum size and centring, as at start.
void applySize(QWidget *window, const QSize &size);
// The window reset after a login, a logout or a failed refresh: hide, a 50 ms pause of the UI
// thread, minimum size and size, centre, show. Callers navigate first.
void resetWindow(const QSize &size);
void resetWindow(QWidget *window, const QSize &size);

// Runs work once, after the shown window's first frame has been drawn and handed to the display and
// after whatever else was waiting then: what the first page does not need waits until the user
// sees it. Nothing runs if the window goes first.
void afterFirstFrame(QWidget *window, std::function<void()> work);

} // namespace WindowShell
