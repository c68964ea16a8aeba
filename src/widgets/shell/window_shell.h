#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// The console's one frameless top-level window. It shows either the login page or the
// navigation frame; the router puts them in.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Replaces the shown top view; the old one is deleted once control returns to the loop.
    void setView(QWidget *view);
    QWidget *view() const { return m_view; }

private:
    QPointer<QWidget> m_view;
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
