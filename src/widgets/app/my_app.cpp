#include "app/my_app.h"

#include "app/window_shell.h"
#include "router/app_router.h"
#include "services/storage.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

MyApp::MyApp() = default;

MyApp::~MyApp()
{
    delete m_window.data();
}

void MyApp::applyFonts()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    QApplication::setFont(font);
}

void MyApp::applyTheme()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0xFF1A6D27));
    QApplication::setPalette(palette);
}

void MyApp::onTranslatedLanguage()
{
    // Texts re-translate in place; the theme takes the main colour anew.
    applyTheme();
}

MainWindow *MyApp::start()
{
    applyFonts();

    // The root view.
    m_window = new MainWindow;
    WindowShell::setWindow(m_window);
    applyTheme();
    AppRouter &r = router();
    r.setWindow(m_window);

    // The window follows the stored login state.
    const bool loggedIn = UserService::isLogin();
    WindowShell::applySize(m_window, loggedIn ? WindowShell::loggedInStartSize : WindowShell::loggedOutStartSize);
    m_window->setWindowTitle(QStringLiteral("Zorvek"));
    r.go(QStringLiteral("/login"));
    m_window->show();

    return m_window;
}
