/*
 * Routes the program between the login page and the shell's pages. go() takes a path: login and
 * root go to the login page, or to /home when a login is stored; other paths are matched against
 * RouteTable's shell routes. A shell page goes into a frame made on first entry and kept across
 * later shell routes. Showing the login drops that frame, so the next shell route builds a new
 * one. Each move records the location and emits locationChanged.
 */
#include "router/app_router.h"

#include "router/route_table.h"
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
        // The old page is removed and hidden now but deleted later, so a page that started the
        // navigation from its own slot is not destroyed while that slot runs; the QPointer reads
        // null if the page was deleted elsewhere.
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

} // namespace

AppRouter &AppRouter::instance()
{
    static AppRouter *router = new AppRouter;
    return *router;
}

AppRouter::AppRouter()
{
    m_shellRoutes = RouteTable::shellRoutes();
    m_loginFactory = RouteTable::loginPage;
    m_frameFactory = [] { return new BareFrame; };
}

void AppRouter::setPageFactory(const QString &name, PageFactory factory)
{
    // The first route with this name takes the factory; an unknown name only warns.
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
    if (m_frame)
        m_frame->leaveShell();
    m_frame = nullptr;
    if (m_window)
        m_setView(m_loginFactory());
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
            m_setView(frame);
    }
    m_location = route.path(); // set first: the page may read it while it is built
    m_frame->setContent(route.build());
    Q_EMIT locationChanged(m_location);
}
