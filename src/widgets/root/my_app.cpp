#include "root/my_app.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "desktop/save_file_dialog.h"
#include "desktop/tray.h"
#include "net/address/backend_address.h"
#include "net/dio_utils.h"
#include "pages/login_page.h"
#include "pages/navigation/navigation_page.h"
#include "router/app_router.h"
#include "services/file_service_settings.h"
#include "services/pref_keys.h"
#include "services/storage.h"
#include "shell/app.h"
#include "shell/app_fonts.h"
#include "shell/start_tricks.h"
#include "shell/window_shell.h"
#include "tv_drag_utils/tv_drag_drop_provider.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>

#include <cstdio>

namespace {

// A message box waits for someone to press OK. Where no one can see it (the offscreen and minimal
// platforms, no screen at all) a start would never end: the error output is all there is.
bool someoneSeesMessageBoxes()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           QGuiApplication::primaryScreen() != nullptr;
}

} // namespace

MyApp::MyApp() = default;

MyApp::~MyApp()
{
    delete m_window.data();
    StartTricks::current().finish();
}

int MyApp::run()
{
    const auto address = BackendAddress::resolve(qgetenv("ZORVEK_BACKEND_URL"), BackendAddress::defaultIniPath());
    if (!address.ok()) {
        std::fprintf(stderr, "zorvek: %s\n", qPrintable(address.error));
        if (someoneSeesMessageBoxes())
            QMessageBox::critical(nullptr, QStringLiteral("Zorvek"), address.error);
        return 2;
    }
    BackendAddress::setOrigin(address.origin);
    // The file service is optional: without it only the file page says it is not set up.
    FileServiceSettings::setCurrent(FileServiceSettings::resolve(FileServiceSettings::programSources()));

    MyApp root;
    root.start();
    return QApplication::exec();
}

void MyApp::applyFonts()
{
    QApplication::setFont(AppFonts::applicationFont());
}

void MyApp::applyTheme()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, AppColor::main());
    QApplication::setPalette(palette);
}

void MyApp::leaveAfterFailedRefresh()
{
    router().goNamed(QStringLiteral("login"));
    WindowShell::resetWindow(WindowShell::afterLogoutSize);
}

void MyApp::onTranslatedLanguage()
{
    // Texts re-translate in place; the theme takes the main colour anew.
    applyTheme();
}

MainWindow *MyApp::start()
{
    // The window follows the stored login state.
    const bool loggedIn = UserService::isLogin();
    const QSize firstSize = loggedIn ? WindowShell::loggedInStartSize : WindowShell::loggedOutStartSize;
    StartTricks &tricks = StartTricks::current();
    tricks.beforeFirstPage(firstSize, !loggedIn);

    // The language of an earlier run, before anything looks a text up.
    Localization::instance().restore();
    connect(&Localization::instance(), &Localization::languageChanged, this, &MyApp::onTranslatedLanguage);

    // The colour chosen in an earlier run, when it names one of the two program colours.
    const QString storedColor = Storage::getString(PrefKeys::appColor);
    if (storedColor == NavigationPage::blue)
        AppColor::setMain(QColor::fromRgba(AppColor::blue));
    else if (storedColor == NavigationPage::green)
        AppColor::setMain(QColor::fromRgba(AppColor::green));

    // The root view.
    m_window = new MainWindow;
    // The grids' drag-and-drop context sits around the root and hears the keys nothing else took.
    new TvDragDropProvider(m_window);
    WindowShell::setWindow(m_window);
    applyTheme();
    AppRouter &r = router();
    r.setWindow(m_window.data());
    r.setFrameFactory([] { return new NavigationPage; });
    r.setLoginFactory([] { return new LoginPage; });

    // What the client cannot do itself: leave after a failed token refresh, ask where to save an
    // export, and show a failed download.
    DioUtils::setLogoutHandler(&MyApp::leaveAfterFailedRefresh);
    DioUtils::setErrorNotifier([](const QString &text) { App::showError(WindowShell::window(), text); });
    SaveFileDialog::install();

    applyFonts();
    WindowShell::applySize(m_window, firstSize);
    m_window->setWindowTitle(QStringLiteral("Zorvek"));
    tricks.beforeFirstShow(m_window);
    r.go(QStringLiteral("/login"));
    m_window->show();

    // Once the first frame is shown: the tray icon and its menu (reachable through
    // SystemTray::instance()), which asks the display whether there is a tray.
    WindowShell::afterFirstFrame(m_window, [window = m_window] {
        if (window)
            initSystemTray(window);
    });

    return m_window;
}
