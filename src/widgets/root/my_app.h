#pragma once

#include <QObject>
#include <QPointer>

#include "shell/window_shell.h"

// The application root: builds the window and the router, provides the root state objects and
// the theme, and runs start-up in its fixed order.
class MyApp : public QObject
{
    Q_OBJECT

public:
    MyApp();
    ~MyApp() override;

    // The console's run, once the application object exists and is named: the back end's address
    // (a refused one is said and ends the run), the file service, the root and the event loop.
    // Answers the exit code.
    static int run();

    // Start-up: localisation, root view, login state, window; the tray once the window's first frame
    // is shown. Returns the shown window.
    MainWindow *start();
    MainWindow *window() const { return m_window; }

    // Sets the application palette's highlight from the main colour.
    static void applyTheme();
    // The fonts the console is drawn with, Chinese included.
    static void applyFonts();
    // What follows a refused token refresh: the login page and the window reset.
    static void leaveAfterFailedRefresh();

private:
    void onTranslatedLanguage();

    QPointer<MainWindow> m_window;
};
