#include "router/app_router.h"

#include "app/window_shell.h"
#include "pages/files/file_page.h"
#include "pages/files/transfer_list_page.h"
#include "pages/mm_moniter_page.h"
#include "pages/mmmonitor_page.h"
#include "pages/placeholder_page.h"
#include "pages/tavro_domo.h"
#include "services/storage.h"

#include <QDebug>
#include <QVBoxLayout>

namespace {

// Until the navigation frame is installed, a bare frame shows the page.
class BareFrame : public ShellFrame
{
public:
    BareFrame()
    {
        setObjectName(QStringLiteral("shellFrame"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    void setContent(QWidget *page) override
    {
        if (m_content) {
            layout()->removeWidget(m_content);
            m_content->hide();
            m_content->deleteLater();
        }
        m_content = page;
        layout()->addWidget(page);
        page->show();
    }
    QWidget *content() const override { return m_content; }

private:
    QPointer<QWidget> m_content;
};

AppRouter::Route placeholder(const char *name, const char *pageClass, const char *pageKey = "")
{
    const QString routeName = QString::fromLatin1(name);
    const QString className = QString::fromLatin1(pageClass);
    const QString key = QString::fromLatin1(pageKey);
    return {routeName, [=] { return new PlaceholderPage(className, routeName, key); }};
}

} // namespace

AppRouter &AppRouter::instance()
{
    static AppRouter *router = new AppRouter;
    return *router;
}

AppRouter::AppRouter()
{
    m_shellRoutes = {
        {QStringLiteral("file"), [] { return new FilePage; }},
        placeholder("photo", "PhotoPage"),
        placeholder("password", "PasswordPage"),
        placeholder("subscribe", "SubscribePage"),
        placeholder("recentlyPlayed", "RecentlyPlayedPage"),
        placeholder("favorites", "FavoritesPage"),
        placeholder("myProfile", "MyProfilePage"),
        placeholder("recycle", "RecyclePage"),
        {QStringLiteral("transferList"), [] { return new TransferListPage; }},
        placeholder("settings", "SettingsPage"),
        placeholder("home", "HomePage", "home"),
        {QStringLiteral("mmmonitor"), [] { return new MmmonitorPage; }},
        placeholder("zorvektools", "ZorvektoolsPage"),
        placeholder("settingsscreen", "SettingsScreen"),
        placeholder("ipconfig", "IpConfigPage", "ipconfig"),
        placeholder("mboxm", "MBoxMPage", "mboxm"),
        placeholder("mpoolconfig", "MPoolConfigPage", "mpoolconfig"),
        placeholder("operationconfig", "OperationMaintenanceDailyReportPage", "operation_maintenance_daily_report"),
        placeholder("powersupply", "PowerSupplyPage", "powersupply"),
        {QStringLiteral("tavrodomo"), [] { return new TavroDomo; }},
        {QStringLiteral("mmmoniterpage"), [] { return new MmMoniterPage; }},
        placeholder("dailyinspection", "DailyInspectionPage", "ipconfig"),
    };
    m_loginFactory = [] { return new PlaceholderPage(QStringLiteral("LoginPage"), QStringLiteral("login"), {}); };
    m_frameFactory = [] { return new BareFrame; };
}

void AppRouter::setWindow(MainWindow *window)
{
    m_window = window;
}

void AppRouter::setPageFactory(const QString &name, PageFactory factory)
{
    for (Route &route : m_shellRoutes) {
        if (route.name == name) {
            route.build = std::move(factory);
            return;
        }
    }
    qWarning() << "router: no shell route named" << name;
}

void AppRouter::goNamed(const QString &name)
{
    go(QLatin1Char('/') + name);
}

void AppRouter::go(const QString &path)
{
    if (path == QLatin1String("/login") || path == QLatin1String("/")) {
        // A logged-in user never sees the login page.
        if (UserService::isLogin())
            go(QStringLiteral("/home"));
        else
            showLogin();
        return;
    }
    for (const Route &route : std::as_const(m_shellRoutes)) {
        if (route.path() == path) {
            showShellRoute(route);
            return;
        }
    }
    qWarning() << "router: no route for" << path;
}

void AppRouter::showLogin()
{
    m_frame = nullptr;
    if (m_window)
        m_window->setView(m_loginFactory());
    m_location = QStringLiteral("/login");
    Q_EMIT locationChanged(m_location);
}

void AppRouter::showShellRoute(const Route &route)
{
    if (!m_frame) {
        // Entering the shell (at start or after a login): a new frame.
        ShellFrame *frame = m_frameFactory();
        m_frame = frame;
        if (m_window)
            m_window->setView(frame);
    }
    m_location = route.path(); // set first: the page may read it while it is built
    m_frame->setContent(route.build());
    Q_EMIT locationChanged(m_location);
}
