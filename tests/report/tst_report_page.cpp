// The operations daily-report page from the left menu against the simulated back end: today's
// report in its reply forms, the hash-rate cell as painted, an edit and its save as the text sent, a
// refused save, a row without id, the history's paging and reply forms, the window rule, and an edit
// across a reload.

#include "console_fixture.h"
#include "frozen_table/frozen_table_view.h"
#include "info_toast/info_toast.h"
#include "operate_data.h"
#include "pages/report/operation_maintenance_daily_report_page.h"
#include "pages/report/report_page_state.h"
#include "painted_texts.h"
#include "widgets/pull_to_refresh.h"

#include <QAbstractButton>
#include <QWheelEvent>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using json = nlohmann::ordered_json;
// Registers the ordered JSON type with Qt's meta-type system so the _data slots can put it in a
// column and QFETCH can read it back.
Q_DECLARE_METATYPE(json)

namespace {

// Builds a column or text key in the current language, which initTestCase sets to zh, so every
// comparison against a header or cell key depends on that switch having run.
QString l(const char *key)
{
    return lz(QString::fromLatin1(key));
}

// Returns the titles of the toasts shown now, in the order shownToasts yields them; tests compare
// the whole list, so one extra or missing toast fails the check.
QStringList toastTitles()
{
    QStringList titles;
    for (InfoToast *toast : InfoToast::shownToasts())
        titles << toast->title();
    return titles;
}

} // namespace

// Each private slot is a test function that QTest runs in declaration order, and each _data slot
// supplies the rows of the test that shares its name; initTestCase runs once before all of them
// and cleanup runs after each one.
class TstReportPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Switches the language once for the whole run; the expected column headers and toast titles
    // below are the texts of this language.
    void initTestCase() { Localization::instance().switchLanguage(QStringLiteral("zh"), false); }
    // Deletes the toasts left by a test so that the next test's toastTitles starts from an empty
    // list.
    void cleanup();
    void todayReplyForms_data();
    void todayReplyForms();
    void hashRateCellWithAndWithoutUnit();
    void editSavesRow_data();
    void editSavesRow();
    void refusedSaveKeepsValue();
    void reportIdThatNamesNone();
    void editFollowsItsReportAcrossReload();
    void historyPagesAndForms_data();
    void historyPagesAndForms();
    void shortHistoryShowsEveryRow_data();
    void shortHistoryShowsEveryRow();
    void windowRule();
    void timerReloadsTodayOnly();
    void siteEvents();
    void failedLoadsSaySoUnderTheirTables();

private:
    // The fixture owns the window and the simulated server, so page stays valid only while fixture
    // lives; site is the id of the first seeded site, and every request path below is built from
    // it.
    struct Opened
    {
        std::unique_ptr<ConsoleFixture> fixture;
        OperationMaintenanceDailyReportPage *page = nullptr;
        int site = 0;
    };
    // Opens the page from the left menu and waits for today's report.
    static Opened open(const std::function<void(sim::OperateStore &, int site)> &prepare = {});
    // Returns true only once at least count requests have gone to today's path and the report
    // holds rows; it returns false if either wait runs out.
    static bool waitForTodayLoads(Opened &o, int count);
    // Taps an item of today's report and types text into its box.
    static QLineEdit *editItem(OperationMaintenanceDailyReportPage *page, int row, const QString &column, int item);
    // Moves the mouse onto the editor and then onto the frozen pane; the tests treat this as
    // leaving the item, which ends editing and starts the save.
    static void leaveItem(OperationMaintenanceDailyReportPage *page);
    // This path carries today's report for one site; tests count the requests made to it to tell
    // the opening loads, the reloads and the timer loads apart.
    static QString todayPath(int site) { return QStringLiteral("operate/ma/strs/yesterday/%1").arg(site); }
};

void TstReportPage::cleanup()
{
    for (InfoToast *toast : InfoToast::shownToasts())
        delete toast;
}

// Each call builds a fresh fixture and its own simulated server; prepare runs before the page
// opens, so the very first loads already see the changed store.
TstReportPage::Opened TstReportPage::open(const std::function<void(sim::OperateStore &, int)> &prepare)
{
    Opened o;
    o.fixture = std::make_unique<ConsoleFixture>();
    o.site = o.fixture->server().data().sites.front().id;
    if (prepare)
        prepare(sim::OperateStore::of(o.fixture->server()), o.site);
    // The page is opened through its left-menu key, the way a user opens it; it may come back
    // null, which each test checks with QVERIFY.
    o.page = o.fixture->openPage<OperationMaintenanceDailyReportPage>(QStringLiteral("leftMenu_operationconfig"));
    return o;
}

bool TstReportPage::waitForTodayLoads(Opened &o, int count)
{
    // The opening asks twice (the opening and the window rule); the last reply wins.
    return waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) >= count; }) &&
           waitFor([&] { return !o.page->state()->report.rows.isEmpty(); });
}

// Finds the item's rect in table coordinates and brings it into view, first inside the table and
// then inside the page scroll; it then clicks the item's centre and returns whatever editor the
// table opened, which is null if none opened.
QLineEdit *TstReportPage::editItem(OperationMaintenanceDailyReportPage *page, int row, const QString &column, int item)
{
    FrozenTableView *table = page->reportTable();
    const QRectF box = table->itemRect(row, column, item);
    FrozenTablePane *pane = table->paneOf(column);
    // An empty rect means the row, column or item does not exist, and a null pane means the column
    // belongs to no pane; either one gives null rather than a click in the wrong place.
    if (box.isEmpty() || !pane)
        return nullptr;
    // Frozen panes do not scroll sideways, so only a scrolled column needs ensureVisible on the
    // table's own scroll area.
    if (!pane->isFrozen())
        table->scrollArea()->ensureVisible(int(box.center().x()), int(box.center().y()), int(box.width()), 0);
    // Maps the item's centre into the scrolled widget and keeps a 60 px vertical margin, so the
    // click lands inside the viewport even on lower rows.
    page->pageScroll()->ensureVisible(0, int(pane->mapTo(page->pageScroll()->widget(), box.center()).y()), 0, 60);
    QTest::mouseClick(pane, Qt::LeftButton, {}, box.center().toPoint());
    return table->editor();
}

// The editor may already be gone, and only the move onto the header is always made.
void TstReportPage::leaveItem(OperationMaintenanceDailyReportPage *page)
{
    QLineEdit *editor = page->reportTable()->editor();
    if (editor)
        QTest::mouseMove(editor, editor->rect().center());
    QWidget *header = page->reportTable()->frozenPane();
    QTest::mouseMove(header, QPoint(10, 10));
}

// data is the reply the server gives for today, rows and firstAccount are what the table should
// show, and correction is the expected reportWidthCorrection once the reply is handled.
void TstReportPage::todayReplyForms_data()
{
    QTest::addColumn<json>("data");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstAccount");
    QTest::addColumn<qreal>("correction");
    // A default json is null, like the "null" row, so the data tag alone marks this row as the one
    // that keeps the seeded three reports.
    QTest::newRow("seeded list") << json() << 3 << "sub-alpha,sub-beta" << qreal(350);
    // A single object rather than a list is read as one row.
    QTest::newRow("one object") << json{{"id", "x-1"}, {"pools_account", {"solo"}}} << 1 << "solo" << qreal(350);
    // An empty list leaves only the blank row, with no correction.
    QTest::newRow("empty list: the blank row") << json::array() << 1 << "" << qreal(0);
    QTest::newRow("null: nothing changes") << json(nullptr) << 1 << "" << qreal(0);
    // The second element is not an object, so reading stops after the first element, and the third
    // element is never shown.
    QTest::newRow("a bad element ends the rows read")
        << json::array({json{{"pools_account", {"first"}}}, json("bad"), json{{"pools_account", {"third"}}}}) << 1
        << "first" << qreal(350);
}

void TstReportPage::todayReplyForms()
{
    QFETCH(json, data);
    QFETCH(int, rows);
    QFETCH(QString, firstAccount);
    QFETCH(qreal, correction);
    // json() and json(nullptr) compare the same, which is why the data tag also has to be checked
    // to tell the seeded case from the null case.
    const bool seeded = data.is_null() && QTest::currentDataTag() == QByteArray("seeded list");
    Opened o = open([&](sim::OperateStore &store, int site) {
        // Every other row replaces the site's today reply before the page opens.
        if (!seeded)
            store.todayData[site] = data;
    });
    QVERIFY(o.page);
    // Both loads of the opening answered and handled: the last reply is the one shown.
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) >= 2 && answered(); }));
    const ReportPageState *state = o.page->state();
    // The blank row stands until the reply lands: wait for what the reply makes of it.
    QVERIFY(waitFor([&] {
        // All three values are checked in one wait so that a passing check cannot come from the
        // blank row before the reply is handled.
        return state->report.rows.size() == rows &&
               state->report.rows.first().value(l("sub_account")) == firstAccount &&
               state->reportWidthCorrection == correction;
    }));
    // The scrolled columns stay those of the blank row: no "id", "site_id" or reporter column.
    QCOMPARE(state->report.scrollableColumns.size(), 21);
    // The card's actual height must match the height the page computes for it after the reply.
    QCOMPARE(o.page->reportCard()->height(), o.page->reportCardHeight());
    if (seeded) {
        // "jqka" reads as empty in the model column and as "0" in the hash rate.
        QCOMPARE(state->report.rows.at(1).value(l("Model")), QString("jqka"));
        // A null id in the reply shows as the text "null" in the row.
        QCOMPARE(state->report.rows.at(2).value("id"), QString("null"));
        // The seeded second row has twelve pending on-shelf items, which are joined in one cell by
        // commas.
        QCOMPARE(state->report.rows.at(1).value(l("Pending_OnShelf")).split(',').size(), 12);
    }
}

// The hash-rate cell as painted: an item that begins with a number shows it dark at 14 px and the
// rest, its unit, grey at 12 px beside it (with or without a space between them in the reply); a
// number alone shows with no unit; an item that does not begin with a digit shows whole and dark.
void TstReportPage::hashRateCellWithAndWithoutUnit()
{
    // Four items cover the four cases above: a unit with no space, a bare number, a unit after a
    // space, and text that starts with no digit.
    const json hashRates = json::array({"82.4TH/s", "96", "115 TH/s", "n/a 5"});
    Opened o = open([&](sim::OperateStore &store, int site) {
        store.todayData[site] =
            json::array({json{{"id", "x-1"}, {"pools_account", {"solo"}}, {"miner_hashrate", hashRates}}});
    });
    QVERIFY(o.page);
    const QString column = l("Hash_Rate_THS");
    // Guards the column key: if the zh header changed, every later lookup would look in the wrong
    // column.
    QCOMPARE(column, QStringLiteral("算力"));
    QVERIFY(waitFor([&] {
        const auto &rows = o.page->state()->report.rows;
        // The cell joins the items with commas and keeps their spaces, so this wait proves that
        // the reply landed before painting is inspected.
        return o.fixture->requestCount(todayPath(o.site)) >= 2 && answered() && rows.size() == 1 &&
               rows.first().value(column) == QStringLiteral("82.4TH/s,96,115 TH/s,n/a 5");
    }));
    FrozenTableView *table = o.page->reportTable();
    QVERIFY(table->paneOf(column));
    // Captures the text runs the column's pane paints, each with its own pixel size and colour.
    const PaintedTexts painted(table->paneOf(column));
    // Colours are compared as #rrggbb names, because each run is formatted into a string below.
    const QString dark = QColor::fromRgba(FrozenTableCellStyle::dark).name();
    const QString grey = QColor::fromRgba(FrozenTableCellStyle::grey).name();
    const QList<QStringList> expected = {
        {"82.4 14 " + dark, "TH/s 12 " + grey},
        {"96 14 " + dark},
        {"115 14 " + dark, "TH/s 12 " + grey},
        {"n/a 5 14 " + dark},
    };
    // For item i, only the runs inside that item's rect are taken, each written as "text size
    // colour"; their order and count must equal the expected list.
    for (int item = 0; item < int(expected.size()); ++item) {
        QStringList shown;
        for (const PaintedTexts::Run &run : painted.within(table->itemRect(0, column, item)))
            shown << QStringLiteral("%1 %2 %3").arg(run.text).arg(run.pixelSize).arg(run.color.name());
        QCOMPARE(shown, expected.at(item));
    }
}

// Each row edits one item of today's report and states what the PUT sends, what the item shows
// after the reload, and the toasts that follow, in order.
void TstReportPage::editSavesRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("key"); // pressed before typing; 0 for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the item after the save
    QTest::addColumn<QString>("path");  // empty: nothing sent
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("toasts");
    // The exact body the save of seeded row 0 sends after its removal is set to 7; each list has
    // two items, one for each model in that row, and bodies are compared as text, so key order and
    // quoting count.
    const QString body = QStringLiteral(
        R"({"wait_off_shelf":["1","2"],"total_off_shelf":["7","0"],"on_site_repair":["1","1"],"send_repair":["0","3"],)"
        R"("wait_repair":["0","0"],"today_on_shelf":["0","2"],"today_off_shelf":["7","0"],"wait_on_shelf":["0","1"],)"
        R"("seat_count":"120","seat_count_usable":"14","scrap":["0","0"]})");
    // Typing replaces the value the box starts from.
    QTest::newRow("removal saved under the id without dashes")
        << 0 << l("Todays_Removal") << 0 << 0 << "7"
        << "7"
        << "operate/ma/strs/{site}/7f3a{site}0001" << body << QStringList{"更新成功"};
    // The other edits leave the seeded removal of 1 in both off-shelf lists, so those two fields
    // go back to 1 and the only change left is the edited field.
    QString scrap = body;
    scrap.replace(R"("total_off_shelf":["7","0"])", R"("total_off_shelf":["1","0"])")
        .replace(R"("today_off_shelf":["7","0"])", R"("today_off_shelf":["1","0"])")
        .replace(R"("scrap":["0","0"])", R"("scrap":["0","15"])");
    // The warning's limit of 14 equals seat_count_usable in the body; the warning comes first, and
    // then 15 is sent and kept anyway.
    QTest::newRow("off-shelf check warns, the value is still saved")
        << 0 << l("Scrap_Count") << 1 << 0 << "15"
        << "15"
        << "operate/ma/strs/{site}/7f3a{site}0001" << scrap
        << QStringList{QStringLiteral("第2个值的输入不能超过最大允许值: 14"), "更新成功"};
    // Right arrow moves the cursor past the end of "120", so typing 5 appends to it and gives 1205
    // rather than replacing it.
    QString seats = body;
    seats.replace(R"("total_off_shelf":["7","0"])", R"("total_off_shelf":["1","0"])")
        .replace(R"("today_off_shelf":["7","0"])", R"("today_off_shelf":["1","0"])")
        .replace(R"("seat_count":"120")", R"("seat_count":"1205")");
    QTest::newRow("an arrow key keeps the value to edit in place")
        << 0 << l("Site_Slot_Total_Slots") << 0 << int(Qt::Key_Right) << "5"
        << "1205"
        << "operate/ma/strs/{site}/7f3a{site}0001" << seats << QStringList{"更新成功"};
    // One hosted model: every list has one item, none made up.
    QTest::newRow("a row of one model")
        << 1 << l("Todays_Removal") << 0 << 0 << "2"
        << "2"
        << "operate/ma/strs/{site}/7f3a{site}0002"
        << R"({"wait_off_shelf":["0"],"total_off_shelf":["2"],"on_site_repair":["0"],"send_repair":["0"],)"
           R"("wait_repair":["0"],"today_on_shelf":["0"],"today_off_shelf":["2"],)"
           R"("wait_on_shelf":["1","2","3","4","5","6","7","8","9","10","11","12"],"seat_count":"  40  ",)"
           R"("seat_count_usable":"0","scrap":["0"]})"
        << QStringList{"更新成功"};
    // An empty path and body mean no PUT at all; only the failure toast shows.
    QTest::newRow("a row without id sends nothing") << 2 << l("Scrap_Count") << 0 << 0 << "1"
                                                    << ""
                                                    << ""
                                                    << "" << QStringList{"更新失败"};
}

void TstReportPage::editSavesRow()
{
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(int, item);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QStringList, toasts);
    Opened o = open();
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    // Waits for all three seeded rows so that the row index chosen by each case exists.
    QVERIFY(waitFor([&] { return o.page->state()->report.rows.size() == 3; }));
    QLineEdit *editor = editItem(o.page, row, column, item);
    QVERIFY(editor);
    // The key press comes before typing, so it changes where the typed text goes.
    if (key)
        QTest::keyClick(editor, Qt::Key(key));
    QTest::keyClicks(editor, typed);
    // Counted before leaving the item, so the reload that follows the save shows up as exactly one
    // more request.
    const int loads = o.fixture->requestCount(todayPath(o.site));
    leaveItem(o.page);
    // Editing has already ended when leaveItem returns, with no wait, while the save itself is
    // still asynchronous.
    QVERIFY(!o.page->state()->report.editing);
    if (path.isEmpty()) {
        QVERIFY(waitFor([&] { return toastTitles() == toasts; }));
        // A row without an id must not be sent under a "null" path.
        QCOMPARE(o.fixture->server().requestsTo(QStringLiteral("operate/ma/strs/%1/null").arg(o.site)).size(), 0);
        return;
    }
    const QString url = QString(path).replace("{site}", QString::number(o.site));
    // Exactly one PUT, so leaving the item saves once and only once.
    QVERIFY(waitFor([&] { return o.fixture->requestCount(url) == 1; }));
    QCOMPARE(o.fixture->bodies(url).first(), body);
    QVERIFY(waitFor([&] { return toastTitles() == toasts; }));
    // The save is followed by a reload that shows what the back end kept.
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) == loads + 1; }));
    // Reads item number item of the comma-joined cell after the reload and compares it with the
    // value the back end kept.
    QVERIFY(
        waitFor([&] { return o.page->state()->report.rows.value(row).value(column).split(',').value(item) == shown; }));
}

// A report whose id is a number past the signed 64-bit range names none: the edit is written back,
// nothing is saved, and the toast says so.
void TstReportPage::reportIdThatNamesNone()
{
    // Replaces the id of the first seeded report with a floating-point number beyond the signed
    // 64-bit range.
    Opened o = open([](sim::OperateStore &store, int site) { store.today(site)[0]["id"] = 18446744073709551616.0; });
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    QVERIFY(waitFor([&] { return o.page->state()->report.rows.size() == 3; }));
    QLineEdit *editor = editItem(o.page, 0, l("Todays_Removal"), 0);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("7"));
    leaveItem(o.page);
    // Only the format toast shows; no success toast and no failure toast follows it.
    QVERIFY(waitFor([&] { return toastTitles() == QStringList{QStringLiteral("数据格式无法识别")}; }));
    QVERIFY(waitFor(answered));
    // Every recorded request is checked, and the path of any PUT is printed when the check fails.
    for (const sim::RecordedRequest &request : o.fixture->server().requests())
        QVERIFY2(request.method != "PUT", qPrintable(request.path));
    // The typed 7 stays in the row even though nothing was saved.
    QCOMPARE(o.page->state()->report.rows.at(0).value(l("Todays_Removal")).split(',').value(0), QStringLiteral("7"));
}

void TstReportPage::refusedSaveKeepsValue()
{
    Opened o = open();
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    QVERIFY(waitFor([&] { return o.page->state()->report.rows.size() == 3; }));
    QLineEdit *editor = editItem(o.page, 0, l("Pending_OnShelf"), 0);
    QVERIFY(editor);
    // selectAll makes the typed text replace the first item's whole value.
    editor->selectAll();
    QTest::keyClicks(editor, "x9");
    const int loads = o.fixture->requestCount(todayPath(o.site));
    leaveItem(o.page);
    // The id of the first seeded report, with {site} put in, as in editSavesRow.
    const QString url = QStringLiteral("operate/ma/strs/%1/7f3a%1%2").arg(o.site).arg("0001");
    QVERIFY(waitFor([&] { return o.fixture->requestCount(url) == 1; }));
    // The back end's message, no reload, the value stays to be sent again.
    QVERIFY(waitFor([&] { return toastTitles() == QStringList{"wait_on_shelf 须为整数文本"}; }));
    // Leaves time for a reload to be requested, so the count below would catch a wrong one.
    QTest::qWait(100);
    QCOMPARE(o.fixture->requestCount(todayPath(o.site)), loads);
    // The rejected text stays in the first item, and the second item keeps its seeded 1.
    QCOMPARE(o.page->state()->report.rows.at(0).value(l("Pending_OnShelf")), QString("x9,1"));
}

void TstReportPage::editFollowsItsReportAcrossReload()
{
    Opened o = open();
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    QVERIFY(waitFor([&] { return o.page->state()->report.rows.size() == 3; }));
    ReportPageState *state = o.page->state();
    // Starts an edit on the second report, which sits at row 1.
    QLineEdit *editor = editItem(o.page, 1, l("Pending_Removal"), 0);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "2");

    // The report moves to another position: the edit follows it with its text.
    auto &today = sim::OperateStore::of(o.fixture->server()).today(o.site);
    // Swaps the reports in the store, so the next reload returns that report at row 0.
    std::swap(today[0], today[1]);
    const int loads = o.fixture->requestCount(todayPath(o.site));
    // Calls the reload directly rather than through the timer or an event.
    state->fetchData();
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) == loads + 1; }));
    // The edit moves to row 0, where the report now is, and keeps the editor open.
    QVERIFY(waitFor([&] { return state->report.editing && state->report.editing->row == 0; }));
    QCOMPARE(o.page->reportTable()->editor()->text(), QString("2"));
    leaveItem(o.page);
    // The id of the report being edited, which is the one seeded second.
    const QString url = QStringLiteral("operate/ma/strs/%1/7f3a%1%2").arg(o.site).arg("0002");
    QVERIFY(waitFor([&] { return o.fixture->requestCount(url) == 1; }));
    // That report has one model, so the edited pending-removal value is sent as a one-item list.
    QVERIFY(o.fixture->bodies(url).first().startsWith(R"({"wait_off_shelf":["2"],)"));

    // The report is gone at the next reload: the edit ends unsaved.
    editor = editItem(o.page, 0, l("Pending_Removal"), 0);
    QVERIFY(editor);
    QTest::keyClicks(editor, "5");
    // Replaces every report with one of another id, so the edited report is gone from the next
    // reply.
    sim::OperateStore::of(o.fixture->server()).todayData[o.site] = json::array({json{{"id", "other"}}});
    state->fetchData();
    QVERIFY(waitFor([&] { return !state->report.editing; }));
    QVERIFY(!o.page->reportTable()->editor());
    // No second PUT went out, so the dropped edit was not saved.
    QCOMPARE(o.fixture->requestCount(url), 1);
}

// form picks the shape of the history reply in the store; rows is what the first page shows; a
// non-empty toast marks a reply that fails to load.
void TstReportPage::historyPagesAndForms_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("toast");
    QTest::newRow("rows under items, paging on") << int(sim::OperateStore::HistoryForm::Items) << 20 << "";
    QTest::newRow("rows under data") << int(sim::OperateStore::HistoryForm::Data) << 20 << "";
    QTest::newRow("bare list") << int(sim::OperateStore::HistoryForm::BareList) << 20 << "";
    // A page count that is not an integer fails the load, leaving a single row and the
    // load-failure toast.
    QTest::newRow("page count not an integer")
        << int(sim::OperateStore::HistoryForm::RealPageCount) << 1 << "数据加载失败";
}

void TstReportPage::historyPagesAndForms()
{
    QFETCH(int, form);
    QFETCH(int, rows);
    QFETCH(QString, toast);
    // The history form is set before the page opens, so it holds for every history request.
    Opened o = open([&](sim::OperateStore &store, int) { store.historyForm = sim::OperateStore::HistoryForm(form); });
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    ReportPageState *state = o.page->state();
    const QString path = QStringLiteral("operate/ma/strs/list/page/%1").arg(o.site);
    // segment_1 is the history tab of the reportTabs segments.
    auto *tab = o.page->findChild<QWidget *>(QStringLiteral("reportTabs"))->findChild<QAbstractButton *>("segment_1");
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(path) == 1; }));
    // The first history request asks for page 1 with 20 rows, and the site id is sent as a string.
    QCOMPARE(o.fixture->bodies(path).first(),
             QStringLiteral(R"({"site_id":"%1","page":1,"page_size":20})").arg(o.site));
    QVERIFY(waitFor([&] { return state->report.rows.size() == rows && !state->historyLoading(); }));
    // The event card is hidden while the history is shown.
    QVERIFY(o.page->eventCard()->isHidden());
    if (!toast.isEmpty()) {
        QVERIFY(waitFor([&] { return toastTitles() == QStringList{toast}; }));
        return;
    }
    QCOMPARE(state->report.frozenColumn, l("Statistical_Date"));
    // The history's scrolled columns start with the sub-account and then the id, unlike today's
    // report.
    QCOMPARE(state->report.scrollableColumns.mid(0, 2), QStringList({l("sub_account"), "id"}));
    QCOMPARE(state->report.rows.first().value(l("Statistical_Date")), QString("2026-11-30 09:05"));
    // A late reply of today's report never lands in the history's table.
    state->fetchOperationsDailyReportData();
    // Gives the stray reply time to arrive before the first row is checked again.
    QTest::qWait(200);
    QCOMPARE(state->report.rows.first().value(l("Statistical_Date")), QString("2026-11-30 09:05"));

    // Scrolling near the end asks for the next page where the back end reports more of them.
    QScrollBar *bar = o.page->pageScroll()->verticalScrollBar();
    // The bar has no range until the rows are laid out, and setting it earlier would request
    // nothing.
    QVERIFY(waitFor([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    if (form == int(sim::OperateStore::HistoryForm::BareList)) {
        // A bare list tells no page count: one page only.
        QTest::qWait(200);
        QCOMPARE(o.fixture->requestCount(path), 1);
        return;
    }
    // Forty rows are the first two pages of 20, and the second request asks for page 2.
    QVERIFY(waitFor([&] { return state->report.rows.size() == 40; }));
    QCOMPARE(o.fixture->bodies(path).last(), QStringLiteral(R"({"site_id":"%1","page":2,"page_size":20})").arg(o.site));
    // The new rows lengthen the page, so the code waits for the bar's maximum to grow before
    // scrolling to the new end.
    const int shorter = bar->maximum();
    QVERIFY(waitFor([&] { return bar->maximum() > shorter; }));
    bar->setValue(bar->maximum());
    // The third page brings 5 rows, 45 in all, and hasMore turns false.
    QVERIFY(waitFor([&] { return state->report.rows.size() == 45; }));
    QVERIFY(!state->hasMore);
    // Scrolling back and then to the end again must not make a fourth request once hasMore is
    // false.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QTest::qWait(100);
    QCOMPARE(o.fixture->requestCount(path), 3);

    // Pulling past the top reloads the first page in place of all.
    bar->setValue(0);
    QSignalSpy finished(o.page->historyRefresh(), &PullToRefresh::refreshFinished);
    // A wheel step of 120 upward while at the top counts as pulling past the top.
    QWheelEvent wheel(QPointF(50, 50), o.page->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(o.page->findChild<QScrollArea *>("historyScroll")->viewport(), &wheel);
    // The refresh ring shows as soon as the wheel event is handled.
    QVERIFY(o.page->historyRefresh()->ring()->isVisible());
    QVERIFY(finished.wait(10000));
    QCOMPARE(o.fixture->bodies(path).last(), QStringLiteral(R"({"site_id":"%1","page":1,"page_size":20})").arg(o.site));
    // Only page 1 is reloaded, so the rows drop from 45 to 20.
    QCOMPARE(state->report.rows.size(), 20);
}

void TstReportPage::shortHistoryShowsEveryRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TstReportPage::shortHistoryShowsEveryRow()
{
    QFETCH(int, rows);
    // Shortens the site's history to the given number of rows, so one page holds all of them.
    Opened o = open([&](sim::OperateStore &store, int site) { store.history(site).resize(size_t(rows)); });
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    ReportPageState *state = o.page->state();
    auto *tab = o.page->findChild<QWidget *>(QStringLiteral("reportTabs"))->findChild<QAbstractButton *>("segment_1");
    QTest::mouseClick(tab, Qt::LeftButton);
    QVERIFY(waitFor([&] { return state->report.rows.size() == rows && !state->historyLoading(); }));

    // The card is as high as its rows ask: 58, the rows, 20 between rows and 109.
    FrozenTableView *table = o.page->reportTable();
    // For example, with two rows the fixed part is 58 + 20 + 109 = 187, and the two row heights
    // are then added; the card height is that sum rounded up.
    qreal expected = 58 + (rows - 1) * 20 + 109;
    for (qreal h : table->tableLayout().rowHeights)
        expected += h;
    QCOMPARE(table->tableLayout().rowHeights.size(), rows);
    QVERIFY(waitFor([&] { return o.page->reportCard()->height() == int(std::ceil(expected)); }));
    // Headers and every row in view, no inner scrolling.
    auto *history = o.page->findChild<QScrollArea *>(QStringLiteral("historyScroll"));
    // The table's rect, mapped into the history viewport, must lie wholly inside it.
    QVERIFY(waitFor([&] {
        const QRect shown(table->mapTo(history->viewport(), QPoint(0, 0)), table->size());
        return history->viewport()->rect().contains(shown);
    }));
    // A zero maximum means the history area has nothing to scroll.
    QCOMPARE(history->verticalScrollBar()->maximum(), 0);
}

void TstReportPage::windowRule()
{
    Opened o = open();
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    QVERIFY(waitFor([&] { return o.page->state()->report.rows.size() == 3; }));
    // Lets late replies of the opening settle before the baseline count is taken.
    QTest::qWait(100);
    const int loads = o.fixture->requestCount(todayPath(o.site));
    // A plain resize keeps the rows and loads nothing.
    o.fixture->window->resize(o.fixture->window->width() + 80, o.fixture->window->height());
    // The card width follows the page width, while the rows stay and no load is made.
    QVERIFY(waitFor([&] { return o.page->reportCard()->width() == o.page->pageWidth(); }));
    QCOMPARE(o.page->state()->report.rows.size(), 3);
    QCOMPARE(o.fixture->requestCount(todayPath(o.site)), loads);
    // Maximising reloads once; restoring once more.
    o.fixture->window->setWindowState(Qt::WindowMaximized);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) == loads + 1; }));
    // Setting maximised again while already maximised adds no load; only the restore that follows
    // makes the second one.
    o.fixture->window->setWindowState(Qt::WindowMaximized);
    o.fixture->window->setWindowState(Qt::WindowNoState);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) == loads + 2; }));
    // Waits out a possible extra load, so the exact count below would catch it.
    QTest::qWait(100);
    QCOMPARE(o.fixture->requestCount(todayPath(o.site)), loads + 2);
}

void TstReportPage::timerReloadsTodayOnly()
{
    Opened o = open();
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    QTimer *timer = o.page->state()->refreshTimer();
    // The timer runs at the state's own interval as soon as the page has opened.
    QCOMPARE(timer->interval(), ReportPageState::refreshIntervalMs);
    QVERIFY(timer->isActive());
    const int loads = o.fixture->requestCount(todayPath(o.site));
    // Shortening the interval to 20 ms and waiting for two more loads proves that the timer keeps
    // firing.
    timer->setInterval(20);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) >= loads + 2; }));

    // On the history the timer leaves today's report alone.
    auto *tab = o.page->findChild<QWidget *>(QStringLiteral("reportTabs"))->findChild<QAbstractButton *>("segment_1");
    QTest::mouseClick(tab, Qt::LeftButton);
    QVERIFY(waitFor([&] { return !o.page->state()->historyLoading(); }));
    // Counted after the history has loaded, so a load made while switching tabs cannot count
    // against the timer.
    const int onHistory = o.fixture->requestCount(todayPath(o.site));
    // At a 20 ms interval, 200 ms would bring several loads if the timer still reloaded today's
    // report.
    QTest::qWait(200);
    QCOMPARE(o.fixture->requestCount(todayPath(o.site)), onHistory);
}

void TstReportPage::siteEvents()
{
    Opened o = open();
    QVERIFY(o.page);
    QVERIFY(waitForTodayLoads(o, 2));
    QVERIFY(waitFor([&] { return o.page->state()->report.rows.size() == 3; }));
    ReportPageState *state = o.page->state();
    // Picking a site sets the width corrections by its name, to take effect at the next rebuild.
    eventBus().fire(ChangePoolNewEven{QStringLiteral("BoxTest")});
    QVERIFY(waitFor([&] { return state->eventWidthCorrection == 290; }));
    QCOMPARE(state->reportWidthCorrection, qreal(0));
    // A name the page does not know sets the event correction back to 0.
    eventBus().fire(ChangePoolNewEven{QStringLiteral("no such site")});
    QVERIFY(waitFor([&] { return state->eventWidthCorrection == 0; }));
    // The page's own reload key starts over from the blank rows and loads today's report again.
    const int loads = o.fixture->requestCount(todayPath(o.site));
    // Another page's key comes first and must cause no load; the exact count below shows that only
    // the page's own key reloaded.
    eventBus().fire(ChangePoolEven{QStringLiteral("mmmoniterpage")});
    eventBus().fire(ChangePoolEven{ReportPageState::pageKey});
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o.site)) == loads + 1; }));
    // After the reload the three seeded rows return, along with the report correction of 350.
    QVERIFY(waitFor([&] { return state->report.rows.size() == 3 && state->reportWidthCorrection == 350; }));
}

void TstReportPage::failedLoadsSaySoUnderTheirTables()
{
    // The fixture is built here instead of through open, so the failures are set before the page
    // makes its first requests.
    ConsoleFixture fixture;
    const int site = fixture.server().data().sites.front().id;
    const QString eventsPath = QStringLiteral("operate/event/strs/%1").arg(site);
    // The next five requests on each path fail with a server error that carries the given message.
    fixture.server().failNext(todayPath(site), 5, sim::Failure::serverError(QStringLiteral("报表服务繁忙")));
    fixture.server().failNext(eventsPath, 5, sim::Failure::serverError(QStringLiteral("事件服务繁忙")));
    auto *page = fixture.openPage<OperationMaintenanceDailyReportPage>(QStringLiteral("leftMenu_operationconfig"));
    QVERIFY(page);
    // Each card holds its own notice label with the same object name, so each one is found inside
    // its own card.
    auto *reportNotice = page->reportCard()->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    auto *eventNotice = page->eventCard()->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(reportNotice && eventNotice);

    // Both tables failed: under their blank rows each says so, with room made in its card.
    QTRY_VERIFY_WITH_TIMEOUT(reportNotice->isVisible() && eventNotice->isVisible(), 10000);
    // The notice puts the load-failure prefix before the server's message.
    QCOMPARE(reportNotice->text(), QStringLiteral("加载失败：报表服务繁忙"));
    QCOMPARE(eventNotice->text(), QStringLiteral("加载失败：事件服务繁忙"));
    QTRY_COMPARE(page->reportCard()->height(), page->reportCardHeight());
    // The notice sits below the table and inside the card, which shows that the card grew to make
    // room for it.
    QVERIFY(reportNotice->geometry().top() >= page->reportTable()->geometry().bottom());
    QVERIFY(reportNotice->geometry().bottom() <= page->reportCard()->rect().bottom());
    QTRY_COMPARE(page->eventCard()->height(), page->eventCardHeight());
    QVERIFY(eventNotice->geometry().bottom() <= page->eventCard()->rect().bottom());
    // Clears the remaining failures so that the history loads below succeed.
    fixture.server().clearFailures();

    // The history: its first page comes, a failed later page keeps those rows and says so.
    ReportPageState *state = page->state();
    const QString historyPath = QStringLiteral("operate/ma/strs/list/page/%1").arg(site);
    auto *tab = page->findChild<QWidget *>(QStringLiteral("reportTabs"))->findChild<QAbstractButton *>("segment_1");
    QTest::mouseClick(tab, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(state->report.rows.size() == 20 && !state->historyLoading(), 10000);
    // A successful history load hides the report notice.
    QVERIFY(!reportNotice->isVisible());
    // Only the next history request fails, which will be the request for page 2.
    fixture.server().failNext(historyPath, 1, sim::Failure::serverError(QStringLiteral("超时")));
    QScrollBar *bar = page->pageScroll()->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, 10000);
    bar->setValue(bar->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(reportNotice->isVisible(), 10000);
    // A failed later page uses its own next-page prefix, and the 20 rows already shown stay.
    QCOMPARE(reportNotice->text(), QStringLiteral("下一页加载失败：超时"));
    QCOMPARE(state->report.rows.size(), 20);

    // Back to today's tab: both load again and the notices go.
    auto *today = page->findChild<QWidget *>(QStringLiteral("reportTabs"))->findChild<QAbstractButton *>("segment_0");
    QTest::mouseClick(today, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(state->report.rows.size() == 3 && !state->events.rows.isEmpty(), 10000);
    QTRY_VERIFY(!reportNotice->isVisible() && !eventNotice->isVisible());
    // With the notice gone, the card height goes back to what the page computes for it.
    QCOMPARE(page->reportCard()->height(), page->reportCardHeight());
}

// Creates the application object and runs the test object's slots, which is why the generated moc
// file is included right after.
QTEST_MAIN(TstReportPage)
#include "tst_report_page.moc"
