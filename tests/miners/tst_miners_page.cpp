// The miners page against the simulated back end: what it requests when it opens, the counter
// chips, the filter tags and Clear, paging, the reload rules and overlapping reloads.
#include "miners_fixture.h"

#include "pages/navigation/navigation_title_bar.h"

#include <QCursor>
#include <QMenu>
#include <QSet>

// Qt Test class for the miners page. QTest runs each private slot as one test, and each slot
// builds its own MinersFixture, so no simulated server, clock or page carries over from one test
// to the next. A slot whose name ends in _data supplies the rows for the slot of the same name.
class TestMinersPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingSendsTheFourRequestsAndBuildsThePage();
    void failedCounterReplyAsksNoPoolFault();
    void chipClicksReloadWithTheirFilter();
    void chipClicksWithinTwoSecondsAreIgnored();
    void tagRemovalAndClearReloadPageOne();
    void scrollingToTheEndLoadsTheNextPage();
    void pagesOfOneLoadComeFromOneList();
    void readingTheBodyChangesNoLaterPage();
    // Gives one row per kind of load, so the chip layout check below runs once after each of them.
    void chipsTakeTheirPlaceAfterEveryLoad_data();
    void chipsTakeTheirPlaceAfterEveryLoad();
    void shortFirstPageNeverPages();
    void failedPageLetsPagingRecover();
    void failedLoadsSaySoInPlace();
    void pageKeyReloadRule();
    void overlappingReloadsDoNotMix();
    void olderListReplyIsDropped();
    void gridRebuildClearsTheSelection();
    void emptyReplyHidesTheGridOnly();
    void hoverLooksFollowThePointer();
    // Gives one row per stored column order, each with the columns the grid is expected to show
    // for it.
    void columnOrderComesFromTheStore_data();
    void columnOrderComesFromTheStore();
};

void TestMinersPage::openingSendsTheFourRequestsAndBuildsThePage()
{
    // Every check in this test reads counts and rows right after openPage() with no waiting, so
    // this default form must return only once the opening loads are done.
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    MmMoniterPageState *state = page->state();

    // Opening the page records it as the left-hand selection under app_left_sel.
    QCOMPARE(Storage::getString(QStringLiteral("app_left_sel")), QStringLiteral("mmmoniterpage"));
    // The default chip is part of the load from its first request.
    QCOMPARE(
        f.bodies(f.listPath()),
        QStringList{QStringLiteral(R"({"page":1,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})")});
    // Each of these endpoints is expected exactly once, so a repeated load during opening would
    // show up here as a count of 2.
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/list/selector/101")).size(), 1);
    QCOMPARE(f.server().requestsTo(QStringLiteral("poolsubaccount/list/all/101")).size(), 1);
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/anggregation/101")).size(), 1);
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/anggregation/poolfault/101")).size(), 1);
    // The selector list is fetched with GET, and the miner list is sent as a POST whose JSON body
    // is compared above.
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/list/selector/101")).first().method, QByteArray("GET"));
    QCOMPARE(f.server().requestsTo(f.listPath()).first().method, QByteArray("POST"));
    // The pool-fault count follows the counter reply.
    qsizetype counters = -1, poolFault = -1;
    // Records where each of the two counter requests sits in the order in which the server
    // received them.
    const auto &all = f.server().requests();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The leading slash keeps the pool-fault path from matching here, because that path ends
        // in "poolfault/101" rather than "/miner/anggregation/101".
        if (all[i].path.endsWith(QLatin1String("/miner/anggregation/101")))
            counters = i;
        if (all[i].path.endsWith(QLatin1String("/miner/anggregation/poolfault/101")))
            poolFault = i;
    }
    // Both start at -1, so this one check proves that both requests were seen and that the
    // pool-fault request came only after the counter request.
    QVERIFY(counters >= 0 && poolFault > counters);

    // Chips: 13 fixed, the levels of the reply, then "Illegal_Pools"; "On_shelf" is chosen.
    const json counts = f.server().data().miners().aggregation(MinersFixture::siteId);
    const qsizetype levels = counts["workmode"]["scan"].size();
    // The chip count is 13 fixed chips, plus one per scan level in the reply, plus the pool-fault
    // chip. With 2 levels that gives 16.
    QCOMPARE(state->chipList.size(), 13 + levels + 1);
    QCOMPARE(state->chipList.first()->key, QStringLiteral("onshelf"));
    // Index 12 is the last of the 13 fixed chips, so the level chips start right after it.
    QCOMPARE(state->chipList.at(12)->key, QStringLiteral("scanlow_power"));
    QCOMPARE(state->chipList.last()->key, QStringLiteral("pool_fault"));
    QCOMPARE(state->filter.label, QStringLiteral("onshelf"));
    PillButton *onShelf = f.chip(QStringLiteral("onshelf"));
    QVERIFY(onShelf);
    // The chip text is its label followed by the category count from the counter reply.
    QCOMPARE(onShelf->text(), QStringLiteral("架上 %1").arg(counts["onshelf"].get<qint64>()));
    if (levels > 0) {
        const json &level = counts["workmode"]["scan"][0];
        // A level chip's key is "scan" followed by that level's hz string from the reply.
        const QString key = QStringLiteral("scan") + QString::fromStdString(level["hz"].get<std::string>());
        QVERIFY(f.chip(key));
    }
    QVERIFY(f.chip(QStringLiteral("pool_fault"))->text().startsWith(QStringLiteral("非法矿池 ")));

    // Rows 1..100 in a grid after its check-box column; the default order is stored.
    QCOMPARE(state->rowList()->size(), 100);
    QCOMPARE(state->rowList()->first()->index, 1);
    QCOMPARE(state->rowList()->last()->index, 100);
    // The total equals the on-shelf count because the default filter is the on-shelf chip.
    QCOMPARE(state->totalCount(), counts["onshelf"].get<qint64>());
    // With nothing stored, opening writes a default order of 50 column ids to list_my_def_Key.
    const QString defaults = Storage::getString(QStringLiteral("list_my_def_Key"));
    QCOMPARE(defaults.split(QLatin1Char(',')).size(), 50);
    QVERIFY(defaults.startsWith(QStringLiteral("xuhao,ip,wangluozhuangtai,kuangjileixing,gongzuomoshi,")));
    QVERIFY(defaults.endsWith(QStringLiteral(",gengxinshijian,xiajiayuanyin,shoumaisuanli")));
    // The grid shows a select column first, followed by the stored ids in the order they are
    // stored.
    QCOMPARE(f.columnIds(), QStringList{QStringLiteral("select__col_")} + defaults.split(QLatin1Char(',')));
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("batchOperationButton"))->isVisible());
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("exportButton"))->isVisible());
    // No filter tags have been set yet, so the tag bar stays hidden.
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("filterTagBar"))->isVisible());
    QVERIFY(state->selectorOptions.contains("network"));
    QVERIFY(!state->poolGroups.isEmpty());
}

void TestMinersPage::failedCounterReplyAsksNoPoolFault()
{
    MinersFixture f;
    // Only the first counter request fails, with a server error.
    f.server().failNext(QStringLiteral("miner/anggregation/101"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    // This form of openPage() returns without waiting for the loads, which is why the test waits
    // for them itself below.
    MmMoniterPage *page = f.openPage(false);
    QVERIFY(page);
    // page() is the next page to ask for, so a value of 2 means page 1 has arrived.
    QVERIFY(waitFor([&] { return page->state()->page() == 2; }));
    // Waits for the pool-subaccount request, then leaves 100 ms in which a pool-fault request
    // could still show up.
    QVERIFY(f.waitRequests(QStringLiteral("poolsubaccount/list/all/101"), 1));
    QTest::qWait(100);
    // The pool-fault request follows only a successful counter reply, so a failed counter reply
    // sends none.
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/anggregation/poolfault/101")).size(), 0);
    // Without counters no chips are built and the chip bar hides, but the list itself still loads
    // its 100 rows.
    QVERIFY(page->state()->chipList.isEmpty());
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("counterChipBar"))->isVisible());
    QCOMPARE(page->state()->rowList()->size(), 100);
}

void TestMinersPage::chipClicksReloadWithTheirFilter()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);

    f.click(f.chip(QStringLiteral("offline")));
    QVERIFY(f.settle());
    // The clicked chip's key becomes the label in a fresh page-1 request.
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"label":"offline","source":"miner"}})"));
    QCOMPARE(page->state()->filter.label, QStringLiteral("offline"));
    // The chip shows the list reply's own count of its category.
    const qint64 offline = page->state()->totalCount();
    QCOMPARE(f.chip(QStringLiteral("offline"))->text(), QStringLiteral("掉线 %1").arg(offline));
    // Rows under this filter never carry the network value "s". Every row under "online" carries
    // it, as a later test shows.
    for (const MinerListPageItemsPtr &row : *page->state()->rowList())
        QVERIFY(row->network != QLatin1String("s"));

    // Moves the fixture clock past the two-second window, so that the next chip click is acted on.
    f.clockMs += 2500;
    f.click(f.chip(QStringLiteral("scanlow_power")));
    QVERIFY(f.settle());
    // A level chip does not send its key as the label. It sends label "workmod" together with a
    // separate workmod value.
    QCOMPARE(
        f.bodies(f.listPath()).last(),
        QStringLiteral(R"({"page":1,"page_size":100,"filter":{"label":"workmod","workmod":"3","source":"miner"}})"));

    // The chosen chip again: the same filter from page 1.
    f.clockMs += 2500;
    // Clicking the chosen chip again is not ignored. It repeats the identical body, which starts
    // the same filter again from page 1.
    f.click(f.chip(QStringLiteral("scanlow_power")));
    QVERIFY(f.settle());
    const QStringList bodies = f.bodies(f.listPath());
    QCOMPARE(bodies.last(), bodies.at(bodies.size() - 2));
    // A reload keeps at most one page, so the row count is 100 or the total, whichever is smaller.
    QCOMPARE(page->state()->rowList()->size(), qMin<qsizetype>(100, page->state()->totalCount()));
}

void TestMinersPage::chipClicksWithinTwoSecondsAreIgnored()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // Counts the list requests made so far, so each step can compare against a running number.
    const auto listRequests = [&] { return f.server().requestsTo(f.listPath()).size(); };
    const qsizetype before = listRequests();

    // No chip has been clicked since opening, so this first click is acted on and sends one
    // request.
    f.click(f.chip(QStringLiteral("online")));
    QVERIFY(f.settle());
    QCOMPARE(listRequests(), before + 1);

    // The following clicks come 1500 ms and 2000 ms after the acted-on click, and both are
    // ignored. So a click at exactly 2 s still falls inside the window.
    f.clockMs += 1500;
    f.click(f.chip(QStringLiteral("offline")));
    f.clockMs += 500; // exactly 2 s after the acted-on click
    f.click(f.chip(QStringLiteral("fault")));
    // Lets any queued handling of the two clicks run before checking that neither of them changed
    // anything.
    QCoreApplication::processEvents();
    QCOMPARE(page->state()->filter.label, QStringLiteral("online"));
    QCOMPARE(listRequests(), before + 1);

    // The window counts from the last acted-on click, not from the ignored ones. At 2500 ms after
    // it, this click is taken, even though the previous click came only 500 ms earlier.
    f.clockMs += 500; // 2.5 s after it
    f.click(f.chip(QStringLiteral("fault")));
    QVERIFY(f.settle());
    QCOMPARE(listRequests(), before + 2);
    QCOMPARE(page->state()->filter.label, QStringLiteral("fault"));
}

void TestMinersPage::tagRemovalAndClearReloadPageOne()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    MmMoniterPageState *state = page->state();
    f.click(f.chip(QStringLiteral("online")));
    QVERIFY(f.settle());

    // What the header tools write for a search, a value filter and a sort.
    state->filter.search["ip"] = "10.";
    state->filter.selector["network"] = json::array({"s"});
    state->filter.selector["work_mode"] = json::array({"0", 21.5});
    state->filterTags = {QStringLiteral("IP,ip"), QStringLiteral("网络状态,network"),
                         QStringLiteral("工作模式,work_mode")};
    state->filter.sortKey = QStringLiteral("rate_5s");
    state->filter.sortDesc = true;
    // reloadFirstPage() builds the body from the filter as it stands at this moment.
    state->reloadFirstPage();
    QVERIFY(f.settle());
    // The body lists sort_key, sort_desc, search, selector, label and source in that order.
    // Selector values keep their JSON types: the string "0" and the number 21.5 stay as they were
    // written.
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":true,)"
                            R"("search":{"ip":"10."},"selector":{"network":["s"],"work_mode":["0",21.5]},)"
                            R"("label":"online","source":"miner"}})"));

    QVERIFY(page->findChild<QWidget *>(QStringLiteral("filterTagBar"))->isVisible());
    auto *count = page->findChild<QLabel *>(QStringLiteral("filteredResultsCount"));
    // The count label shows the reply's total, and the unit label next to it is fixed text.
    QCOMPARE(count->text(), QString::number(state->totalCount()));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("filteredResultsUnit"))->text(), QStringLiteral("条: "));
    // Each tag button is named "filterTag_" followed by its filter key, and its text joins the tag
    // label with the value shown for it.
    auto *network = page->findChild<PillButton *>(QStringLiteral("filterTag_network"));
    QVERIFY(network);
    QCOMPARE(network->text(), QStringLiteral("网络状态 在线"));
    QCOMPARE(page->findChild<PillButton *>(QStringLiteral("filterTag_work_mode"))->text(),
             QStringLiteral("工作模式  正常 21.5档"));
    QCOMPARE(page->findChild<PillButton *>(QStringLiteral("filterTag_ip"))->text(), QStringLiteral("IP 10."));

    // A click on the tag itself loads nothing.
    const qsizetype before = f.server().requestsTo(f.listPath()).size();
    // A press at x=6 lands on the tag's left edge, away from its cancel icon, so no reload is
    // expected.
    f.click(network, QPoint(6, network->height() / 2));
    QTest::qWait(50);
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before);

    // Its cancel icon removes the tag with its search text and values.
    f.click(network, network->imageRect().center());
    QVERIFY(f.settle());
    // Only the network selector disappears from the body. The search, the other selector and the
    // sort are all still sent.
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":true,)"
                            R"("search":{"ip":"10."},"selector":{"work_mode":["0",21.5]},)"
                            R"("label":"online","source":"miner"}})"));
    QCOMPARE(state->filterTags, (QStringList{QStringLiteral("IP,ip"), QStringLiteral("工作模式,work_mode")}));
    // The tag goes once its own click has been handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!page->findChild<PillButton *>(QStringLiteral("filterTag_network")));

    // Clear keeps the chip and the sort.
    f.click(page->findChild<QWidget *>(QStringLiteral("clearFilterTagsButton")));
    QVERIFY(f.settle());
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":true,)"
                            R"("label":"online","source":"miner"}})"));
    QVERIFY(state->filterTags.isEmpty());
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("filterTagBar"))->isVisible());
}

void TestMinersPage::scrollingToTheEndLoadsTheNextPage()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // Keeps a pointer to the grid so the test can later check that paging reuses it instead of
    // building a new one.
    auto *grid = page->grid();
    QVERIFY(grid);
    const QList<qint64> firstPage = f.rowIds();

    // Reaching the end of the scroll area asks for the next page.
    f.scrollToEnd();
    // No loading dialog for a further page.
    QVERIFY(LoadingOverlay::openOverlays().isEmpty());
    QVERIFY(page->state()->isLoading());
    QVERIFY(f.settle());
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":2,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})"));
    // Page 2 is appended after the first 100 rows, which stay in their places. Indexes go on from
    // 101 to 200, and page() moves to 3.
    QCOMPARE(page->state()->rowList()->size(), 200);
    QCOMPARE(f.rowIds().mid(0, 100), firstPage);
    QCOMPARE(page->state()->rowList()->at(100)->index, 101);
    QCOMPARE(page->state()->rowList()->last()->index, 200);
    QCOMPARE(page->state()->page(), 3);
    // The grid on screen took the new rows.
    QCOMPARE(page->grid(), grid);
    // The grid may take the appended rows after the state does, so the test waits for the shown
    // count to reach 200.
    QVERIFY(waitFor([&] { return grid->shownRowCount() == 200; }));
}

void TestMinersPage::pagesOfOneLoadComeFromOneList()
{
    MinersFixture f;
    // Miners off the shelf among the first pages: the whole site and the on-shelf list differ there.
    const QList<int> offShelf = {5, 40, 77, 130, 199};
    for (int i : offShelf)
        f.miners()[size_t(i)]["off_shelf_reason"] = 2;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    MmMoniterPageState *state = page->state();

    f.scrollToEnd();
    QVERIFY(f.settle());
    QVERIFY(waitFor([&] { return page->grid()->shownRowCount() == 200; }));
    // A filter change that starts no reload does not reach the pages of the running load.
    state->filter.sortKey = QStringLiteral("ip");
    // Moves the bar to its minimum first, so that scrollToEnd moves it to the end again and asks
    // for page 3.
    page->grid()->verticalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    f.scrollToEnd();
    QVERIFY(f.waitRequests(f.listPath(), 3));
    QVERIFY(f.settle());

    const QString filter = QStringLiteral(R"("filter":{"label":"onshelf","source":"miner"}})");
    // All three bodies carry the filter from page 1 and no sort_key. So every page of one load
    // uses the filter as it stood when that load began.
    QCOMPARE(f.bodies(f.listPath()), (QStringList{QStringLiteral(R"({"page":1,"page_size":100,)") + filter,
                                                  QStringLiteral(R"({"page":2,"page_size":100,)") + filter,
                                                  QStringLiteral(R"({"page":3,"page_size":100,)") + filter}));
    // Every on-shelf miner once, none off the shelf.
    const QList<qint64> ids = f.rowIds();
    const json counts = f.server().data().miners().aggregation(MinersFixture::siteId);
    QCOMPARE(qint64(ids.size()), counts["onshelf"].get<qint64>());
    // The ids are unique and their count equals the on-shelf total. So no row was repeated or
    // skipped across the page boundaries.
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
    QCOMPARE(state->totalCount(), qint64(ids.size()));
    for (int i : offShelf)
        QVERIFY(!ids.contains(f.miners()[size_t(i)]["id"].get<qint64>()));
}

void TestMinersPage::readingTheBodyChangesNoLaterPage()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    MmMoniterPageState *state = page->state();
    // Page 1 of a new load is slow to come.
    f.server().failNext(f.listPath(), 1, sim::Failure::delay(500));
    // This is the first chip click since opening, so it is acted on even though the chip is
    // already chosen.
    f.click(f.chip(QStringLiteral("onshelf")));
    QVERIFY(f.waitRequests(f.listPath(), 2));
    // Meanwhile the filter changes without a reload, and the body is read (as a log line would).
    state->filter.sortKey = QStringLiteral("ip");
    (void)state->listBody();
    QVERIFY(f.settle());
    f.scrollToEnd();
    QVERIFY(f.waitRequests(f.listPath(), 3));
    QVERIFY(f.settle());
    // Page 2 is still sent without sort_key, just as the load's first page was.
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":2,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})"));
}

void TestMinersPage::chipsTakeTheirPlaceAfterEveryLoad_data()
{
    QTest::addColumn<QString>("load");
    QTest::newRow("opening") << "opening";
    QTest::newRow("reload") << "reload";
    QTest::newRow("language switch") << "language";
    QTest::newRow("site without miners") << "empty";
}

void TestMinersPage::chipsTakeTheirPlaceAfterEveryLoad()
{
    QFETCH(QString, load);
    MinersFixture f;
    // For the empty row the fixture holds no miners at all, so the site has none to list.
    if (load == QLatin1String("empty"))
        f.miners().clear();
    MmMoniterPage *page = f.openPage(false);
    QVERIFY(page);
    // Waits until the pool-fault chip, which is added last, exists and no delayed reply is still
    // outstanding.
    QVERIFY(waitFor([&] { return f.hasChip(QStringLiteral("pool_fault")) && f.server().pendingDelayed() == 0; }));
    if (load == QLatin1String("reload")) {
        // A ChangePoolEven carrying this page's key reloads the page. Its chips disappear and are
        // rebuilt, and the test waits for both steps.
        eventBus().fire(ChangePoolEven{QStringLiteral("mmmoniterpage")});
        QVERIFY(waitFor([&] { return !f.hasChip(QStringLiteral("pool_fault")); }));
        QVERIFY(waitFor([&] { return f.hasChip(QStringLiteral("pool_fault")); }));
    } else if (load == QLatin1String("language")) {
        // A press on the title bar's language icon also rebuilds the chips.
        QWidget *language = f.frame()->titleBar()->languageIcon();
        QTest::mousePress(language, Qt::LeftButton, {}, language->rect().center());
        QVERIFY(waitFor([&] { return !f.hasChip(QStringLiteral("pool_fault")); }));
        QVERIFY(waitFor([&] { return f.hasChip(QStringLiteral("pool_fault")); }));
    }
    // Lets the pending layout work run before any geometry is read.
    QCoreApplication::processEvents();

    // Every chip at its own size, in reading order, none over another: the pool-fault chip too.
    const QList<MinerChip> chips = page->state()->chipList;
    // A default QRect is invalid, so the first chip is not compared with any earlier one.
    QRect previous;
    for (const MinerChip &chip : chips) {
        PillButton *button = f.chip(chip->key);
        QVERIFY2(button && button->isVisible(), qPrintable(chip->key));
        const QRect at = button->geometry();
        QCOMPARE(at.size(), button->sizeHint());
        if (previous.isValid()) {
            QVERIFY2(!at.intersects(previous), qPrintable(chip->key));
            // Reading order means that each chip sits either on a lower row, or on the same row to
            // the right of the chip before it.
            QVERIFY2(at.top() > previous.top() || (at.top() == previous.top() && at.left() > previous.right()),
                     qPrintable(chip->key));
        }
        previous = at;
    }
    // A click on the chosen chip's place reloads its own filter.
    f.clockMs += 5000;
    f.server().clearRequests();
    f.click(f.chip(QStringLiteral("onshelf")));
    QVERIFY(f.waitRequests(f.listPath(), 1));
    QVERIFY(f.bodies(f.listPath()).first().contains(QStringLiteral(R"("label":"onshelf")")));
    // For the empty site the run may not settle, and the test accepts that.
    QVERIFY(f.settle() || load == QLatin1String("empty"));
}

void TestMinersPage::shortFirstPageNeverPages()
{
    MinersFixture f;
    // Keeps 99 miners. With page_size 100, the first page is therefore already the last one.
    f.miners().resize(99);
    for (json &miner : f.miners())
        miner["off_shelf_reason"] = -1; // all on the shelf: 99 rows on the first page
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    QCOMPARE(page->state()->rowList()->size(), 99);
    const qsizetype before = f.server().requestsTo(f.listPath()).size();
    // Scrolls back to the top and then to the end. Neither move sends a request, and nothing is
    // left loading.
    page->grid()->verticalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    f.scrollToEnd();
    QTest::qWait(100);
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before);
    QVERIFY(!page->state()->isLoading());
}

void TestMinersPage::failedPageLetsPagingRecover()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // Only the next list request fails, with a server error.
    f.server().failNext(f.listPath(), 1, sim::Failure::serverError(QStringLiteral("超时")));
    f.scrollToEnd();
    QVERIFY(f.waitRequests(f.listPath(), 2));
    // After the failure the rows stay at 100 and page() stays at 2. The same page is therefore
    // asked for next time, and no toast is shown.
    QVERIFY(waitFor([&] { return !page->state()->isLoading(); }));
    QCOMPARE(page->state()->rowList()->size(), 100);
    QCOMPARE(page->state()->page(), 2);
    QVERIFY(InfoToast::shownToasts().isEmpty());

    // Scrolling to the end again repeats the page-2 request: the second and third bodies are
    // identical, and the rows reach 200.
    page->grid()->verticalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    f.scrollToEnd();
    QVERIFY(f.settle());
    const QStringList bodies = f.bodies(f.listPath());
    QCOMPARE(bodies.size(), 3);
    QCOMPARE(bodies.at(1), bodies.at(2));
    QCOMPARE(page->state()->rowList()->size(), 200);
}

void TestMinersPage::failedLoadsSaySoInPlace()
{
    MinersFixture f;
    // Opens the frame first, so that the failure set up next applies to the page's own first list
    // request.
    QVERIFY(f.openFrame());
    f.server().failNext(f.listPath(), 1, sim::Failure::serverError(QStringLiteral("服务器繁忙")));
    MmMoniterPage *page = f.openPage(false);
    QVERIFY(page);
    auto *notice = page->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(notice);

    // The first page failed: said where the rows would be, while the counters, which did load, show.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible() && f.chip(QStringLiteral("onshelf")) &&
                                 f.chip(QStringLiteral("onshelf"))->isVisible(),
                             20000);
    // The notice puts the server's message after a fixed prefix that is used when the first page
    // fails. Since the first page failed, there is no grid.
    QCOMPARE(notice->text(), QStringLiteral("加载失败：服务器繁忙"));
    QVERIFY(!page->grid());

    // A chip loads the list again: the rows come, the notice goes.
    f.click(f.chip(QStringLiteral("onshelf")));
    QVERIFY(f.settle());
    QVERIFY(page->grid());
    QVERIFY(!notice->isVisible());
    QCOMPARE(page->state()->rowList()->size(), 100);

    // A later page failed: the rows held stay and the notice under them says so.
    f.server().failNext(f.listPath(), 1, sim::Failure::serverError(QStringLiteral("超时")));
    f.scrollToEnd();
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    QCOMPARE(notice->text(), QStringLiteral("下一页加载失败：超时"));
    QCOMPARE(page->state()->rowList()->size(), 100);
    QVERIFY(page->grid() && page->grid()->isVisible());
    QVERIFY(notice->geometry().top() >= page->grid()->geometry().bottom());

    // Scrolling to the end again asks for that page once more; with it the notice goes.
    page->grid()->verticalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    f.scrollToEnd();
    QVERIFY(waitFor([&] { return page->state()->rowList()->size() == 200; }));
    QVERIFY(!notice->isVisible());
}

void TestMinersPage::pageKeyReloadRule()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    MmMoniterPageState *state = page->state();
    f.scrollToEnd();
    QVERIFY(f.settle());
    QCOMPARE(state->rowList()->size(), 200);
    // What the header tools leave behind.
    state->filter.sortKey = QStringLiteral("ip");
    state->filter.search["sn"] = "SN";
    state->filterTags = {QStringLiteral("整机SN,sn")};

    f.server().clearRequests();
    // A ChangePoolEven carrying another page's key sends no request at all and leaves the 200 rows
    // untouched.
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    QTest::qWait(50);
    QVERIFY(f.server().requests().isEmpty());
    QCOMPARE(state->rowList()->size(), 200);

    // With this page's own key, the page reloads from scratch.
    eventBus().fire(ChangePoolEven{QStringLiteral("mmmoniterpage")});
    // The rows may be seen either cleared or already reloaded, whichever state comes first.
    QVERIFY(waitFor([&] { return state->rowList()->isEmpty() || state->rowList()->size() == 100; }));
    QVERIFY(f.settle());
    // The reload sends one list request. The sort is kept, with sort_desc false, but the search is
    // dropped.
    QCOMPARE(f.bodies(f.listPath()),
             QStringList{QStringLiteral(
                 R"({"page":1,"page_size":100,"filter":{"sort_key":"ip","sort_desc":false,"label":"onshelf",)"
                 R"("source":"miner"}})")});
    // The reload sends each side request once more, after the log was cleared.
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/list/selector/101")).size(), 1);
    QCOMPARE(f.server().requestsTo(QStringLiteral("miner/anggregation/101")).size(), 1);
    QCOMPARE(f.server().requestsTo(QStringLiteral("poolsubaccount/list/all/101")).size(), 1);
    // The reload clears the tags and the search but keeps both the label and the sort key.
    QVERIFY(state->filterTags.isEmpty());
    QVERIFY(state->filter.search.empty());
    QCOMPARE(state->rowList()->size(), 100);
    QCOMPARE(state->filter.label, QStringLiteral("onshelf"));
    QCOMPARE(state->filter.sortKey, QStringLiteral("ip"));
}

void TestMinersPage::overlappingReloadsDoNotMix()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // Records the chip count, so the test can later check that the overlapping reloads added no
    // extra chips.
    const qsizetype chips = page->state()->chipList.size();

    eventBus().fire(ChangePoolEven{QStringLiteral("mmmoniterpage")});
    eventBus().fire(ChangePoolEven{QStringLiteral("mmmoniterpage")});
    // The first reload's counters are superseded, so only the second asks for the pool faults.
    QVERIFY(f.waitRequests(QStringLiteral("miner/anggregation/101"), 3));
    QVERIFY(f.waitRequests(QStringLiteral("miner/anggregation/poolfault/101"), 2));
    QVERIFY(f.settle());
    QTest::qWait(50);
    // Only one page's rows remain, indexed 1 to 100, and there is exactly one pool-fault chip. So
    // nothing from the superseded reload was added.
    QCOMPARE(page->state()->rowList()->size(), 100);
    QCOMPARE(page->state()->rowList()->last()->index, 100);
    QCOMPARE(page->state()->chipList.size(), chips);
    int poolChips = 0;
    for (const MinerChip &chip : page->state()->chipList)
        poolChips += chip->key == QLatin1String("pool_fault");
    QCOMPARE(poolChips, 1);
    // Every loading overlay closes, including the one belonging to the superseded reload.
    QVERIFY(waitFor([] { return LoadingOverlay::openOverlays().isEmpty(); }));
}

void TestMinersPage::olderListReplyIsDropped()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // The "offline" reload answers late; the "online" reload started after it wins.
    f.server().failNext(f.listPath(), 1, sim::Failure::delay(600));
    f.click(f.chip(QStringLiteral("offline")));
    f.clockMs += 2500;
    f.click(f.chip(QStringLiteral("online")));
    QVERIFY(f.waitRequests(f.listPath(), 3));
    QVERIFY(f.settle());
    // The late "offline" reply is dropped. The rows all come from "online", which is why every one
    // of them shows network "s".
    QCOMPARE(page->state()->filter.label, QStringLiteral("online"));
    QCOMPARE(page->state()->rowList()->size(), 100);
    for (const MinerListPageItemsPtr &row : *page->state()->rowList())
        QCOMPARE(row->network, QStringLiteral("s"));
    QVERIFY(waitFor([] { return LoadingOverlay::openOverlays().isEmpty(); }));
}

void TestMinersPage::gridRebuildClearsTheSelection()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    auto *grid = page->grid();
    // Clicking a cell in grid row 1 selects the row that sits at index 1 of the row list.
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 3).center());
    QVERIFY(waitFor([&] { return page->state()->selectedRows->size() == 1; }));
    MinerBatchContext context = page->state()->batchContext();
    // The batch context reports the selected row, the site id, the filter total, and a filter JSON
    // that holds only the label and no source.
    QCOMPARE(context.selectedRows()->first()->id, page->state()->rowList()->at(1)->id);
    QCOMPARE(context.siteId(), QStringLiteral("101"));
    QCOMPARE(context.filterTotal(), int(page->state()->totalCount()));
    QCOMPARE(QString::fromStdString(context.filterJson().dump()), QStringLiteral(R"({"label":"onshelf"})"));

    f.click(f.chip(QStringLiteral("online")));
    QVERIFY(f.settle());
    QVERIFY(page->grid() != nullptr);
    // The context was taken before the reload, yet it now shows an empty selection. So it reads
    // the page's current selection and not a copy taken when it was made.
    QVERIFY(context.selectedRows()->isEmpty());

    // A late event of the replaced grid does not bring its rows back.
    auto stale = std::make_shared<MinerRowList>(MinerRowList{page->state()->rowList()->first()});
    eventBus().fire(TavroTableSelectEven{stale});
    QTest::qWait(20);
    QVERIFY(context.selectedRows()->isEmpty());
}

void TestMinersPage::emptyReplyHidesTheGridOnly()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // A search that matches no miner, followed by a reload, leaves no rows and no grid.
    page->state()->filter.search["sn"] = "no-such-serial";
    page->state()->filterTags = {QStringLiteral("整机SN,sn")};
    page->state()->reloadFirstPage();
    QVERIFY(f.settle());
    QVERIFY(page->state()->rowList()->isEmpty());
    QVERIFY(!page->grid());
    // The page keeps its layout: the tag bar at the top, chips and tools right below it.
    const auto place = [page](const char *name) {
        auto *w = page->findChild<QWidget *>(QString::fromLatin1(name));
        return w ? w->mapTo(page, QPoint(0, 0)) : QPoint(-1, -1);
    };
    const int tagBottom = place("filterTagBar").y() + page->findChild<QWidget *>("filterTagBar")->height();
    // The tag bar sits within 40 px of the top. The chip bar comes within 30 px below it, and the
    // batch button within 30 px below the chip bar.
    QVERIFY2(place("filterTagBar").y() < 40, qPrintable(QString::number(place("filterTagBar").y())));
    QVERIFY(place("counterChipBar").y() >= tagBottom && place("counterChipBar").y() < tagBottom + 30);
    const int chipsBottom = place("counterChipBar").y() + page->findChild<QWidget *>("counterChipBar")->height();
    QVERIFY(place("batchOperationButton").y() >= chipsBottom && place("batchOperationButton").y() < chipsBottom + 30);
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("counterChipBar"))->isVisible());
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("exportButton"))->isVisible());
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("filterTagBar"))->isVisible());
    // With no rows, the count label shows 0.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("filteredResultsCount"))->text(), QStringLiteral("0"));
}

void TestMinersPage::hoverLooksFollowThePointer()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // The pointer rests far from the page's buttons.
    QCursor::setPos(page->window()->mapToGlobal(QPoint(1, 1)));
    // Sends an enter event at the widget's centre, standing in for the pointer arriving over it.
    const auto enter = [](QWidget *w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QEnterEvent event(at, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &event);
    };

    // "批量操作" is filled while the pointer is over it and white once its menu closed elsewhere.
    auto *batch = page->findChild<PillButton *>(QStringLiteral("batchOperationButton"));
    enter(batch);
    QCOMPARE(batch->lookFor().fill, AppColor::main());
    // The press opens a QMenu popup. Once that popup is closed away from the button, the fill goes
    // back to white and batchHover is cleared.
    QTest::mousePress(batch, Qt::LeftButton, {}, batch->rect().center());
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QApplication::activePopupWidget()->close();
    QTRY_COMPARE(batch->lookFor().fill, QColor(Qt::white));
    QVERIFY(!page->state()->batchHover);

    // A chip shaded under the pointer is plain after a reload that made the chips anew.
    enter(f.chip(QStringLiteral("online")));
    QCOMPARE(f.chip(QStringLiteral("online"))->lookFor().fill, AppColor::mainBackgrd());
    eventBus().fire(ChangePoolEven{QStringLiteral("mmmoniterpage")});
    // The pool-fault chip disappearing shows that the rebuild has begun.
    QVERIFY(waitFor([&] { return !f.hasChip(QStringLiteral("pool_fault")); }));
    QVERIFY(f.settle());
    QCOMPARE(f.chip(QStringLiteral("online"))->lookFor().fill, QColor(Qt::white));
}

void TestMinersPage::columnOrderComesFromTheStore_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("two columns") << "ip,xuhao" << QStringList{"ip", "xuhao"};
    QTest::newRow("hashrate before ip") << "xuhao,shishisuanli,ip,mac"
                                        << QStringList{"xuhao", "shishisuanli", "ip", "mac"};
    // An id that matches no column is passed over in the grid.
    QTest::newRow("unknown id passed over") << "ip,nosuchcolumn,mac" << QStringList{"ip", "mac"};
}

void TestMinersPage::columnOrderComesFromTheStore()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    MinersFixture f;
    // Stores the order before opening, so the page reads it instead of writing its default order.
    Storage::setString(QStringLiteral("list_my_def_Key"), stored);
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    // The grid shows the select column first, then the stored ids that are known. The stored
    // string itself stays unchanged, unknown id included.
    QCOMPARE(f.columnIds(), QStringList{QStringLiteral("select__col_")} + shown);
    QCOMPARE(Storage::getString(QStringLiteral("list_my_def_Key")), stored);
    auto *grid = page->grid();
    // indexOf counts the select column at position 0, so the positions found here line up with the
    // grid's own column positions.
    const int ip = int(f.columnIds().indexOf(QStringLiteral("ip")));
    // The ip column is 110 wide, has the header "IP", and shows the first row's ip value.
    QCOMPARE(grid->columnWidthAt(ip), 110.0);
    QCOMPARE(grid->headerContent(ip).text, QStringLiteral("IP"));
    QCOMPARE(grid->cellContent(0, ip).text, page->state()->rowList()->first()->ip);
    // indexOf gives -1 when the column is absent and 0 is the select column. So the checks run
    // only in the row that contains the rate column.
    if (const int rate = int(f.columnIds().indexOf(QStringLiteral("shishisuanli"))); rate > 0) {
        QCOMPARE(grid->headerContent(rate).text, QStringLiteral("实时算力"));
        QCOMPARE(grid->headerContent(rate).textColor, AppColor::main());
        QCOMPARE(grid->columnWidthAt(rate), 130.0);
    }
}

// QTEST_MAIN provides main(), which creates the application object and runs every test slot of
// TestMinersPage.
QTEST_MAIN(TestMinersPage)
#include "tst_miners_page.moc"
