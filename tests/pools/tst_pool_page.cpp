// The pool and customer page in the console: its load, the two tabs and their paging, both grids'
// cells, and the pool add, edit and delete on either tab as an operator does them, checked against
// what the back end recorded.
#include "../ipranges/iprange_dialog_driver.h"

#include "console_fixture.h"
#include "grid_driver.h"
#include "pages/pools/mpool_config_page.h"
#include "pages/pools/mpool_config_page_state.h"
#include "pool_data.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace IpDialogDriver;
using json = nlohmann::ordered_json;

// The console fixture joined with the grid driver, aimed at one site. The constructor stores the
// login token and the site before any page opens, so the page's first requests go to that site.
class PoolFixture : public ConsoleFixture, public GridDriver<PoolFixture>
{
public:
    // More than a page of pools and of customers.
    static constexpr int siteId = 102;

    // Site 102 holds more than one page of pools and customers; tests of other cases pass another
    // site.
    explicit PoolFixture(int site = siteId) : m_site(site)
    {
        storeToken();
        storeSite(site);
    }

    // The page from the left menu, with its first page in and the grid laid out.
    MPoolConfigPage *open()
    {
        // Opens the page through its left-menu entry; the result is null when that fails or the
        // page never settles.
        if (!ConsoleFixture::openPage<MPoolConfigPage>(QStringLiteral("leftMenu_mpoolconfig")))
            return nullptr;
        // The first page in, and the grid laid out: the pool grid is always wider than the window.
        if (!waitFor([this] {
                // page() above 1 means the first page has arrived and the next page number has
                // moved on. Fewer than 20 rows needs no vertical bar: site 101 with three pools
                // passes by that branch alone.
                return state() && state()->page() > 1 && page()->grid() && settled() &&
                       page()->grid()->horizontalBar()->maximum() > 0 &&
                       (state()->rowList()->size() < 20 || page()->grid()->verticalBar()->maximum() > 0);
            }))
            return nullptr;
        return page();
    }
    // The page in the console's content area, or null when another page is shown.
    static MPoolConfigPage *page() { return content<MPoolConfigPage>(); }
    // Null when the page is missing, so waits can call it before the page exists.
    static MPoolConfigPageState *state() { return page() ? page()->state() : nullptr; }

    // No request of the page still on its way.
    bool settled() { return !state()->isLoading() && server().pendingDelayed() == 0; }

    // The simulated back end's pool and customer records, which tests may edit before open() so
    // the first load sees the change.
    sim::PoolData &data() { return server().data().pools(); }
    // For example path("poolsubaccount/list/page") gives "poolsubaccount/list/page/102" for the
    // default site.
    QString path(const char *p) const { return QStringLiteral("%1/%2").arg(QString::fromLatin1(p)).arg(m_site); }
    // The body of each pool page request in the order sent, such as {"page":1,"page_size":20}.
    QStringList poolLists() { return bodies(path("poolsubaccount/list/page")); }
    QStringList customerLists() { return bodies(path("customer/list/page")); }

    // Tab keys are "0" for pools and "1" for customers.
    static void selectTab(int tab) { click(page()->tabs()->segmentButton(QString::number(tab))); }
    // Scrolls the action column into view; on the wide pool grid that is its right edge, which
    // also brings the next page.
    bool revealActions()
    {
        // Moves the bar only when it can scroll and is not already at its end.
        QScrollBar *bar = page()->grid()->horizontalBar();
        if (bar->maximum() > 0 && bar->value() != bar->maximum())
            bar->setValue(bar->maximum());
        // Waits for any page the scroll set off, so row indexes read afterwards are stable.
        return waitFor([this] { return settled(); });
    }

private:
    // The site whose paths path() builds.
    int m_site;
};

class TestPoolPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Closes leftover toasts, so lastToast and shownToasts in the next test see only its own
    // toasts, and clears the dialogs' static state.
    void cleanup()
    {
        closeToasts();
        DialogHelper::resetState();
    }

    void loads();
    void pagesAtBothEnds();
    void noPageBelowTwenty();
    void tabSwitch();
    void cells_data();
    void cells();
    void addPool_data();
    void addPool();
    void addAfterFailedCustomerReload();
    void editPool();
    void editKeepsUnofferedCustomer();
    void deleteOnEitherTab_data();
    void deleteOnEitherTab();
    void slowPickAddReachesThePickedSite();
};

// The first load: which requests go out and how often, the tabs, the pool grid's columns, and the
// stored left-menu choice.
void TestPoolPage::loads()
{
    PoolFixture f;
    MPoolConfigPage *page = f.open();
    QVERIFY(page);
    QCOMPARE(f.state()->getSiteid(), QStringLiteral("102"));
    // The list, the customers and the models, each once; the models without a site.
    QCOMPARE(f.poolLists(), QStringList{R"({"page":1,"page_size":20})"});
    // Customers and miner models arrive apart from the list, so they are waited for.
    QVERIFY(waitFor([&] { return f.state()->customers.size() == 23 && f.state()->minerModels.size() == 5; }));
    QCOMPARE(f.requestCount(f.path("customer/list/simple")), 1);
    QCOMPARE(f.requestCount(QStringLiteral("minermodel/list/all")), 1);
    // The customer grid's list is not asked for until its tab is picked.
    QCOMPARE(f.requestCount(f.path("customer/list/page")), 0);

    // Tab control, the pool tab's add button, 20 rows under 13 columns and the check boxes.
    const QList<SegmentedControl::Segment> segments = page->tabs()->segments();
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0).text, QStringLiteral("  矿池  "));
    QCOMPARE(segments.at(1).text, QStringLiteral("  客户  "));
    QCOMPARE(page->tabs()->selectedKey(), QStringLiteral("0"));
    QVERIFY(page->poolAddButton()->isVisible());
    QVERIFY(!page->customerAddButton()->isVisible());
    QCOMPARE(page->poolAddButton()->text(), QStringLiteral("添加矿池"));
    QCOMPARE(f.state()->rowList()->size(), 20);
    // 14 is the 13 widths below plus the check-box column.
    QCOMPARE(page->grid()->columnCount(), 14);
    // The grid puts its check-box column in front.
    QList<double> widths;
    for (const auto &column : *f.state()->columnDefs)
        widths << column->columnWidth();
    QCOMPARE(f.state()->columnDefs->first()->id, QStringLiteral("select__col_"));
    // Drops the check-box column's width so the rest line up with the page's own columns.
    widths.removeFirst();
    QCOMPARE(widths, (QList<double>{50, 110, 170, 290, 110, 890, 340, 110, 790, 790, 110, 790, 170}));
    // Opening the page stores it as the chosen left-menu entry.
    QCOMPARE(Storage::getString(PrefKeys::appLeftSel), QStringLiteral("mpoolconfig"));
}

// Paging through site 102's 25 pools: page 1 holds 20 and page 2 holds the last 5.
void TestPoolPage::pagesAtBothEnds()
{
    PoolFixture f;
    QVERIFY(f.open());
    auto *grid = PoolFixture::page()->grid();

    // The last row asks for page 2 (the last 5). The right edge asks for nothing; the last row again
    // asks for page 3 (none), and the page number still moves on.
    PoolFixture::scrollToEnd(grid->verticalBar());
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 25 && f.settled(); }));
    QVERIFY(grid->horizontalBar()->maximum() > 0);
    PoolFixture::scrollToEnd(grid->horizontalBar());
    PoolFixture::scrollToEnd(grid->verticalBar());
    // Page 3 came back empty, yet the counter moved on to 4.
    QVERIFY(waitFor([&] { return f.state()->page() == 4 && f.settled(); }));
    QCOMPARE(f.poolLists(), (QStringList{R"({"page":1,"page_size":20})", R"({"page":2,"page_size":20})",
                                         R"({"page":3,"page_size":20})"}));
    // Row numbers start at 1, so the 25th row carries index 25.
    QCOMPARE(f.state()->rowList()->last()->index, 25);

    // A failed page clears the loading mark, so the next end asks for the same page again.
    f.server().failNext(QStringLiteral("poolsubaccount/list/page/.*"), 1,
                        sim::Failure::serverError(QStringLiteral("忙")));
    PoolFixture::scrollToEnd(grid->verticalBar());
    // The fourth request is the one that failed.
    QVERIFY(waitFor([&] { return f.poolLists().size() == 4 && f.settled(); }));
    PoolFixture::scrollToEnd(grid->verticalBar());
    QVERIFY(waitFor([&] { return f.poolLists().size() == 5 && f.settled(); }));
    // Both the failed and the retried request ask for page 4, so a failure does not move the page
    // counter.
    QCOMPARE(f.poolLists().mid(3), (QStringList{R"({"page":4,"page_size":20})", R"({"page":4,"page_size":20})"}));
}

// Site 101 has three pools, under a page, so scrolling asks for nothing more.
void TestPoolPage::noPageBelowTwenty()
{
    // Three pools at this site: the right edge asks for nothing more.
    PoolFixture f(101);
    QVERIFY(f.open());
    QCOMPARE(f.state()->rowList()->size(), 3);
    PoolFixture::scrollToEnd(PoolFixture::page()->grid()->horizontalBar());
    // Gives any request the scroll might send time to appear before counting.
    QTest::qWait(100);
    QCOMPARE(f.poolLists().size(), 1);
}

// Switching tabs while a page is on its way, reloading on a tab, and how a failed first page
// leaves the grid.
void TestPoolPage::tabSwitch()
{
    PoolFixture f;
    QVERIFY(f.open());
    MPoolConfigPage *page = PoolFixture::page();

    // Page 2 of the pools is slow; the customer tab is picked meanwhile.
    f.server().failNext(QStringLiteral("poolsubaccount/list/page/.*"), 1, sim::Failure::delay(800));
    f.server().failNext(QStringLiteral("customer/list/page/.*"), 1, sim::Failure::delay(200));
    PoolFixture::scrollToEnd(page->grid()->verticalBar());
    // Page 2 is now in flight.
    QVERIFY(waitFor([&] { return f.poolLists().size() == 2; }));
    PoolFixture::selectTab(1);
    // No grid until the customers' first page is in.
    QVERIFY(!page->grid());
    QVERIFY(page->customerAddButton()->isVisible());
    QVERIFY(!page->poolAddButton()->isVisible());
    QVERIFY(waitFor([&] { return page->grid() && f.settled(); }));
    QCOMPARE(f.customerLists(), QStringList{R"({"page":1,"page_size":20})"});
    // The late pool page added nothing: 20 customers under the 8 customer columns.
    QCOMPARE(f.state()->rowList()->size(), 20);
    QCOMPARE(f.state()->rowList()->first()->name, QStringLiteral("Hashpower Ltd"));
    QCOMPARE(page->grid()->columnCount(), 9);
    // The customer choice list is not asked for again on a tab switch.
    QCOMPARE(f.requestCount(f.path("customer/list/simple")), 1);

    // A reload keeps the tab.
    eventBus().fire(ChangePoolEven{QStringLiteral("mpoolconfig")});
    QVERIFY(waitFor([&] { return f.customerLists().size() == 2 && page->grid() && f.settled(); }));
    QCOMPARE(f.state()->tabIndex, 1);
    QCOMPARE(page->tabs()->selectedKey(), QStringLiteral("1"));
    // The reload asked for customers only.
    QCOMPARE(f.poolLists().size(), 2);

    // A failed first page leaves the grid hidden, and paging free for the next request.
    f.server().failNext(QStringLiteral("poolsubaccount/list/page/.*"), 1,
                        sim::Failure::serverError(QStringLiteral("忙")));
    PoolFixture::selectTab(0);
    // The fourth pool list request (page 1 again) is not yet in.
    QVERIFY(waitFor([&] { return f.poolLists().size() == 3 && f.settled(); }));
    QVERIFY(!page->grid());
    // The failure cleared the loading mark.
    QVERIFY(!f.state()->isLoading());
    PoolFixture::selectTab(1);
    QVERIFY(waitFor([&] { return f.customerLists().size() == 3 && page->grid() && f.settled(); }));
    PoolFixture::selectTab(0);
    // Coming back to the pool tab asks for page 1 again, so the failed load left no paging behind.
    QVERIFY(waitFor([&] { return f.poolLists().size() == 4 && page->grid() && f.settled(); }));
    QCOMPARE(f.poolLists().last(), QStringLiteral(R"({"page":1,"page_size":20})"));
    QCOMPARE(page->grid()->columnCount(), 14);
}

// Each row names a tab, a 0-based grid row, a column id as the grid defines it, and the expected
// text, unit and copy flag. Across these rows, every empty cell and the row-number column are not
// copyable.
void TestPoolPage::cells_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("copyable");

    // The row-number column counts from 1.
    QTest::newRow("row number") << 0 << 0 << "xuhao"
                                << "1"
                                << "" << false;
    // cells() renames pool row 1 before opening.
    QTest::newRow("pool name with null") << 0 << 1 << "kuangchimingcheng"
                                         << ""
                                         << "" << false;
    QTest::newRow("pool customer") << 0 << 0 << "suoshukehu"
                                   << "Hashpower Ltd"
                                   << "" << true;
    // Pool row 7 has no customer, so its cell is empty.
    QTest::newRow("pool without customer") << 0 << 7 << "suoshukehu"
                                           << ""
                                           << "" << false;
    // Pool row 2 has no third pool.
    QTest::newRow("empty pool 3") << 0 << 2 << "kuangchi3dizhi"
                                  << ""
                                  << "" << false;
    QTest::newRow("customer row number") << 1 << 19 << "xuhao"
                                         << "20"
                                         << "" << false;
    QTest::newRow("units") << 1 << 0 << "tuoguantaishu"
                           << "160"
                           << "" << true;
    // The hashrate is split into a number and its unit.
    QTest::newRow("hashrate") << 1 << 0 << "tuoguansuanli"
                              << "30.32"
                              << "PH/s" << true;
    // cells() stores 100 for customer row 4; it is shown with one decimal, as "100.0".
    QTest::newRow("whole hashrate keeps .0") << 1 << 4 << "tuoguansuanli"
                                             << "100.0"
                                             << "PH/s" << true;
    // A customer with no stored unit shows the number alone.
    QTest::newRow("hashrate without unit") << 1 << 2 << "tuoguansuanli"
                                           << "16.5"
                                           << "" << true;
    // The back end sends this hashrate as a string; it is shown like a number.
    QTest::newRow("hashrate sent as text") << 1 << 8 << "tuoguansuanli"
                                           << "2.12"
                                           << "PH/s" << true;
    QTest::newRow("price") << 1 << 0 << "tuoguandianjia"
                           << "0.052"
                           << "USD/kWh" << true;
    QTest::newRow("no price") << 1 << 9 << "tuoguandianjia"
                              << ""
                              << "" << false;
    // Customer row 1 has three contacts; the name and mail shown are the first contact's.
    QTest::newRow("first of three contacts") << 1 << 1 << "lianxiren"
                                             << "王磊"
                                             << "" << true;
    QTest::newRow("first contact's mail") << 1 << 1 << "lianxiyouxiang"
                                          << "wanglei@beichen.example"
                                          << "" << true;
    QTest::newRow("no contact") << 1 << 2 << "lianxiyouxiang"
                                << ""
                                << "" << false;
}

// Opens the page on site 102 with two records changed, switches tab if the row asks for it, and
// reads one cell through the grid.
void TestPoolPage::cells()
{
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(bool, copyable);

    PoolFixture f;
    // A name holding "null" shows empty; a customer of a whole hashrate.
    f.data().pools(PoolFixture::siteId).at(1)["name"] = "pool-null";
    f.data().customers(PoolFixture::siteId).at(4)["hashrate"] = 100;
    QVERIFY(f.open());
    if (tab == 1) {
        PoolFixture::selectTab(1);
        QVERIFY(waitFor([&] { return PoolFixture::page()->grid() && f.settled(); }));
    }
    // column() turns the column id into the grid's column index.
    const TvCellContent cell = PoolFixture::page()->grid()->cellContent(row, PoolFixture::column(column));
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.unit, unit);
    QCOMPARE(cell.copyable, copyable);
}

// Rows vary how much of the form is filled, wheel turns over the customer box, and a back-end
// refusal, along with the exact add body expected.
void TestPoolPage::addPool_data()
{
    QTest::addColumn<bool>("full");
    // Wheel notches turned over the customer box, untouched, before Ok.
    QTest::addColumn<int>("wheel");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("body");

    const QString tide = QStringLiteral("https://observer.hashtide.example/u/new");
    // Empty members are left out of the body: no customer_id and no pool 2 or 3 keys.
    const QString poolOneOnly =
        QStringLiteral(R"({"name":"new-pool","pool1_address":"a1","pool1_account":"w1","pool1_observer":"%1"})")
            .arg(tide);
    // Choosing index 1 sends customer_id 2 from the simulated customer list. Keys follow this
    // order, with pool 2 and 3 addresses before their workers.
    QTest::newRow("every member")
        << true << 0 << QString()
        << QStringLiteral(R"({"name":"new-pool","customer_id":2,"pool1_address":"a1","pool1_account":"w1",)"
                          R"("pool1_observer":"%1","pool2_address":"a2","pool3_address":"a3","pool2_account":"w2",)"
                          R"("pool3_account":"w3","pool2_observer":"%1","pool3_observer":"%1"})")
               .arg(tide);
    QTest::newRow("pool 1 only, no customer") << false << 0 << QString() << poolOneOnly;
    // Wheel turns over the unopened box do not pick a customer, so the body matches poolOneOnly.
    QTest::newRow("wheel over the customer box") << false << 3 << QString() << poolOneOnly;
    // The add is refused with status 400 and this message, and the same body is still sent.
    QTest::newRow("refused") << false << 0 << QStringLiteral("矿池名称重复") << poolOneOnly;
}

// Fills the add form from the site page, checks the exact body, then checks the reload after
// success or its absence after a refusal.
void TestPoolPage::addPool()
{
    QFETCH(bool, full);
    QFETCH(int, wheel);
    QFETCH(QString, refusal);
    QFETCH(QString, body);

    PoolFixture f;
    QVERIFY(f.open());
    // Counted before adding, so success is seen as exactly one new record.
    const size_t before = f.data().pools(PoolFixture::siteId).size();
    // The first choice-list load has finished, so the count of 2 below is due to the button alone.
    QVERIFY(waitFor([&] { return f.requestCount(f.path("customer/list/simple")) == 1; }));
    if (!refusal.isEmpty())
        f.server().failNext(QStringLiteral("poolsubaccount/add/.*"), 1, sim::Failure::serverError(refusal, 400));

    // The customers are asked for again before the form opens.
    click(PoolFixture::page()->poolAddButton());
    DialogFrame *dialog = nullptr;
    // The lambda assigns dialog as it polls, so dialog is set once the wait passes.
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("poolAddDialog"))); }));
    QCOMPARE(f.requestCount(f.path("customer/list/simple")), 2);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("添加矿池"));
    const QString tide = QStringLiteral("https://observer.hashtide.example/u/new");
    type(dialog->findChild<QLineEdit *>(QStringLiteral("poolNameField")), QStringLiteral("new-pool"));
    // Pools 1 to 3 when full, else only pool 1.
    for (int pool = 1; pool <= (full ? 3 : 1); ++pool) {
        type(dialog->findChild<QLineEdit *>(QStringLiteral("poolAddress%1Field").arg(pool)),
             QStringLiteral("a%1").arg(pool));
        type(dialog->findChild<QLineEdit *>(QStringLiteral("poolAccount%1Field").arg(pool)),
             QStringLiteral("w%1").arg(pool));
        type(dialog->findChild<QLineEdit *>(QStringLiteral("poolObserver%1Field").arg(pool)), tide);
    }
    if (full)
        choose(dialog->findChild<QComboBox *>(QStringLiteral("poolCustomerCombo")), 1);
    if (wheel > 0) {
        // The form scrolls; the box keeps its placeholder.
        auto *customer = dialog->findChild<QComboBox *>(QStringLiteral("poolCustomerCombo"));
        // The add form's scroll area, taken to show that the wheel scrolls it.
        QScrollBar *form = dialog->findChild<QScrollArea *>()->verticalScrollBar();
        QCOMPARE(form->value(), 0);
        turnWheel(customer, wheel);
        QCOMPARE(customer->currentIndex(), -1);
        QVERIFY(form->value() > 0);
    }
    click(dialog->okButton());

    const QString addPath = f.path("poolsubaccount/add");
    // Waits for both the add request and the toast it leads to.
    QVERIFY(waitFor([&] { return f.requestCount(addPath) == 1 && !lastToast().isEmpty(); }));
    QCOMPARE(f.bodies(addPath), QStringList{body});
    // The form closes whether or not the back end accepts.
    QVERIFY(!openDialog(QStringLiteral("poolAddDialog")));
    if (refusal.isEmpty()) {
        QCOMPARE(lastToast(), QStringLiteral("添加成功!"));
        QCOMPARE(InfoToast::shownToasts().last()->displayDuration(), 1500);
        // Success reloads the pool list from page 1.
        QVERIFY(waitFor([&] { return f.poolLists().size() == 2 && PoolFixture::page()->grid() && f.settled(); }));
        QCOMPARE(f.poolLists().last(), QStringLiteral(R"({"page":1,"page_size":20})"));
        QCOMPARE(f.data().pools(PoolFixture::siteId).size(), before + 1);
        // Neither the customers nor the models are asked for again.
        QCOMPARE(f.requestCount(f.path("customer/list/simple")), 2);
        QCOMPARE(f.requestCount(QStringLiteral("minermodel/list/all")), 1);
    } else {
        QCOMPARE(lastToast(), refusal);
        QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
        // Gives any reload time to go out before checking that none did.
        QTest::qWait(50);
        QCOMPARE(f.poolLists().size(), 1);
        QCOMPARE(f.state()->rowList()->size(), 20);
    }
}

// Opening the add form when the customer reload fails, then pressing add twice while the reload is
// slow.
void TestPoolPage::addAfterFailedCustomerReload()
{
    PoolFixture f;
    QVERIFY(f.open());
    QVERIFY(waitFor([&] { return f.state()->customers.size() == 23; }));
    // Fails only the reload the add button triggers, not the first load.
    f.server().failNext(QStringLiteral("customer/list/simple/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    click(PoolFixture::page()->poolAddButton());
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("poolAddDialog"))); }));
    // The list held before is offered; the failure itself shows nothing.
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("poolCustomerCombo"))->count(), 23);
    // No toast at all, so the failed reload is silent.
    QVERIFY(InfoToast::shownToasts().isEmpty());
    click(dialog->cancelButton());

    // A second press while the customers are on their way opens no second form.
    f.server().failNext(QStringLiteral("customer/list/simple/.*"), 1, sim::Failure::delay(300));
    click(PoolFixture::page()->poolAddButton());
    click(PoolFixture::page()->poolAddButton());
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("poolAddDialog"))); }));
    QVERIFY(waitFor([&] { return f.settled(); }));
    // One request from the first load, the failed one, and one for both presses: the second press
    // sent no request of its own.
    QCOMPARE(f.requestCount(f.path("customer/list/simple")), 3);
    int forms = 0;
    // Counts visible top-level windows with the add form's object name.
    for (QWidget *w : QApplication::topLevelWidgets())
        forms += w->objectName() == QLatin1String("poolAddDialog") && w->isVisible();
    QCOMPARE(forms, 1);
    click(dialog->cancelButton());
}

// Edits one pool from its row's action, fixes the refused link, appends to a worker, and checks
// the exact update body and the reload.
void TestPoolPage::editPool()
{
    PoolFixture f;
    QVERIFY(f.open());
    QVERIFY(waitFor([&] { return f.state()->customers.size() == 23; }));
    // A pool with pools 2 and 3 filled and a customer; a customer added since is not offered.
    f.data().addCustomer(PoolFixture::siteId,
                         json{{"name", "Late Client"}, {"elec_price", 0.05}, {"currency", "USD/kWh"}});
    QVERIFY(f.revealActions());
    // A copy of row 5, so the expected body can be built after the list reloads.
    const MinerListPageItems row = *f.state()->rowList()->at(5);
    QVERIFY(!row.pool3_address.isEmpty());
    // Counted after revealActions, which may have loaded more pages.
    const int lists = int(f.poolLists().size());
    QVERIFY(PoolFixture::actionInView(5, 0));
    // Action 0 of a row opens its edit form.
    PoolFixture::clickAction(5, 0);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("poolEditDialog"))); }));
    // Unlike add, the edit form does not ask for the customers again.
    QCOMPARE(f.requestCount(f.path("customer/list/simple")), 1);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("poolCustomerCombo"));
    QCOMPARE(combo->count(), 23);
    QCOMPARE(combo->currentText(), row.customer_name);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("poolObserver2Field"))->text(), row.pool2_observer);

    // Pool 3's link names no known service: it must be changed before Ok passes.
    click(dialog->okButton());
    QCOMPARE(lastToast(), QStringLiteral("矿池3观察者链接错误"));
    const QString link3 = QStringLiteral("https://observer.hashtide.example/p3");
    QLineEdit *link3Field = dialog->findChild<QLineEdit *>(QStringLiteral("poolObserver3Field"));
    // Selects the old link so the typing replaces it instead of appending.
    link3Field->selectAll();
    type(link3Field, link3);
    // Appended, so pool 1's worker goes out as its old text plus "x".
    type(dialog->findChild<QLineEdit *>(QStringLiteral("poolAccount1Field")), QStringLiteral("x"));
    click(dialog->okButton());

    // The update path holds the site and the row's id.
    const QString updatePath = QStringLiteral("poolsubaccount/update/102/%1").arg(row.id.number().value());
    QVERIFY(waitFor([&] { return f.requestCount(updatePath) == 1 && lastToast() == QStringLiteral("修改成功!"); }));
    // customer_id is an unquoted number. The pools follow the same key order as the add body.
    QCOMPARE(f.bodies(updatePath),
             QStringList{QStringLiteral(R"({"name":"%1","customer_id":%2,"pool1_address":"%3","pool1_account":"%4x",)"
                                        R"("pool1_observer":"%5","pool2_address":"%6","pool3_address":"%7",)"
                                        R"("pool2_account":"%8","pool3_account":"%9","pool2_observer":"%10",)"
                                        R"("pool3_observer":"%11"})")
                             .arg(row.name)
                             .arg(row.customer_id)
                             .arg(row.pool1_address, row.pool1_account, row.pool1_observer, row.pool2_address,
                                  row.pool3_address, row.pool2_account, row.pool3_account, row.pool2_observer)
                             .arg(link3)});
    // The edit reloads the pool list once, from page 1.
    QVERIFY(waitFor([&] { return f.poolLists().size() == lists + 1 && PoolFixture::page()->grid() && f.settled(); }));
    QCOMPARE(f.poolLists().last(), QStringLiteral(R"({"page":1,"page_size":20})"));
}

void TestPoolPage::editKeepsUnofferedCustomer()
{
    PoolFixture f;
    // The customers fail to load: the edit keeps the pool's customer, and an update that leaves
    // pool 2 and 3 out clears them.
    f.server().failNext(QStringLiteral("customer/list/simple/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    QVERIFY(f.open());
    QVERIFY(waitFor([&] { return f.requestCount(f.path("customer/list/simple")) == 1; }));
    QVERIFY(f.state()->customers.isEmpty());
    QVERIFY(f.revealActions());
    const MinerListPageItems row = *f.state()->rowList()->at(3);
    // Row 3 stores customer 4, which the empty list cannot offer.
    QCOMPARE(row.customer_id, 4);
    QVERIFY(PoolFixture::actionInView(3, 0));
    // Opens row 3's edit form.
    PoolFixture::clickAction(3, 0);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("poolEditDialog"))); }));
    // The body below shows that each of these fields reached Ok empty.
    for (const char *name : {"poolAddress2Field", "poolAccount2Field", "poolObserver2Field", "poolAddress3Field",
                             "poolAccount3Field", "poolObserver3Field"}) {
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
        if (!edit->text().isEmpty())
            type(edit, QString());
    }
    click(dialog->okButton());
    const QString updatePath = QStringLiteral("poolsubaccount/update/102/%1").arg(row.id.number().value());
    QVERIFY(waitFor([&] { return f.requestCount(updatePath) == 1 && !lastToast().isEmpty(); }));
    // Customer 4 is kept though it was never offered; the emptied pools are left out of the body.
    QCOMPARE(f.bodies(updatePath),
             QStringList{QStringLiteral(R"({"name":"%1","customer_id":4,"pool1_address":"%2","pool1_account":"%3",)"
                                        R"("pool1_observer":"%4"})")
                             .arg(row.name, row.pool1_address, row.pool1_account, row.pool1_observer)});
    QCOMPARE(lastToast(), QStringLiteral("修改成功!"));
    // The simulated back end shows that the left-out pool 2 was cleared and the customer kept.
    const json &stored = f.data().pools(PoolFixture::siteId).at(3);
    QCOMPARE(stored["customer_id"].get<qint64>(), 4);
    QCOMPARE(stored["pool2_address"].get<std::string>(), std::string());
}

// The delete action on each tab, accepted or refused with status 400.
void TestPoolPage::deleteOnEitherTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("pool") << 0 << QString();
    QTest::newRow("customer") << 1 << QString();
    QTest::newRow("pool refused") << 0 << QStringLiteral("矿池正在使用");
    QTest::newRow("customer refused") << 1 << QStringLiteral("客户仍有矿机");
}

// Cancels a delete and then confirms one, checking the request and whether the list reloads.
void TestPoolPage::deleteOnEitherTab()
{
    QFETCH(int, tab);
    QFETCH(QString, refusal);

    PoolFixture f;
    QVERIFY(f.open());
    if (tab == 1) {
        PoolFixture::selectTab(1);
        QVERIFY(waitFor([&] { return PoolFixture::page()->grid() && f.settled(); }));
    }
    // Brings the action column into view before any row index is used.
    QVERIFY(f.revealActions());
    const MinerListPageItems row = *f.state()->rowList()->at(1);
    // For example "poolsubaccount/102/<id>" on the pool tab and "customer/102/<id>" on the
    // customer tab.
    const QString deletePath = QStringLiteral("%1/102/%2")
                                   .arg(tab == 0 ? QStringLiteral("poolsubaccount") : QStringLiteral("customer"))
                                   .arg(row.id.number().value());
    // List requests so far, to see whether the delete reloads.
    const int listsBefore = int((tab == 0 ? f.poolLists() : f.customerLists()).size());

    // Cancel sends nothing.
    QVERIFY(PoolFixture::actionInView(1, 1));
    // Action 1 opens the delete confirmation and records the row's id as the selection.
    PoolFixture::clickAction(1, 1);
    QCOMPARE(f.state()->selectId, row.id);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    // The message names the row by its name.
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"))->accessibleName(),
             QStringLiteral("确定要删除“%1”吗?").arg(row.name));
    click(dialog->cancelButton());
    // Gives a request time to go out before checking that Cancel sent none.
    QTest::qWait(50);
    QCOMPARE(f.requestCount(deletePath), 0);

    // The pattern matches either tab's delete path for this id.
    if (!refusal.isEmpty())
        f.server().failNext(QStringLiteral(".*/102/%1").arg(row.id.number().value()), 1,
                            sim::Failure::serverError(refusal, 400));
    QVERIFY(PoolFixture::actionInView(1, 1));
    PoolFixture::clickAction(1, 1);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    click(dialog->okButton());
    QVERIFY(waitFor([&] { return f.requestCount(deletePath) == 1 && !lastToast().isEmpty(); }));
    // A DELETE with an empty body.
    QCOMPARE(f.server().requestsTo(deletePath).first().method, QByteArray("DELETE"));
    QCOMPARE(f.server().requestsTo(deletePath).first().body, QByteArray());
    const auto lists = [&] { return int((tab == 0 ? f.poolLists() : f.customerLists()).size()); };
    if (refusal.isEmpty()) {
        QCOMPARE(lastToast(), QStringLiteral("删除成功!"));
        QVERIFY(waitFor([&] { return lists() == listsBefore + 1 && PoolFixture::page()->grid() && f.settled(); }));
        // Row 1 now holds another record.
        QVERIFY(f.state()->rowList()->at(1)->id != row.id);
    } else {
        QCOMPARE(lastToast(), refusal);
        QTest::qWait(50);
        QCOMPARE(lists(), listsBefore);
        // After a refusal the row stays at index 1 and no reload is made.
        QCOMPARE(f.state()->rowList()->at(1)->id, row.id);
    }
}

// Changes the site, presses add while the page is still loading, then adds once the page is on
// site 101, checking that the add goes to the new site.
void TestPoolPage::slowPickAddReachesThePickedSite()
{
    PoolFixture f;
    QVERIFY(f.open());
    // The site change takes 1500 ms; the page ends on site 101, as the wait below shows.
    QVERIFY(f.pickSite(0, 1500, [&] { return f.settled(); }));
    // The page still holds the site before; its loading state keeps the add button out of reach.
    const int customerLoads = f.requestCount(QStringLiteral("customer/list/simple/102"));
    // Clicks where the add button is drawn.
    ConsoleFixture::clickWhereShown(PoolFixture::page()->poolAddButton());
    QVERIFY(!openDialog(QStringLiteral("poolAddDialog")));
    // No form and no customer request came from that press.
    QCOMPARE(f.requestCount(QStringLiteral("customer/list/simple/102")), customerLoads);

    QVERIFY(waitFor(
        [&] { return f.state()->getSiteid() == QStringLiteral("101") && PoolFixture::page()->grid() && f.settled(); }));
    click(PoolFixture::page()->poolAddButton());
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("poolAddDialog"))); }));
    const QString tide = QStringLiteral("https://observer.hashtide.example/u/new");
    type(dialog->findChild<QLineEdit *>(QStringLiteral("poolNameField")), QStringLiteral("new-pool"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("poolAddress1Field")), QStringLiteral("a1"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("poolAccount1Field")), QStringLiteral("w1"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("poolObserver1Field")), tide);
    click(dialog->okButton());

    // The add goes to the new site's path.
    const QString addPath = QStringLiteral("poolsubaccount/add/101");
    QVERIFY(waitFor([&] { return f.requestCount(addPath) == 1 && lastToast() == QStringLiteral("添加成功!"); }));
    QCOMPARE(f.bodies(addPath),
             QStringList{QStringLiteral(
                             R"({"name":"new-pool","pool1_address":"a1","pool1_account":"w1","pool1_observer":"%1"})")
                             .arg(tide)});
    // Nothing was sent to the earlier site.
    QCOMPARE(f.requestCount(QStringLiteral("poolsubaccount/add/102")), 0);
}

QTEST_MAIN(TestPoolPage)
#include "tst_pool_page.moc"
