// The batch operations on the real miners page: rows selected in its table, its filter, its reload.
#include "batch_on_page.h"

#include "pages/miners/mm_moniter_batch.h"
#include "root/my_app.h"

#include <QPushButton>
#include <QScopeGuard>

using namespace BatchOnPage;

// Each slot drives the real miners page through a MinersFixture. It then checks two things: the
// requests that the simulated server recorded, and the toasts, dialogs and selection that the page
// shows afterwards.
class TstBatchOnPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restartTheSelectedRows();
    void filteredRangeCarriesThePageFilter();
    void takeOffShelfReloadsThePage();
    void slowPickCommandReachesThePickedSite_data();
    void slowPickCommandReachesThePickedSite();
    void forcedLogoutLeavesNothingOpen_data();
    void forcedLogoutLeavesNothingOpen();
};

// Click then Ctrl+click selects two rows, and the batch restart runs on that selection. The body
// must carry exactly those ids, and afterwards neither the list nor the selection may change.
void TstBatchOnPage::restartTheSelectedRows()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // The batch button must not answer the right mouse button. The commands below are reached
    // through pick instead.
    QVERIFY(!pressBatchButton(page, Qt::RightButton));

    auto *grid = page->grid();
    // A plain click selects row 3 and a Ctrl+click adds row 1. The ids are then read from the
    // state in its own order, so the expected body follows that order rather than the row numbers.
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 3).center());
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->cellRect(1, 3).center());
    // The selection reaches the state only after the click is handled, so the test polls for it
    // instead of reading it at once.
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 2; }));
    QList<qint64> ids;
    for (const MinerListPageItemsPtr &row : *page->state()->selectedRows)
        ids << row->id.number().value();

    // The list requests are counted before the command so the test can later show that the restart
    // caused no reload.
    const qsizetype listRequests = f.server().requestsTo(f.listPath()).size();
    DialogFrame *dialog = pick(page, QStringLiteral("batchRestartAction"));
    QVERIFY(dialog);
    // The filtered radio's count comes from the state's totalCount, so it follows whatever total
    // the server returned rather than a fixed number.
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("重启"));
    QCOMPARE(dialog->findChild<DialogRadio *>(QStringLiteral("rangeSelectedRadio"))->text(),
             QStringLiteral("已选中(2台)"));
    QCOMPARE(dialog->findChild<DialogRadio *>(QStringLiteral("rangeFilteredRadio"))->text(),
             QStringLiteral("筛选结果(%1台)").arg(page->state()->totalCount()));
    // OK is pressed without touching the radios, so the default range is the selected rows. That
    // is why the body below carries ids and no filter.
    f.click(dialog->okButton());

    const QString path = QStringLiteral("control/miner/reboot/101");
    QVERIFY(f.waitRequests(path, 1));
    // The two ids go into the body in the order selectedRows holds them, for example [ids[0],
    // ids[1]].
    QCOMPARE(f.bodies(path),
             QStringList{QStringLiteral(R"({"agent_id":"101","ids":[%1,%2]})").arg(ids[0]).arg(ids[1])});
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("重启成功")); }));
    // Only the take-off-shelf command reloads anything.
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), listRequests);
    // The selection survives a successful restart.
    QCOMPARE(page->state()->selectedRows->size(), 2);
}

// The online chip narrows the list. The locator-light command on the filtered range then sends the
// chip's label as a filter, together with blink true, instead of any ids.
void TstBatchOnPage::filteredRangeCarriesThePageFilter()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    f.click(f.chip(QStringLiteral("online")));
    // The first list request is the page opening; the second is the chip's reload. settle waits
    // for the page to finish it before the dialog opens.
    QVERIFY(f.waitRequests(f.listPath(), 2));
    QVERIFY(f.settle());

    DialogFrame *dialog = pick(page, QStringLiteral("batchLocatorLightAction"));
    QVERIFY(dialog);
    // Switching to the filtered radio is what replaces the ids with the filter object in the body.
    f.click(dialog->findChild<DialogRadio *>(QStringLiteral("rangeFilteredRadio")));
    f.click(dialog->okButton());
    const QString path = QStringLiteral("control/miner/blink/101");
    QVERIFY(f.waitRequests(path, 1));
    QCOMPARE(f.bodies(path), QStringList{QStringLiteral(
                                 R"({"agent_id":"101","blink":true,"filter":{"label":"online","source":"miner"}})")});
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("打开定位灯成功")); }));
}

// Takes one selected row off the shelf with reason 6. A success must reload both the counters and
// page 1, clear the selection, and drop that miner from the rows.
void TstBatchOnPage::takeOffShelfReloadsThePage()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    auto *grid = page->grid();
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 1; }));
    const qint64 id = page->state()->selectedRows->first()->id.number().value();
    const int listRequests = int(f.server().requestsTo(f.listPath()).size());
    // The counter requests are counted alongside the list requests, because a take-off must
    // trigger exactly one new request of each.
    const int counterRequests = int(f.server().requestsTo(QStringLiteral("miner/anggregation/101")).size());

    DialogFrame *dialog = pick(page, QStringLiteral("batchDecommissionAction"));
    QVERIFY(dialog);
    // The 6 given here comes back in the body as reason_code.
    confirmTakeOff(f, dialog, 6);

    const QString path = QStringLiteral("control/miner/offshelf/101");
    QVERIFY(f.waitRequests(path, 1));
    QCOMPARE(f.bodies(path), QStringList{QStringLiteral(R"({"agent_id":"101","reason_code":6,"ids":[%1]})").arg(id)});
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("下架成功")); }));
    // The counters and page 1 come again; the taken-off miner leaves the on-shelf list.
    QVERIFY(f.waitRequests(f.listPath(), listRequests + 1));
    QVERIFY(f.waitRequests(QStringLiteral("miner/anggregation/101"), counterRequests + 1));
    QVERIFY(f.settle());
    QVERIFY(page->state()->selectedRows->isEmpty());
    QVERIFY(!f.rowIds().contains(id));
    // The last list body's page field dumps as 1, so the reload starts from the first page
    // whatever page was shown before.
    QCOMPARE(QString::fromStdString(json::parse(f.bodies(f.listPath()).last().toStdString())["page"].dump()),
             QStringLiteral("1"));
}

// Both rows switch site the same way. They differ only in whether the command goes out for the
// filtered results or for selected rows.
void TstBatchOnPage::slowPickCommandReachesThePickedSite_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::newRow("filtered results") << true;
    QTest::newRow("selected rows") << false;
}

// A site switch while the new site's details load slowly. The batch menu must stay shut until the
// page has reloaded, and the command must then go to site 102 and never to 101.
void TstBatchOnPage::slowPickCommandReachesThePickedSite()
{
    QFETCH(bool, filtered);
    MinersFixture f;
    // Site 102 is given 35 miners, so its page has a row 4 to select later.
    f.server().data().miners().miners(102).resize(35);
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    auto *grid = page->grid();
    // Row 2 is selected on site 101 before the switch, so the test can show the selection does not
    // carry over to the new site.
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 1; }));

    // The picked site's details are slow to come: the title names it at once, the page still holds
    // the rows of the site before and shows its loading state over them.
    QVERIFY(f.pickSite(1, 1500, [&] { return f.settle(); }));
    QCOMPARE(f.frame()->titleBar()->sitePill()->siteName(), QStringLiteral("Texas Hill Farm"));
    // A click on the batch button while the page is loading opens neither a popup nor a dialog.
    ConsoleFixture::clickWhereShown(page->findChild<QWidget *>(QStringLiteral("batchOperationButton")));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!openDialog());

    // Once the page has reloaded for the picked site, its rows, counts and commands are that site's.
    QVERIFY(waitFor([&] { return page->state()->getSiteid() == QStringLiteral("102") && f.settle(); }));
    QVERIFY(page->state()->selectedRows->isEmpty());
    DialogFrame *dialog = pick(page, QStringLiteral("batchRestartAction"));
    QVERIFY(dialog);
    // The filtered count now follows site 102's total.
    QCOMPARE(dialog->findChild<DialogRadio *>(QStringLiteral("rangeFilteredRadio"))->text(),
             QStringLiteral("筛选结果(%1台)").arg(page->state()->totalCount()));
    const QString path = QStringLiteral("control/miner/reboot/102");
    QString expected;
    if (filtered) {
        f.click(dialog->findChild<DialogRadio *>(QStringLiteral("rangeFilteredRadio")));
        // No chip has been clicked on the new page, so the filter sent is its onshelf label.
        expected = QStringLiteral(R"({"agent_id":"102","filter":{"label":"onshelf","source":"miner"}})");
    } else {
        // The dialog reports 0 selected. Pressing OK in that state sends nothing, which the single
        // body compared below bears out.
        QCOMPARE(dialog->findChild<DialogRadio *>(QStringLiteral("rangeSelectedRadio"))->text(),
                 QStringLiteral("已选中(0台)"));
        // Nothing selected on this site: nothing goes out (the one command recorded below is the
        // next one).
        f.click(dialog->okButton());
        QVERIFY(waitFor([] { return !openDialog(); }));
        grid = page->grid();
        QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(4, 3).center());
        QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 1; }));
        expected = QStringLiteral(R"({"agent_id":"102","ids":[%1]})")
                       .arg(page->state()->selectedRows->first()->id.number().value());
        dialog = pick(page, QStringLiteral("batchRestartAction"));
        QVERIFY(dialog);
    }
    f.click(dialog->okButton());
    QVERIFY(f.waitRequests(path, 1));
    QCOMPARE(f.bodies(path), QStringList{expected});
    // No restart may reach the site shown before the switch.
    QCOMPARE(f.requestCount(QStringLiteral("control/miner/reboot/101")), 0);
    QVERIFY(waitFor([] { return toastTitles().contains(QStringLiteral("重启成功")); }));
}

void TstBatchOnPage::forcedLogoutLeavesNothingOpen_data()
{
    QTest::addColumn<bool>("withDialog");
    QTest::newRow("loading of a slow list") << false;
    QTest::newRow("batch dialog") << true;
}

// With leaveAfterFailedRefresh as the logout handler, a refused token refresh must route once to
// /login. It must leave no overlay, dialog or modal open and make exactly one refresh request. The
// scope guard clears the handler so later tests start without it.
void TstBatchOnPage::forcedLogoutLeavesNothingOpen()
{
    QFETCH(bool, withDialog);
    MinersFixture f;
    DioUtils::setLogoutHandler(&MyApp::leaveAfterFailedRefresh);
    const auto restore = qScopeGuard([] { DioUtils::setLogoutHandler({}); });
    // The spy is cleared after setup, so it counts only the navigations caused by the logout.
    QSignalSpy locations(&router(), &AppRouter::locationChanged);
    if (withDialog) {
        MmMoniterPage *page = f.openPage();
        QVERIFY(page);
        // The session expires; the refresh that a chip's reload starts is refused a moment later.
        f.server().expireAccessTokens();
        // The refusal comes 3000 ms late, so the batch dialog opened below is still open when the
        // logout arrives.
        f.server().failNext(QStringLiteral("auth/refresh"), 1, sim::Failure::unauthorized().after(3000));
        f.click(f.chip(QStringLiteral("online")));
        // The chip's reload overlay is allowed to close first, so that the dialog is the only
        // thing left open.
        QVERIFY(waitFor([] { return LoadingOverlay::openOverlays().isEmpty(); }));
        QVERIFY(pick(page, QStringLiteral("batchRestartAction")));
    } else {
        QVERIFY(f.openFrame());
        // The session has expired, the refresh is refused, and the list is slow to answer.
        f.server().expireAccessTokens();
        // The refresh is refused at once, but the list answers 3000 ms late. The loading overlay
        // is therefore still up when the logout happens.
        f.server().failNext(QStringLiteral("auth/refresh"), 1, sim::Failure::unauthorized());
        f.server().failNext(f.listPath(), 1, sim::Failure::delay(3000));
        QVERIFY(f.openPage(false));
        QVERIFY(waitFor([] { return !LoadingOverlay::openOverlays().isEmpty(); }));
    }
    locations.clear();

    QVERIFY(waitFor([] { return router().location() == QStringLiteral("/login"); }));
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
    QVERIFY(!openDialog());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Draining lets the delayed replies arrive. The checks after it show they bring no second
    // navigation, no second refresh and no new overlay.
    f.sim.drain();
    QCOMPARE(locations.size(), 1);
    QCOMPARE(f.requestCount(QStringLiteral("auth/refresh")), 1);
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
}

QTEST_MAIN(TstBatchOnPage)
#include "tst_batch_on_page.moc"
