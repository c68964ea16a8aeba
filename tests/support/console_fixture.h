#pragma once

// The console as an operator finds it after logging in, for the tests of the frame and the pages:
// the window with the navigation frame around "/home" against the in-process simulated back end,
// a page opened from the left menu, one wait helper and a save dialog that records what it was
// asked. Link zorvek_widgets to use it.
//
//     ConsoleFixture f;
//     auto *page = f.openPage<MmMoniterPage>(QStringLiteral("leftMenu_mmmoniterpage"));
//     QVERIFY(waitFor([&] { return !page->state()->isLoading(); }));
//     QCOMPARE(recordedBodies(f.server(), path).last(), expectedBody);

#include "app/app_color.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "net/dio_utils.h"
#include "pages/dashboard/home_page.h"
#include "pages/dashboard/home_page_state.h"
#include "pages/navigation/navigation_page.h"
#include "pages/navigation/navigation_title_bar.h"
#include "router/app_router.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "sim_data.h"
#include "test_support.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <memory>

// How long a wait lasts before it fails. A sanitised build on a machine busy with other builds (load
// 30 on 8 cores) runs several times slower than alone; the time is spent only when a wait fails.
constexpr int waitLimitMs = 60000;

// Runs the event loop until the condition holds; false once waitMs(ms) have passed.
inline bool waitFor(const std::function<bool()> &condition, int ms = waitLimitMs)
{
    return QTest::qWaitFor(condition, waitMs(ms));
}

// Every request the console sent has been answered and its reply handled.
inline bool answered()
{
    return DioUtils::getInstance().requestsInFlight() == 0;
}

// Turns the mouse wheel by that many notches (positive: towards the operator, scrolling down) with
// the pointer resting on the widget's centre.
inline void turnWheel(QWidget *widget, int notches)
{
    const QPointF centre = QRectF(widget->rect()).center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
    }
}

// One wheel gesture over a widget, as a hand turns it: notches towards the operator (scrolling
// down), or sideways to the right (scrolling on to the columns on the right), 12 ms apart by their
// time stamps. Each gesture starts a second after the last step of any before, so the console sees
// separate gestures; turn() again continues the same one.
class WheelGesture
{
public:
    explicit WheelGesture(QWidget *widget, Qt::Orientation orientation = Qt::Vertical)
        : m_widget(widget), m_orientation(orientation)
    {
        clock() += 1000;
    }

    void turn(int notches)
    {
        const QPointF centre = QRectF(m_widget->rect()).center();
        const QPoint notch = m_orientation == Qt::Vertical ? QPoint(0, -120) : QPoint(-120, 0);
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(centre, m_widget->mapToGlobal(centre), QPoint(), notch, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            wheel.setTimestamp(clock());
            clock() += 12;
            QCoreApplication::sendEvent(m_widget, &wheel);
        }
    }
    // Turns notch by notch at a hand's pace: between two notches the console has answered what it
    // sent and laid itself out anew, as it does in the time a hand takes. False when an answer did
    // not come.
    bool turnAtHandPace(int notches)
    {
        for (int i = 0; i < notches; ++i) {
            turn(1);
            if (!waitFor(answered))
                return false;
            QCoreApplication::processEvents(); // the layout the answer asked for
        }
        return true;
    }
    // Turns on until the view's bar of the gesture's direction stands at its end; false when it is
    // not there after `limit` notches.
    bool toEnd(QAbstractScrollArea *view, int limit = 1000)
    {
        QScrollBar *bar = m_orientation == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
        for (int i = 0; i < limit && bar->value() < bar->maximum(); ++i)
            turn(1);
        return bar->value() == bar->maximum();
    }

private:
    static ulong &clock()
    {
        static ulong time = 1'000'000;
        return time;
    }
    QWidget *m_widget;
    Qt::Orientation m_orientation;
};

// Stands in for the export's save dialog while it lives: records every question and answers it
// (a moment later, as a dialog would) with `answer`; an empty answer is a cancel.
class SaveDialogRecorder : public QObject
{
public:
    struct Asked
    {
        QString title;
        QString proposedName;
    };

    SaveDialogRecorder()
    {
        DioUtils::setSaveDialog(
            [this](const QString &title, const QString &proposed, std::function<void(const QString &)> chosen) {
                asked << Asked{title, proposed};
                QMetaObject::invokeMethod(
                    this, [this, chosen] { chosen(answer); }, Qt::QueuedConnection);
            });
    }
    ~SaveDialogRecorder() override { DioUtils::setSaveDialog({}); }

    QString answer;
    QList<Asked> asked;
};

class ConsoleFixture
{
public:
    ConsoleFixture()
    {
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        AppColor::setMain(QColor::fromRgba(AppColor::green));
        eventBus().on<ChangePoolEven>(&m_sink, [this](const ChangePoolEven &e) { pageKeys << e.pageKey; });
        eventBus().on<ChangePoolNewEven>(&m_sink, [this](const ChangePoolNewEven &e) { siteNames << e.siteName; });
    }

    virtual ~ConsoleFixture()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sim.drain();
    }

    sim::SimServer &server() { return sim.server(); }

    // A logged-in user: tokens the back end accepts.
    void storeToken()
    {
        const auto tokens = server().issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        Storage::setString(PrefKeys::token, tokens.token);
        Storage::setString(PrefKeys::refreshToken, tokens.refreshToken);
    }

    // The site a page finds chosen: its id alone, as a store written by an earlier run holds it.
    static void storeSite(qint64 id)
    {
        SiteListSimpleEntity site;
        site.id = RecordId(id);
        SelectedSite::store(site);
    }

    // Shows the window with the frame around "/home" (the state after a start with a token), or
    // around the page of another route, without waiting for its requests.
    NavigationPage *showFrame(QSize size = WindowShell::afterLoginSize, const QString &path = QStringLiteral("/home"))
    {
        if (!UserService::isLogin())
            storeToken();
        if (!window) {
            window = std::make_unique<MainWindow>();
            WindowShell::setWindow(window.get());
            router().setWindow(window.get());
            router().setFrameFactory([] { return new NavigationPage; });
            WindowShell::applySize(window.get(), size);
            window->show();
        }
        router().go(path);
        return frame();
    }

    // Shows the frame and waits until it has selected a site and read its details; null when it
    // did not.
    NavigationPage *openFrame(QSize size = WindowShell::afterLoginSize)
    {
        NavigationPage *page = showFrame(size);
        if (!page)
            return nullptr;
        QSignalSpy details(page, &NavigationPage::siteDetailsLoaded);
        if (!waitFor([&] { return !details.isEmpty(); }))
            return nullptr;
        QCoreApplication::processEvents(); // the queued events reach their subscribers
        return waitForDashboard() ? page : nullptr;
    }

    // Waits until the dashboard, when it is the page shown, has had every request it sent
    // answered, so that none of its replies or requests lands in a later count.
    static bool waitForDashboard()
    {
        return waitFor([] {
            HomePage *home = content<HomePage>();
            return !home || home->state()->pendingReplies() == 0;
        });
    }

    // Opens the frame (once) and clicks the left-menu item with that object name
    // ("leftMenu_" + page key); returns the page the frame then shows, or null. The requests
    // recorded so far are forgotten, so a test sees only what the page sent.
    QWidget *openPage(const QString &menuItem)
    {
        NavigationPage *nav = frame() ? frame() : openFrame();
        if (!nav)
            return nullptr;
        auto *item = nav->findChild<QWidget *>(menuItem);
        if (!item)
            return nullptr;
        const QPointer<QWidget> before = nav->content();
        if (!waitForDashboard())
            return nullptr;
        server().clearRequests();
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        if (!waitFor([&] { return nav->content() && nav->content() != before; }))
            return nullptr;
        return nav->content();
    }
    template <typename Page> Page *openPage(const QString &menuItem)
    {
        return qobject_cast<Page *>(openPage(menuItem));
    }

    // Goes to a route no menu item leads to; returns the page the frame then shows, or null. The
    // requests recorded so far are forgotten, as with openPage. Without a frame yet, the frame
    // opens on that route and settles (site details read, every request answered) first: the
    // dashboard, which counts thousands of miners, is never built for such a page.
    QWidget *openRoute(const QString &routeName)
    {
        const QString path = QLatin1Char('/') + routeName;
        if (!frame()) {
            NavigationPage *nav = showFrame(WindowShell::afterLoginSize, path);
            if (!nav)
                return nullptr;
            QSignalSpy details(nav, &NavigationPage::siteDetailsLoaded);
            if (!waitFor([&] { return !details.isEmpty() && answered(); }))
                return nullptr;
        }
        server().clearRequests();
        router().goNamed(routeName);
        return router().location() == path ? frame()->content() : nullptr;
    }
    template <typename Page> Page *openRoute(const QString &routeName)
    {
        return qobject_cast<Page *>(openRoute(routeName));
    }

    // Picks entry `index` of the title bar's site menu as an operator does. The press on the site
    // pill reloads the list and the details of the site in use, and with them the page; the entry
    // is chosen once the page has settled() again. The picked site's details then take
    // detailsDelayMs to come (the frame asks for them 500 ms after the pick). False when the menu
    // did not open or the page did not settle.
    bool pickSite(int index, int detailsDelayMs, const std::function<bool()> &settled)
    {
        NavigationPage *nav = frame();
        if (!nav)
            return false;
        const qsizetype reloads = pageKeys.size();
        SitePill *pill = nav->titleBar()->sitePill();
        QTest::mousePress(pill, Qt::LeftButton, {}, pill->rect().center());
        QMenu *menu = nullptr;
        if (!waitFor([&] {
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return menu && pageKeys.size() > reloads;
            }) ||
            !waitFor(settled))
            return false;
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("siteMenuItem_%1").arg(index));
        if (!entry)
            return false;
        if (detailsDelayMs > 0)
            server().failNext(QStringLiteral("site/list/all"), 1, sim::Failure::delay(detailsDelayMs));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        return true;
    }

    // Clicks the spot of the window where widget shows, as a pointer does: whatever lies on top
    // there (an overlay, a loading cover) takes the click, not necessarily widget. The work the
    // click queued (an action cell opens its dialog a moment later) has run on return.
    static void clickWhereShown(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        QWidget *top = widget->window();
        const QPoint spot = widget->mapTo(top, at.x() < 0 ? widget->rect().center() : at);
        QTest::mouseMove(top->windowHandle(), spot);
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, spot);
        QCoreApplication::processEvents();
    }

    static NavigationPage *frame() { return qobject_cast<NavigationPage *>(router().frame()); }
    template <typename Page> static Page *content()
    {
        return frame() ? qobject_cast<Page *>(frame()->content()) : nullptr;
    }

    QStringList bodies(const QString &apiPath) { return recordedBodies(server(), apiPath); }
    int requestCount(const QString &apiPath) { return int(server().requestsTo(apiPath).size()); }

    TempStore store;
    SimBackend sim;
    std::unique_ptr<MainWindow> window;
    QStringList pageKeys;  // ChangePoolEven
    QStringList siteNames; // ChangePoolNewEven

private:
    QObject m_sink;
};
