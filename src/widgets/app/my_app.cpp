#include "app/my_app.h"

#include "app/app.h"
#include "app/app_color.h"
#include "app/app_fonts.h"
#include "app/localization.h"
#include "app/window_shell.h"
#include "net/dio_utils.h"
#include "pages/login_page.h"
#include "pages/navigation/navigation_page.h"
#include "router/app_router.h"
#include "services/pref_keys.h"
#include "services/save_file_dialog.h"
#include "services/storage.h"
#include "services/tray.h"
#include "tv_drag_utils/tv_drag_drop_provider.h"
#include "ui/app_images.h"
#include "utils/heap_ahead.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace {

// What the login page and the window take from the heap up to their first frame, with room to spare.
constexpr long heapAheadBytes = 6 * 1024 * 1024;

} // namespace

MyApp::MyApp() = default;

MyApp::~MyApp()
{
    delete m_window.data();
    // Pictures drawn ahead on worker threads are done before the application goes.
    LoginPage::finishBackground();
    AppImages::finishPrepared();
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
    // The first page grows the heap by a few megabytes; grown here at once, its pages are made
    // present on a worker while the page is built.
    HeapAhead::start(heapAheadBytes);
    // The login page's picture takes longer to draw than the rest of start-up: it starts first.
    const bool loggedIn = UserService::isLogin();
    if (!loggedIn)
        LoginPage::prepareBackground(WindowShell::loggedOutStartSize);
    // Which families are installed is found beside what follows, up to the first page's text.
    AppFonts::startFindingFamilies();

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
    // The window follows the stored login state.
    WindowShell::applySize(m_window, loggedIn ? WindowShell::loggedInStartSize : WindowShell::loggedOutStartSize);
    m_window->setWindowTitle(QStringLiteral("Zorvek"));
    // The window's store before the page, so that the display server makes its side of it while
    // the page is built.
    m_window->prepareFirstFrame();
    r.go(QStringLiteral("/login"));
    m_window->show();

    // Once the first frame is shown: the tray icon and its menu (reachable through
    // SystemTray::instance()), which asks the display whether there is a tray, and the heap's room
    // handed back.
    WindowShell::afterFirstFrame(m_window, [window = m_window] {
        if (window)
            initSystemTray(window);
        HeapAhead::finish();
    });

    return m_window;
}
