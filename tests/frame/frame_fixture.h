#pragma once

#include "console_fixture.h"
#include "pages/navigation/navigation_title_bar.h"

#include <QApplication>
#include <QMenu>

// A logged-in console against the simulated back end, with the navigation frame shown around
// the dashboard's page, and a record of the reload events the frame fires.
class FrameFixture : public ConsoleFixture
{
public:
    std::vector<sim::SimSite> &sites() { return sim.server().data().sites; }

    // Shows the window with the frame around "/home" (the state after a start with a token).
    NavigationPage *open() { return showFrame(WindowShell::loggedInStartSize); }

    // Opens the frame and waits until the site list and (when a site gets selected) the
    // details have been handled.
    NavigationPage *openAndSettle(bool expectDetails = true)
    {
        NavigationPage *page = open();
        QSignalSpy list(page, &NavigationPage::siteListLoaded);
        QSignalSpy details(page, &NavigationPage::siteDetailsLoaded);
        if (!waitFor([&] { return !list.isEmpty() && (!expectDetails || !details.isEmpty()); }))
            return nullptr;
        QCoreApplication::processEvents(); // the queued events reach the sink
        return waitForDashboard() ? page : nullptr;
    }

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

    QString storedSite() const { return Storage::getString(PrefKeys::siteSelect); }
};
