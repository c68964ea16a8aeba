#pragma once
// The moments of a start that the shell names to the start-up's accelerations. The plain start does
// nothing at any of them and the shell does all its work itself; the program (src/start) installs its
// accelerations before the application root starts. What they prepare ahead reaches the shell through
// its own means: pictures through PictureHandOver, font families through AppFonts' answers.

#include <QSize>

class QWidget;

class StartTricks
{
public:
    virtual ~StartTricks() = default;

    // The accelerations in use: the plain start's unless a program installed others.
    static StartTricks &current();
    // Installs tricks (not owned; they live until exit); null goes back to the plain start.
    static void install(StartTricks *tricks);

    // The application object exists and the root is about to build the window, of that first size,
    // with the login page first or not.
    virtual void beforeFirstPage(const QSize &windowSize, bool loginFirst);
    // The window has its first size and is about to get its first page and be shown.
    virtual void beforeFirstShow(QWidget *window);
    // The root is going: whatever still works beside the UI thread ends.
    virtual void finish();
};
