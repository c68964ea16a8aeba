#pragma once
// What the shell hands to the start-up's accelerations, at the named moments of a start. The plain
// start does nothing at any of them and the shell does all its work itself; a program that carries
// accelerations (src/start) installs its own before the application root starts.

#include <QImage>
#include <QSize>
#include <QStringList>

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
    // The window's first frame is out.
    virtual void afterFirstFrame();
    // The root is going: whatever still works beside the UI thread ends.
    virtual void finish();

    // A login page of that size is being built.
    virtual void loginPageBuilt(const QSize &pageSize);
    // The login page's background for a page of that size and ratio, when it was prepared, handed
    // over; a null image otherwise, and the page draws it.
    virtual QImage takeLoginBackground(const QSize &pageSize, qreal ratio);
    // Which of families are installed, in their order, when that was found ahead; empty otherwise,
    // and the shell finds it.
    virtual QStringList installedFamilies(const QStringList &families);
};
