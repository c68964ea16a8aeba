// The power page in the console: its opening loads, the tabs and their paging, the chart, and the
// task dialogs, edits and deletes as an operator does them, checked against what the back end
// recorded.
#include "app/app_string.h"
#include "charts/line_chart_sample12.h"
#include "console_fixture.h"
#include "grid_driver.h"
#include "info_toast/info_toast.h"
#include "pages/power/power_dialogs.h"
#include "pages/power/power_supply_page.h"
#include "pages/power/power_supply_page_state.h"
#include "power_data.h"
#include "services/selected_site.h"
#include "test_pictures.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

// Finds a visible, unfinished top-level DialogFrame by object name, or returns null. The tests
// also use the null result to assert that a dialog has closed.
DialogFrame *openDialog(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *frame = qobject_cast<DialogFrame *>(w);
        if (frame && frame->objectName() == name && frame->isVisible() && !frame->isFinished())
            return frame;
    }
    return nullptr;
}

// Replaces a field's text through the keyboard: select all and backspace empty it first. An empty
// text therefore leaves the field emptied by a keystroke, which is how the tests trigger the
// on-the-spot refusal of an emptied field.
void type(QLineEdit *field, const QString &text)
{
    QVERIFY(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
    // Lets any queued work started by the keystrokes run before the caller checks the result.
    QCoreApplication::processEvents();
}

// Whether a field shows all of its text: from its first character to its last the cursor moves
// by the text's width, with no scrolling on the way. (The field scrolls its text when it paints.)
bool showsWholeText(QLineEdit *field)
{
    // Presses one key, repaints so the field's scroll position is brought up to date, and returns
    // the cursor's horizontal centre in widget coordinates.
    const auto cursorAt = [field](Qt::Key key) {
        QTest::keyClick(field, key);
        field->repaint();
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    field->setFocus();
    const int first = cursorAt(Qt::Key_Home);
    const int last = cursorAt(Qt::Key_End);
    const int width = field->fontMetrics().horizontalAdvance(field->text());
    // One pixel of difference is allowed. A larger gap means the text scrolled, and the measured
    // sizes are logged.
    if (qAbs(last - first - width) <= 1)
        return true;
    qWarning() << field->text() << "shows" << last - first << "of" << width << "px in a field" << field->width();
    return false;
}

// Clicks the button's centre with a mouse event, so the handlers tied to the click run, then lets
// queued work finish.
void click(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
}

// setCurrentIndex alone does not emit activated, which Qt sends only for user choices. It is
// emitted here by hand so that handlers listening to activated run.
void choose(QComboBox *combo, int index)
{
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    QCoreApplication::processEvents();
}

// Deletes every shown toast now by delivering the deferred deletes at once, so lastToast() stays
// empty until a new toast appears.
void closeToasts()
{
    for (InfoToast *toast : InfoToast::shownToasts())
        toast->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the title of the most recent shown toast, or an empty string when none is shown.
QString lastToast()
{
    const QList<InfoToast *> toasts = InfoToast::shownToasts();
    return toasts.isEmpty() ? QString() : toasts.last()->title();
}

// Finds a child of the dialog by object name, or null. type, click and choose fail the test on a
// null widget.
template <typename T> T *child(DialogFrame *dialog, const char *name)
{
    return dialog->findChild<T *>(QString::fromLatin1(name));
}

// The four time fields of each row, as shown.
QStringList timeFields(DialogFrame *dialog)
{
    // Only visible rows count. Each visible row contributes its fields powerTime0 to powerTime3,
    // in order.
    QStringList shown;
    for (QWidget *row : dialog->findChildren<QWidget *>(QStringLiteral("powerTimeRow"))) {
        if (!row->isVisible())
            continue;
        for (int part = 0; part < 4; ++part)
            shown << row->findChild<QLineEdit *>(QStringLiteral("powerTime%1").arg(part))->text();
    }
    return shown;
}

QList<QToolButton *> rowIcons(DialogFrame *dialog, const QString &name)
{
    return dialog->findChildren<QToolButton *>(name);
}

// The row index counts only visible rows. An index out of range gives null, which type() then
// fails on.
QLineEdit *timeField(DialogFrame *dialog, int row, int part)
{
    QList<QWidget *> rows;
    for (QWidget *r : dialog->findChildren<QWidget *>(QStringLiteral("powerTimeRow")))
        if (r->isVisible())
            rows << r;
    return row < rows.size() ? rows.at(row)->findChild<QLineEdit *>(QStringLiteral("powerTime%1").arg(part)) : nullptr;
}

} // namespace

// Joins the console fixture with the grid driver for the power page. Every path it builds ends in
// siteId, 101.
class PowerFixture : public ConsoleFixture, public GridDriver<PowerFixture>
{
public:
    static constexpr int siteId = 101;

    PowerFixture() { storeToken(); }

    // The page from the left menu with its four loads answered and page 1 laid out.
    PowerSupplyPage *open()
    {
        // Opens the page from the left menu, then waits until five things hold: the state's page
        // counter is past 1, plants and box aggregation have arrived, a chart has loaded (chartKey
        // above 0), and the grid has a scroll range. Returns null if any of these times out.
        if (!ConsoleFixture::openPage<PowerSupplyPage>(QStringLiteral("leftMenu_powersupply")))
            return nullptr;
        if (!waitFor([this] {
                return state() && state()->page() > 1 && !state()->plantList.isEmpty() && state()->boxAggregation &&
                       state()->chartKey > 0 && page()->grid() && page()->grid()->verticalBar()->maximum() > 0;
            }))
            return nullptr;
        return page();
    }
    // Both look the page up again from the console content on each call, so they return null once
    // no power page is shown.
    static PowerSupplyPage *page() { return content<PowerSupplyPage>(); }
    static PowerSupplyPageState *state() { return page() ? page()->state() : nullptr; }

    // Appends the site to a path, so path("power/adjust/task") gives power/adjust/task/101.
    QString path(const char *p) const { return QStringLiteral("%1/%2").arg(QString::fromLatin1(p)).arg(siteId); }
    // Returns the request bodies sent to the given tab's list path for this site, in the order
    // they were sent.
    QStringList listBodies(int tab) { return bodies(path(PowerSupplyPageState::listPath(tab).path)); }
    sim::PowerData &power() { return server().data().power(); }

    // Picks a tab and waits for its first page.
    bool showTab(int tab)
    {
        // Counts the tab's list bodies before the click, so waiting for exactly one more proves
        // the click sent a single list request. The segment buttons are named by tab number.
        const int before = int(listBodies(tab).size());
        click(page()->tabs()->segmentButton(QString::number(tab)));
        return waitFor([&] {
            return listBodies(tab).size() == before + 1 && !state()->isLoading() && page()->grid() &&
                   page()->grid()->columnCount() > 0;
        });
    }
    // Waits for the task write to be answered and its toast shown.
    bool written(const QString &apiPath, int count = 1)
    {
        // Any shown toast satisfies this wait, so callers close older toasts first when one could
        // still be on screen.
        return waitFor([&] { return requestCount(apiPath) == count && !lastToast().isEmpty(); });
    }
};

class TestPowerPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // DialogHelper's fields are static members, so dialog state would carry over from one test
    // function to the next without this reset. Toasts are closed for the same reason.
    void cleanup()
    {
        closeToasts();
        DialogHelper::resetState();
    }

    void opening();
    void paging();
    void staleTabReplyDropped();
    void chartOrNoData();
    void newLoadAdjustment_data();
    void newLoadAdjustment();
    void loadAdjustmentChecks();
    void editLoadAdjustment();
    void newRestriction();
    void editRestriction();
    void deleteAsksFirst();
    void slowPickTaskReachesThePickedSite();
    void textsStayInTheirCells_data();
    void textsStayInTheirCells();
};

void TestPowerPage::opening()
{
    PowerFixture f;
    PowerSupplyPage *page = f.open();
    QVERIFY(page);
    // Opening sends exactly four requests: page 1 of tab 0 at 50 rows a page, the minute chart
    // with no query string, box/anggregation, and the plant list.
    QCOMPARE(f.listBodies(0), QStringList{R"({"page":1,"page_size":50})"});
    QCOMPARE(f.requestCount(f.path("power/chart/minute")), 1);
    QCOMPARE(f.requestCount(f.path("box/anggregation")), 1);
    QCOMPARE(f.requestCount(f.path("power/plant/simple")), 1);
    QCOMPARE(f.server().requests().size(), 4);
    QCOMPARE(f.server().requestsTo(f.path("power/chart/minute")).first().query, QString());
    // Tab 0's four columns with no selection box, then the segment and button texts in Chinese.
    QCOMPARE(PowerFixture::columnIds(), (QStringList{"xuhao", "yongdiangognhao", "zongyongdianlang", "shijian"}));
    QCOMPARE(f.state()->gridSettings.selectionSettings.showSelectBox, false);
    QCOMPARE(f.state()->plantList.size(), 3);
    QCOMPARE(page->tabs()->segmentButton(QStringLiteral("3"))->text(), QStringLiteral("  调整任务  "));
    QCOMPARE(page->loadButton()->text(), QStringLiteral("负荷调整"));
    QCOMPARE(page->restrictButton()->text(), QStringLiteral("限电调控"));
}

void TestPowerPage::paging()
{
    PowerFixture f;
    QVERIFY(f.open());
    // The first page holds the full page size of 50 rows.
    QCOMPARE(f.state()->rowList()->size(), 50);

    // A full page pages on; the second is appended and the rows numbered across both.
    PowerFixture::scrollToEnd();
    // The second page brings the total to 72. The last row's index of 72 shows that numbering
    // continues from the first page instead of restarting.
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 72 && !f.state()->isLoading(); }));
    QCOMPARE(f.listBodies(0).last(), QStringLiteral(R"({"page":2,"page_size":50})"));
    QCOMPARE(f.state()->rowList()->last()->index, 72);

    // A failed page shows nothing and lets the next scroll end ask again.
    f.server().failNext(QStringLiteral("power/site/list/page/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    // Only the next list request fails. The third body asks for page 3, no toast appears and the
    // 72 rows stay. The following scroll asks for page 3 again, so the failure did not advance the
    // page.
    PowerFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.listBodies(0).size() == 3 && !f.state()->isLoading(); }));
    QVERIFY(InfoToast::shownToasts().isEmpty());
    QCOMPARE(f.state()->rowList()->size(), 72);
    PowerFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.listBodies(0).size() == 4 && !f.state()->isLoading(); }));
    QCOMPARE(f.listBodies(0).mid(2), (QStringList{R"({"page":3,"page_size":50})", R"({"page":3,"page_size":50})"}));

    // A short page does not page on.
    f.power().adjustRecords(PowerFixture::siteId).resize(49);
    // The adjustment records are cut to 49, fewer than the page size of 50. Tab 2's first page
    // therefore ends the list, and a later scroll sends no request, even after a short wait.
    QVERIFY(f.showTab(2));
    QCOMPARE(f.listBodies(2), QStringList{R"({"page":1,"page_size":50})"});
    QCOMPARE(PowerFixture::columnIds(),
             (QStringList{"xuhao", "tiaozhengshijian", "tiaozhengxiangqing", "tiaozhengren"}));
    QCOMPARE(f.state()->rowList()->size(), 49);
    PowerFixture::scrollToEnd();
    QTest::qWait(100);
    QCOMPARE(f.listBodies(2).size(), 1);
}

void TestPowerPage::staleTabReplyDropped()
{
    PowerFixture f;
    QVERIFY(f.open());
    // Page 2 of the usage tab is slow; the task tab is picked meanwhile.
    f.server().failNext(QStringLiteral("power/site/list/page/.*"), 1, sim::Failure::delay(500));
    // The next list reply is held back 500 ms, so page 2 of tab 0 is still outstanding when tab 3
    // is clicked.
    PowerFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.listBodies(0).size() == 2; }));
    click(PowerFixture::page()->tabs()->segmentButton(QStringLiteral("3")));
    // The list area empties at once.
    QVERIFY(!PowerFixture::page()->grid());
    // pendingDelayed() reaching 0 means the held reply has been delivered, so the checks below see
    // what the page did with it.
    QVERIFY(waitFor([&] { return f.listBodies(3).size() == 1 && f.server().pendingDelayed() == 0; }));
    QVERIFY(waitFor([&] { return !f.state()->isLoading() && PowerFixture::page()->grid(); }));
    QTest::qWait(50);
    // Only the task tab's rows, page 1 of it.
    QCOMPARE(f.state()->rowList()->size(), 50);
    // 50 rows, each with a kind, show that tab 3's page 1 was not mixed with the stale page of tab
    // 0. page() reads 2 after one page taken.
    for (const MinerListPageItemsPtr &row : *f.state()->rowList())
        QVERIFY(!row->kind.isEmpty());
    QCOMPARE(f.state()->page(), 2);
    QCOMPARE(PowerFixture::columnIds(),
             (QStringList{"xuhao", "renwumingcheng", "zhixingceluv", "tianjiashijian", "tianjiaren", "caozuo"}));
}

void TestPowerPage::chartOrNoData()
{
    PowerFixture f;
    PowerSupplyPage *page = f.open();
    QVERIFY(page);
    // A day of minute points, numbers and number texts alike, reach the chart in one piece.
    QVERIFY(page->chart());
    // The chart is built after its data arrives, so the test waits before counting. 1440 is one
    // point per minute of a day, for each series.
    QVERIFY(waitFor([&] { return page->chart()->state()->isBuilt(); }));
    QCOMPARE(page->chart()->state()->localPoints.size(), 1440);
    QCOMPARE(page->chart()->state()->pricePoints.size(), 1440);
    QVERIFY(!page->noDataPicture()->isVisible());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("powerUnitText"))->text(), QStringLiteral("MW"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("powerPriceUnitText"))->text(), QStringLiteral("USD/kWh"));

    // One empty series: the no-data picture, after the five-minute button asked again.
    f.power().emptySeries(QStringLiteral("outside"));
    // chartKey rises by one per chart load, so waiting for key + 1 waits for the reload that the
    // five-minute button starts. With one series empty, that reload drops the chart and shows the
    // no-data picture with its pixmap.
    const quint64 key = f.state()->chartKey;
    auto *fiveMinutes = page->findChild<PillButton *>(QStringLiteral("powerFiveMinutes"));
    QCOMPARE(fiveMinutes->text(), QStringLiteral("5分钟"));
    click(fiveMinutes);
    QVERIFY(waitFor([&] { return f.state()->chartKey == key + 1; }));
    QCOMPARE(f.requestCount(f.path("power/chart/minute")), 2);
    QVERIFY(!page->chart());
    QVERIFY(page->noDataPicture()->isVisible());
    QVERIFY(!page->noDataPicture()->pixmap().isNull());

    // On another site the chart request fails: said in the chart's place, not the empty picture.
    auto *notice = page->findChild<QWidget *>(QStringLiteral("powerChartPanel"))
                       ->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    // The failure notice sits in the chart panel and stays hidden while loads succeed.
    QVERIFY(notice && !notice->isVisible());
    // Only site 102's next chart request fails. Storing 102 as the selected site and firing
    // ChangePoolEven for powersupply makes the page load again for that site.
    f.server().failNext(QStringLiteral("power/chart/minute/102"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    SiteListSimpleEntity other;
    other.id = RecordId(102);
    SelectedSite::store(other);
    eventBus().fire(ChangePoolEven{QStringLiteral("powersupply")});
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    // The notice shows the back end's message after the load-failure prefix, and the no-data
    // picture stays hidden, so a failed load is not reported as empty data.
    QCOMPARE(notice->text(), QStringLiteral("加载失败：忙"));
    QVERIFY(!page->noDataPicture()->isVisible());
    // Asked again, the series comes (an empty one here): the notice goes.
    const quint64 failedKey = f.state()->chartKey;
    // The next chart load for site 102 succeeds with an empty series. That hides the notice and
    // brings the picture back.
    click(fiveMinutes);
    QVERIFY(waitFor([&] { return f.state()->chartKey == failedKey + 1; }));
    QVERIFY(!notice->isVisible());
    QVERIFY(page->noDataPicture()->isVisible());
}

void TestPowerPage::newLoadAdjustment_data()
{
    // percent picks the percentage way, times holds the four parts of one time row, body is the
    // exact JSON expected in the write, and toast is the title shown afterwards.
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("times"); // four parts per row; none: no schedule
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("toast");

    // 08:00 to 12:00 goes out as seconds from midnight, 28800 to 43200. A percentage task sends no
    // target_power and no unit.
    QTest::newRow("percentage on a schedule")
        << true << "80" << QStringList{"08", "00", "12", "00"}
        << R"({"timer_task":{"target_power_percent":80,"times":[{"start":28800,"end":43200}]}})"
        << "调整负荷成功!";
    // Without the schedule, no times key is sent. The absolute way sends target_power with MW.
    QTest::newRow("absolute power, no schedule")
        << false << "2.5" << QStringList() << R"({"timer_task":{"target_power":2.5,"target_power_unit":"MW"}})"
        << "调整负荷成功!";
    // 24:00 and 1:30 become 86400 and 5400, an end before its start. The dialog still writes them,
    // and the back end's refusal becomes the toast. The typed 30 goes out as 30.0.
    QTest::newRow("refused hour") << false << "30" << QStringList{"24", "00", "1", "30"}
                                  << R"({"timer_task":{"target_power":30.0,"target_power_unit":"MW",)"
                                     R"("times":[{"start":86400,"end":5400}]}})"
                                  << "执行时间无效";
}

void TestPowerPage::newLoadAdjustment()
{
    QFETCH(bool, percent);
    QFETCH(QString, value);
    QFETCH(QStringList, times);
    QFETCH(QString, body);
    QFETCH(QString, toast);

    PowerFixture f;
    QVERIFY(f.open());
    const size_t before = f.power().tasks(PowerFixture::siteId).size();
    click(PowerFixture::page()->loadButton());
    DialogFrame *dialog = openDialog(QStringLiteral("powerAdjustDialog"));
    QVERIFY(dialog);
    // With one time row the height is 255 + 45 = 300, the same formula the later tests use for two
    // and three rows.
    QCOMPARE(dialog->height(), 300);
    // The current-load label shows the box aggregation's total power through AppString::realText.
    QCOMPARE(child<QLabel>(dialog, "powerCurrentLoad")->text(),
             AppString::realText(f.state()->boxAggregation->total_power));
    // A new dialog starts with one empty time row.
    QCOMPARE(timeFields(dialog), (QStringList{"", "", "", ""}));
    if (percent)
        click(child<DialogRadio>(dialog, "powerPercentRadio"));
    type(child<QLineEdit>(dialog, percent ? "percentField" : "powerField"), value);
    if (!times.isEmpty()) {
        click(child<QCheckBox>(dialog, "powerScheduleCheck"));
        for (int part = 0; part < 4; ++part)
            type(timeField(dialog, 0, part), times.at(part));
    }
    // A new task is written to power/adjust/task/101 with no task id. The edit tests add the id.
    click(dialog->okButton());

    const QString taskPath = f.path("power/adjust/task");
    QVERIFY(f.written(taskPath));
    QCOMPARE(f.bodies(taskPath), QStringList{body});
    QCOMPARE(lastToast(), toast);
    // The dialog closes whether the write is accepted or refused.
    QVERIFY(!openDialog(QStringLiteral("powerAdjustDialog")));
    // On success, the toast's display duration is 1500 and tab 0 reloads from page 1 as its second
    // body. The server's site data also gains one task.
    if (toast == QStringLiteral("调整负荷成功!")) {
        QCOMPARE(InfoToast::shownToasts().last()->displayDuration(), 1500);
        // The current tab again from page 1.
        QVERIFY(waitFor([&] { return f.listBodies(0).size() == 2 && !f.state()->isLoading(); }));
        QCOMPARE(f.listBodies(0).last(), QStringLiteral(R"({"page":1,"page_size":50})"));
        QCOMPARE(f.power().tasks(PowerFixture::siteId).size(), before + 1);
    } else {
        // A refusal shows an error toast, sends no list request even after a wait, and adds no
        // task.
        QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
        QTest::qWait(50);
        QCOMPARE(f.listBodies(0).size(), 1);
        QCOMPARE(f.power().tasks(PowerFixture::siteId).size(), before);
    }
}

void TestPowerPage::loadAdjustmentChecks()
{
    PowerFixture f;
    QVERIFY(f.open());
    click(PowerFixture::page()->loadButton());
    DialogFrame *dialog = openDialog(QStringLiteral("powerAdjustDialog"));
    QVERIFY(dialog);
    // Closes older toasts and presses OK. It holds only if the expected toast is the newest and
    // the same dialog is still open, so every refusal must keep the dialog.
    const auto okSays = [&](const QString &text) {
        closeToasts();
        click(dialog->okButton());
        return lastToast() == text && openDialog(QStringLiteral("powerAdjustDialog")) == dialog;
    };
    // Nothing typed; then a percentage above 100 under the percentage line; then the chosen way
    // empty while the other is filled; then a time part that is no whole number.
    QVERIFY(okSays(QStringLiteral("未选择")));
    // With the percentage way chosen, 101 fits the field without scrolling and is refused as above
    // 100.
    click(child<DialogRadio>(dialog, "powerPercentRadio"));
    type(child<QLineEdit>(dialog, "percentField"), QStringLiteral("101"));
    QVERIFY(showsWholeText(child<QLineEdit>(dialog, "percentField")));
    TestPictures::look(dialog, QStringLiteral("power_adjust_101"));
    QVERIFY(okSays(QStringLiteral("百分比不能大于100")));
    // At 100 the percentage is accepted. The box beside it shows the selected site's
    // contract_power with two decimals, which is 100 percent of it.
    type(child<QLineEdit>(dialog, "percentField"), QStringLiteral("100"));
    // The power that the percentage stands for follows the contracted load.
    const double contract = f.state()->selectedSite->contract_power;
    QCOMPARE(child<QLabel>(dialog, "percentPowerBox")->text(), QString::number(contract, 'f', 2));
    // The percentage way stays chosen while only the power field is filled, so OK refuses again.
    type(child<QLineEdit>(dialog, "percentField"), QString());
    type(child<QLineEdit>(dialog, "powerField"), QStringLiteral("150"));
    QVERIFY(okSays(QStringLiteral("未选择")));
    click(child<DialogRadio>(dialog, "powerAbsoluteRadio"));
    click(child<QCheckBox>(dialog, "powerScheduleCheck"));
    // An hour part of 8. is kept in the row's start_time as typed, 8.:00. OK refuses it as not a
    // whole number.
    type(timeField(dialog, 0, 0), QStringLiteral("8."));
    QCOMPARE(DialogHelper::listPowerTime.first().value(QStringLiteral("start_time")), QStringLiteral("8.:00"));
    QVERIFY(okSays(QStringLiteral("请输入数值")));
    // An emptied time part is refused on the spot and the row keeps its value.
    closeToasts();
    // Emptying the part shows the toast at once, without OK, and start_time still holds 8.:00.
    type(timeField(dialog, 0, 0), QString());
    QCOMPARE(lastToast(), QStringLiteral("请输入数值"));
    QCOMPARE(DialogHelper::listPowerTime.first().value(QStringLiteral("start_time")), QStringLiteral("8.:00"));

    // Rows: up to three, the add icon on the last, delete icons from two rows on; the height follows.
    QVERIFY(rowIcons(dialog, QStringLiteral("powerTimeDelete")).isEmpty());
    // One row has no delete icon. Two clicks on add make three rows of four parts, and the height
    // grows to 255 + 3 × 45 = 390.
    click(rowIcons(dialog, QStringLiteral("powerTimeAdd")).value(0));
    click(rowIcons(dialog, QStringLiteral("powerTimeAdd")).value(0));
    QCOMPARE(timeFields(dialog).size(), 12);
    QCOMPARE(dialog->height(), 255 + 3 * 45);
    QCOMPARE(rowIcons(dialog, QStringLiteral("powerTimeDelete")).size(), 3);
    // The add icon stays on the last row and adds nothing more.
    QCOMPARE(rowIcons(dialog, QStringLiteral("powerTimeAdd")).size(), 1);
    // A further add changes nothing, because three rows is the most.
    click(rowIcons(dialog, QStringLiteral("powerTimeAdd")).value(0));
    QCOMPARE(DialogHelper::listPowerTime.size(), 3);
    // A row deleted: the others keep what they hold.
    click(rowIcons(dialog, QStringLiteral("powerTimeDelete")).value(0));
    // Deleting the first row removes the 8.:00 row. The new first row holds 00:00, and the height
    // drops to 255 + 2 × 45 = 345.
    QCOMPARE(DialogHelper::listPowerTime.size(), 2);
    QCOMPARE(dialog->height(), 255 + 2 * 45);
    QCOMPARE(DialogHelper::listPowerTime.first().value(QStringLiteral("start_time")), QStringLiteral("00:00"));

    // Cancel sends nothing and leaves the fields in their reset form.
    click(dialog->cancelButton());
    // Cancel sends nothing and resets the static fields: both texts empty, no schedule, a single
    // empty time row, and selectIndex 0.
    QVERIFY(!openDialog(QStringLiteral("powerAdjustDialog")));
    QCOMPARE(f.requestCount(f.path("power/adjust/task")), 0);
    QVERIFY(DialogHelper::powerText.isEmpty() && DialogHelper::percentText.isEmpty() && !DialogHelper::isTime);
    QCOMPARE(DialogHelper::listPowerTime, QList<PowerDialogState::TimeRow>{PowerDialogState::emptyTimeRow()});
    QCOMPARE(DialogHelper::selectIndex, 0);
}

void TestPowerPage::editLoadAdjustment()
{
    PowerFixture f;
    QVERIFY(f.open());
    QVERIFY(f.showTab(3));
    // Row 5 adjusts to 42.5 MW on two windows.
    const MinerListPageItems row = *f.state()->rowList()->at(4);
    // The row is copied before the edit because the list reloads after the write, and its id is
    // still needed for the path.
    QCOMPARE(f.page()->grid()->cellContent(4, PowerFixture::column(QStringLiteral("renwumingcheng"))).text,
             QStringLiteral("【负荷调整】调整至42.5"));
    // Action 0 of a task row opens its edit dialog. The dialog is waited for, since it may not be
    // open when the click returns.
    PowerFixture::clickAction(4, 0);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("powerAdjustDialog"))); }));
    // The dialog is filled from the row: the absolute way, 42.5, the schedule on, windows
    // 08:00–12:00 and 18:30–22:00, and a height of 255 + 2 × 45.
    QVERIFY(child<DialogRadio>(dialog, "powerAbsoluteRadio")->isMarked());
    QCOMPARE(child<QLineEdit>(dialog, "powerField")->text(), QStringLiteral("42.5"));
    QVERIFY(child<QCheckBox>(dialog, "powerScheduleCheck")->isChecked());
    QCOMPARE(timeFields(dialog), (QStringList{"08", "00", "12", "00", "18", "30", "22", "00"}));
    QCOMPARE(dialog->height(), 255 + 2 * 45);
    // Setting the second row's start minutes to 45 makes it 18:45, sent as 67500 seconds. Its end,
    // 22:00, is 79200.
    type(timeField(dialog, 1, 1), QStringLiteral("45"));
    // The toast awaited is the write's own.
    closeToasts();
    click(dialog->okButton());

    // An edit goes to the task's own path with PUT and sends the whole timer task, with the power
    // unchanged.
    const QString taskPath = QStringLiteral("power/adjust/task/101/%1").arg(row.id.number().value());
    QVERIFY(f.written(taskPath));
    QCOMPARE(f.server().requestsTo(taskPath).first().method, QByteArray("PUT"));
    QCOMPARE(f.bodies(taskPath), QStringList{R"({"timer_task":{"target_power":42.5,"target_power_unit":"MW",)"
                                             R"("times":[{"start":28800,"end":43200},{"start":67500,"end":79200}]}})"});
    QCOMPARE(lastToast(), QStringLiteral("调整负荷成功!"));
    // A successful edit reloads tab 3 as its second list body.
    QVERIFY(waitFor([&] { return f.listBodies(3).size() == 2 && !f.state()->isLoading(); }));

    // A time task without its timed part opens like a new one.
    closeToasts();
    // Row 7 is a time task without its timed part. Its dialog shows an empty power, no schedule
    // and one empty time row, and the close button shuts it.
    PowerFixture::clickAction(6, 0);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("powerAdjustDialog"))); }));
    QCOMPARE(child<QLineEdit>(dialog, "powerField")->text(), QString());
    QVERIFY(!child<QCheckBox>(dialog, "powerScheduleCheck")->isChecked());
    QCOMPARE(timeFields(dialog), (QStringList{"", "", "", ""}));
    click(dialog->closeButton());
    QVERIFY(!openDialog(QStringLiteral("powerAdjustDialog")));
}

void TestPowerPage::newRestriction()
{
    PowerFixture f;
    QVERIFY(f.open());
    click(PowerFixture::page()->restrictButton());
    DialogFrame *dialog = openDialog(QStringLiteral("xianDianDialog"));
    QVERIFY(dialog);
    // The restriction dialog opens at 438 by 352, with three price sources and none chosen.
    QCOMPARE(dialog->size(), QSize(438, 352));
    auto *source = child<QComboBox>(dialog, "priceSourceCombo");
    QCOMPARE(source->count(), 3);
    QCOMPARE(source->currentIndex(), -1);

    // Each of the seven values missing gives the same answer.
    const auto okSays = [&](const QString &text) {
        closeToasts();
        click(dialog->okButton());
        return lastToast() == text && openDialog(QStringLiteral("xianDianDialog")) == dialog;
    };
    // The same toast answers when nothing is filled and again when only the restore work mode is
    // left unchosen.
    QVERIFY(okSays(QStringLiteral("未选择")));
    // Per the body checked below, source index 1 is sent as power_id 2, reduce work mode index 2
    // as target_workmod 3, and restore index 0 as 0.
    choose(source, 1);
    type(child<QLineEdit>(dialog, "reducePriceField"), QStringLiteral("0.07"));
    type(child<QLineEdit>(dialog, "reduceCountField"), QStringLiteral("3"));
    choose(child<QComboBox>(dialog, "reduceWorkmodCombo"), 2);
    type(child<QLineEdit>(dialog, "restorePriceField"), QStringLiteral("0.04"));
    type(child<QLineEdit>(dialog, "restoreCountField"), QStringLiteral("2"));
    QVERIFY(okSays(QStringLiteral("未选择")));
    choose(child<QComboBox>(dialog, "restoreWorkmodCombo"), 0);
    // A count is a whole number.
    type(child<QLineEdit>(dialog, "restoreCountField"), QStringLiteral("2.5"));
    // A count of 2.5 is refused as not a whole number.
    QVERIFY(okSays(QStringLiteral("请输入数值")));
    // An emptied field is refused on the spot and keeps its last number.
    type(child<QLineEdit>(dialog, "restoreCountField"), QString());
    // Emptying the count shows the toast at once and leaves DialogHelper::restoreCountText at 2.5.
    QCOMPARE(DialogHelper::restoreCountText, QStringLiteral("2.5"));
    type(child<QLineEdit>(dialog, "restoreCountField"), QStringLiteral("2"));
    // The toast awaited is the write's own.
    closeToasts();
    click(dialog->okButton());

    const QString taskPath = f.path("power/adjust/task");
    QVERIFY(f.written(taskPath));
    // Both rules go into one condition_task list with the same power_id: GT with the reduce price
    // and count, LTE with the restore ones.
    QCOMPARE(
        f.bodies(taskPath),
        QStringList{R"({"condition_task":[{"power_id":2,"compare":"GT","threshold_value":0.07,"threshold_count":3,)"
                    R"("target_workmod":3},{"power_id":2,"compare":"LTE","threshold_value":0.04,)"
                    R"("threshold_count":2,"target_workmod":0}]})"});
    QCOMPARE(lastToast(), QStringLiteral("调整限电成功!"));
    QVERIFY(!openDialog(QStringLiteral("xianDianDialog")));
    // After the write, the dialog's static fields are reset.
    QVERIFY(!DialogHelper::selectCustomer && DialogHelper::reducePriceText.isEmpty());
}

void TestPowerPage::editRestriction()
{
    PowerFixture f;
    QVERIFY(f.open());
    QVERIFY(f.showTab(3));
    // Row 8 holds both rules on plant 1; the load adjustment's fields hold something beforehand.
    DialogHelper::powerText = QStringLiteral("7");
    // These load-adjustment fields are set beforehand so that the reset on closing the restriction
    // dialog can be seen.
    DialogHelper::isTime = true;
    const MinerListPageItems row = *f.state()->rowList()->at(7);
    PowerFixture::clickAction(7, 0);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("xianDianDialog"))); }));
    // The edit dialog is filled from row 8: the plant's name, both prices, the count and the work
    // mode names.
    QCOMPARE(child<QComboBox>(dialog, "priceSourceCombo")->currentText(), QStringLiteral("Ordos Thermal No.2"));
    QCOMPARE(child<QLineEdit>(dialog, "reducePriceField")->text(), QStringLiteral("0.065"));
    QCOMPARE(child<QLineEdit>(dialog, "reduceCountField")->text(), QStringLiteral("3"));
    QCOMPARE(child<QComboBox>(dialog, "reduceWorkmodCombo")->currentText(), QStringLiteral("低功耗"));
    QCOMPARE(child<QLineEdit>(dialog, "restorePriceField")->text(), QStringLiteral("0.045"));
    QCOMPARE(child<QComboBox>(dialog, "restoreWorkmodCombo")->currentText(), QStringLiteral("正常"));
    // Only the reduce price changes. 50 goes out as 50.0, and every other value is sent as loaded.
    type(child<QLineEdit>(dialog, "reducePriceField"), QStringLiteral("50"));
    click(dialog->okButton());

    const QString taskPath = QStringLiteral("power/adjust/task/101/%1").arg(row.id.number().value());
    QVERIFY(f.written(taskPath));
    QCOMPARE(
        f.bodies(taskPath),
        QStringList{R"({"condition_task":[{"power_id":1,"compare":"GT","threshold_value":50.0,"threshold_count":3,)"
                    R"("target_workmod":3},{"power_id":1,"compare":"LTE","threshold_value":0.045,)"
                    R"("threshold_count":2,"target_workmod":0}]})"});
    // Closing this dialog resets the load adjustment's fields too.
    QVERIFY(DialogHelper::powerText.isEmpty() && !DialogHelper::isTime);
    QVERIFY(waitFor([&] { return f.listBodies(3).size() == 2 && !f.state()->isLoading(); }));

    // A rule with an unknown work mode shows the placeholder; a rule without threshold an empty price.
    closeToasts();
    // Row 6 has an unknown restore work mode, which stays unchosen, so OK refuses it. Row 4 has a
    // rule without a threshold, so its price field is empty. Both dialogs are cancelled.
    PowerFixture::clickAction(5, 0);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("xianDianDialog"))); }));
    QCOMPARE(child<QComboBox>(dialog, "restoreWorkmodCombo")->currentIndex(), -1);
    click(dialog->okButton());
    QCOMPARE(lastToast(), QStringLiteral("未选择"));
    click(dialog->cancelButton());
    PowerFixture::clickAction(3, 0);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("xianDianDialog"))); }));
    QCOMPARE(child<QLineEdit>(dialog, "reducePriceField")->text(), QString());
    click(dialog->cancelButton());
    // Row 8's path still shows only its one write.
    QCOMPARE(f.requestCount(taskPath), 1);
}

void TestPowerPage::deleteAsksFirst()
{
    PowerFixture f;
    QVERIFY(f.open());
    QVERIFY(f.showTab(3));
    const MinerListPageItems row = *f.state()->rowList()->at(0);
    // The id is kept for the delete path before the list reloads.
    const QString deletePath = QStringLiteral("power/adjust/task/101/%1").arg(row.id.number().value());

    // Action 1 stores the row id in actionRowId and opens a confirmation that names the task by
    // its shown text.
    PowerFixture::clickAction(0, 1);
    QCOMPARE(f.state()->actionRowId, row.id);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"))->accessibleName(),
             QStringLiteral("确定要删除“【负荷调整】调整至35”吗?"));
    // Cancel sends no DELETE, even after a short wait.
    click(dialog->cancelButton());
    QTest::qWait(50);
    QCOMPARE(f.requestCount(deletePath), 0);

    PowerFixture::clickAction(0, 1);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    // Confirming sends DELETE, shows the success toast and reloads tab 3, after which the first
    // row is a different task.
    click(dialog->okButton());
    QVERIFY(f.written(deletePath));
    QCOMPARE(f.server().requestsTo(deletePath).first().method, QByteArray("DELETE"));
    QCOMPARE(lastToast(), QStringLiteral("删除成功!"));
    QVERIFY(waitFor([&] { return f.listBodies(3).size() == 2 && !f.state()->isLoading(); }));
    QVERIFY(f.state()->rowList()->at(0)->id != row.id);

    // A refusal shows the back end's message and reloads nothing.
    closeToasts();
    // With the server's tasks cleared, the next delete is refused. The toast starts with the back
    // end's message, and no reload follows: the list bodies stay at 2.
    f.power().tasks(PowerFixture::siteId).clear();
    PowerFixture::clickAction(0, 1);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    click(dialog->okButton());
    const QString gonePath =
        QStringLiteral("power/adjust/task/101/%1").arg(f.state()->rowList()->at(0)->id.number().value());
    QVERIFY(f.written(gonePath));
    QVERIFY(lastToast().startsWith(QStringLiteral("任务不存在")));
    QTest::qWait(50);
    QCOMPARE(f.listBodies(3).size(), 2);
}

void TestPowerPage::slowPickTaskReachesThePickedSite()
{
    PowerFixture f;
    QVERIFY(f.open());
    // Settled means nothing is loading, the aggregation and plants are present, and no held
    // replies remain.
    const auto settled = [&] {
        return !f.state()->isLoading() && f.state()->boxAggregation && !f.state()->plantList.isEmpty() &&
               f.server().pendingDelayed() == 0;
    };
    QVERIFY(f.pickSite(1, 1500, settled));
    // The page still holds the site before; its loading state keeps the task buttons out of reach.
    ConsoleFixture::clickWhereShown(PowerFixture::page()->loadButton());
    // While the newly picked site is still loading, a click where the load button is shown opens
    // no dialog.
    QVERIFY(!openDialog(QStringLiteral("powerAdjustDialog")));

    // Once the state reports site 102 and has settled, the dialog works. Its percentage task goes
    // only to site 102, and nothing is written to 101.
    QVERIFY(waitFor([&] { return f.state()->getSiteid() == QStringLiteral("102") && settled(); }));
    click(PowerFixture::page()->loadButton());
    DialogFrame *dialog = openDialog(QStringLiteral("powerAdjustDialog"));
    QVERIFY(dialog);
    click(child<DialogRadio>(dialog, "powerPercentRadio"));
    type(child<QLineEdit>(dialog, "percentField"), QStringLiteral("80"));
    click(dialog->okButton());

    const QString taskPath = QStringLiteral("power/adjust/task/102");
    QVERIFY(f.written(taskPath));
    QCOMPARE(f.bodies(taskPath), QStringList{QStringLiteral(R"({"timer_task":{"target_power_percent":80}})")});
    QCOMPARE(lastToast(), QStringLiteral("调整负荷成功!"));
    QCOMPARE(f.requestCount(QStringLiteral("power/adjust/task/101")), 0);
}

void TestPowerPage::textsStayInTheirCells_data()
{
    // Tabs 2 and 3 in each language, four data rows in all.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("language");

    for (const char *language : {"zh", "en"}) {
        QTest::addRow("records, %s", language) << 2 << QString::fromLatin1(language);
        QTest::addRow("tasks, %s", language) << 3 << QString::fromLatin1(language);
    }
}

void TestPowerPage::textsStayInTheirCells()
{
    QFETCH(int, tab);
    QFETCH(QString, language);

    PowerFixture f;
    // The language is switched before opening, so the page is built in it from the start.
    Localization::instance().switchLanguage(language, false);
    QVERIFY(f.open());
    QVERIFY(f.showTab(tab));
    auto *grid = PowerFixture::page()->grid();
    // The checks below run over a full first page of 50 rows.
    QCOMPARE(f.state()->rowList()->size(), 50);

    // Every line of every text, with the pointer away from the cell or resting on it, stands
    // inside the cell's rules.
    int tallest = 0;
    // Each shown cell with text is checked twice, with the pointer away and resting on it, because
    // the layout takes the hover state.
    for (int row = 0; row < grid->shownRowCount(); ++row) {
        bool wraps = false;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QRect box = TvItemsViewBase::cellBox(grid->cellRect(row, column));
            const TvCellContent content = grid->cellContent(row, column);
            if (content.text.isEmpty())
                continue;
            const QFontMetrics metrics(TvCellPainter::font(content));
            for (const bool hovered : {false, true}) {
                // A text wider than its room takes the lines it wraps into, any other one line.
                const TvCellLayout layout = TvCellPainter::layout(box, content, hovered);
                // A text is wrapped when its natural width exceeds the text rectangle. Its height
                // is then measured by word-wrapping it at that width in a very tall rectangle;
                // otherwise it is one line of the font.
                const bool wrapped = layout.naturalTextWidth > layout.textRect.width();
                const int lines = wrapped ? metrics
                                                .boundingRect(QRect(0, 0, layout.textRect.width(), 100000),
                                                              Qt::TextWordWrap | Qt::AlignHCenter, content.text)
                                                .height()
                                          : metrics.height();
                const QString where =
                    QStringLiteral("row %1, %2: %3").arg(row).arg(grid->columnIdAt(column), content.text);
                // The text's height must fit the cell's box, and the text rectangle must lie
                // inside it. The failure message names the row, the column and the text.
                QVERIFY2(lines <= box.height(), qPrintable(where));
                QVERIFY2(box.contains(layout.textRect), qPrintable(where));
                // A row counts as wrapping if any of its texts needs more than one line in either
                // hover state.
                wraps = wraps || lines > metrics.height();
            }
        }
        // Rows whose texts take one line keep the table's row height; the others grow.
        const int height = grid->cellRect(row, 0).height();
        // Rows with only one-line texts keep the 40 px row height. At least one row must grow past
        // 40, so the wrapping case is actually exercised.
        if (!wraps)
            QCOMPARE(height, 40);
        tallest = std::max(tallest, height);
    }
    QVERIFY(tallest > 40);
}

QTEST_MAIN(TestPowerPage)
#include "tst_power_page.moc"
