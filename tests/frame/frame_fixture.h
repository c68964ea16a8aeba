#pragma once

#include "app/app_color.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "app/window_shell.h"
#include "pages/navigation_page.h"
#include "pages/navigation_title_bar.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "sim_data.h"
#include "test_support.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A logged-in console against the simulated back end, with the navigation frame shown around
// the dashboard's page, and a record of the reload events the frame fires.
class FrameFixture
{
public:
    FrameFixture()
    {
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        AppColor::setMain(QColor::fromRgba(AppColor::green));
        eventBus().on<ChangePoolEven>(&m_sink, [this](const ChangePoolEven &e) { pageKeys << e.pageKey; });
        eventBus().on<ChangePoolNewEven>(&m_sink, [this](const ChangePoolNewEven &e) { siteNames << e.siteName; });
    }

    ~FrameFixture()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    sim::SimServer &server() { return sim.server(); }
    std::vector<sim::SimSite> &sites() { return sim.server().data().sites; }

    void storeToken()
    {
        const auto tokens = server().issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        Storage::setString(QStringLiteral("token"), tokens.token);
        Storage::setString(QStringLiteral("refresh_token"), tokens.refreshToken);
    }

    // Shows the window with the frame around "/home" (the state after a start with a token).
    NavigationPage *open()
    {
        if (!UserService::isLogin())
            storeToken();
        if (!window) {
            window = std::make_unique<MainWindow>();
            WindowShell::setWindow(window.get());
            router().setWindow(window.get());
            router().setFrameFactory([] { return new NavigationPage; });
            WindowShell::applySize(window.get(), WindowShell::loggedInStartSize);
            window->show();
        }
        router().go(QStringLiteral("/home"));
        return frame();
    }

    // Opens the frame and waits until the site list and (when a site gets selected) the
    // details have been handled.
    NavigationPage *openAndSettle(bool expectDetails = true)
    {
        NavigationPage *page = open();
        QSignalSpy list(page, &NavigationPage::siteListLoaded);
        QSignalSpy details(page, &NavigationPage::siteDetailsLoaded);
        if (!QTest::qWaitFor([&] { return !list.isEmpty() && (!expectDetails || !details.isEmpty()); }, 10000))
            return nullptr;
        QCoreApplication::processEvents(); // the queued events reach the sink
        return page;
    }

    NavigationPage *frame() const { return qobject_cast<NavigationPage *>(router().frame()); }
    NavigationTitleBar *titleBar() const { return frame()->titleBar(); }

    // The open pop-up menu with that object name, or null.
    static QMenu *popup(const QString &objectName)
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu && menu->objectName() == objectName ? menu : nullptr;
    }

    // A press of the primary button on the widget's centre.
    static void press(QWidget *widget) { QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center()); }

    static void choose(QMenu *menu, const QString &actionName)
    {
        QAction *action = menu->findChild<QAction *>(actionName);
        QVERIFY2(action, qPrintable(actionName));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    QString storedSite() const { return Storage::getString(QStringLiteral("site_select")); }

    int requestCount(const QString &apiPath) { return int(server().requestsTo(apiPath).size()); }

    TempStore store;
    SimBackend sim;
    std::unique_ptr<MainWindow> window;
    QStringList pageKeys;  // ChangePoolEven
    QStringList siteNames; // ChangePoolNewEven

private:
    QObject m_sink;
};
