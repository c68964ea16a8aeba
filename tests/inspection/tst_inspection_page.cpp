// The daily inspection sheet in the console, opened from the left menu against the simulated back
// end: its requests and their filter, paging, the segments and ticks, and the cells that change
// nothing (result pop-up, time pick) or copy.
#include "console_fixture.h"
#include "grid_driver.h"
#include "info_toast/info_toast.h"
#include "iprange_data.h"
#include "pages/inspection/daily_inspection_page.h"
#include "pages/inspection/daily_inspection_page_state.h"
#include "pages/inspection/daily_inspection_site_card.h"
#include "test_pictures.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/date_time_picker.h"
#include "widgets/segmented_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

using json = nlohmann::ordered_json;

namespace {

// Every request path of these tests ends in this site id through path(), and ranges() reads the
// simulated rows stored under it.
constexpr int siteId = 101;
// Recorded list bodies are compared as exact strings, so the key order and the lack of spaces must
// match what the page sends. Only "page" differs between this body and filteredPage2; the filter
// is the same on every page of a load.
const QString filteredPage1 =
    QStringLiteral(R"({"page":1,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})");
const QString filteredPage2 =
    QStringLiteral(R"({"page":2,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})");

// Returns the title of the most recently shown toast, or an empty string when none is shown. Tests
// wait on it because a toast can appear after the click that causes it.
QString lastToast()
{
    const QList<InfoToast *> toasts = InfoToast::shownToasts();
    return toasts.isEmpty() ? QString() : toasts.last()->title();
}

// Deletes every shown toast and then flushes the deferred deletions at once. Without the flush,
// deleteLater would wait for the event loop, and the next test function could still find these
// toasts.
void closeToasts()
{
    for (InfoToast *toast : InfoToast::shownToasts())
        toast->deleteLater();
    // Runs the DeleteLater events now, for all receivers, so the toasts are gone before this
    // function returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The grid helpers text, column and scrollToEnd are called as statics through this class, which
// GridDriver takes as its parameter.
class InspectionFixture : public ConsoleFixture, public GridDriver<InspectionFixture>
{
public:
    // The token is stored in the constructor, so it is in place before any test opens the frame or
    // a page.
    InspectionFixture() { storeToken(); }

    // The page from the left menu, with its first page of rows in (or answered without rows).
    DailyInspectionPage *open()
    {
        // Returns null instead of failing, so each test checks the result with QVERIFY itself.
        if (!ConsoleFixture::openPage<DailyInspectionPage>(QStringLiteral("leftMenu_dailyinspection")))
            return nullptr;
        // Waits for a state, at least one list request and the end of loading. This also holds
        // when the list request fails, which failedListSaysSoInPlace relies on to get a page
        // without rows.
        if (!waitFor(
                [this] { return state() && requestCount(path("iprange/list/page")) > 0 && !state()->isLoading(); }))
            return nullptr;
        return page();
    }
    // Both look up the current content on every call, so they follow a reopened page. state() is
    // null while no inspection page is shown.
    static DailyInspectionPage *page() { return content<DailyInspectionPage>(); }
    static DailyInspectionPageState *state() { return page() ? page()->state() : nullptr; }

    // A reference into the simulated server's rows for the site. Resizing it before open() sets
    // the total row count the list pages through: 99, 100 or 130 in paging. Without a resize the
    // tests find 130 rows, that is 100 on page 1 and 30 on page 2.
    std::vector<json> &ranges() { return server().data().ipRanges().rows(siteId); }
    // For example, path("iprange/list/page") gives "iprange/list/page/101".
    static QString path(const char *p) { return QStringLiteral("%1/%2").arg(QString::fromLatin1(p)).arg(siteId); }
    // The bodies of every recorded list request, in the order sent. A clearRequests on the server
    // empties this list.
    QStringList listBodies() { return bodies(path("iprange/list/page")); }

    // A click on the cell at the given point (the cell's centre by default).
    static void clickCell(int row, const char *id, std::optional<QPoint> at = std::nullopt)
    {
        auto *grid = page()->grid();
        // cellRect is in viewport coordinates, which is why the click goes to the body's viewport.
        const QRect rect = grid->cellRect(row, column(QString::fromLatin1(id)));
        // Passing a point lets a test click inside a cell but beside its text, as
        // timePickChangesNothing does with cell.left() + 2.
        QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, at.value_or(rect.center()));
    }
};

class TestInspectionPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so the next test's checks that no toast is shown start from
    // nothing.
    void cleanup() { closeToasts(); }

    void opens_data();
    void opens();
    void paging_data();
    void paging();
    void failedPageRecovers();
    void failedListSaysSoInPlace_data();
    void failedListSaysSoInPlace();
    void segmentsAndTicks();
    void siteCardLabelsBreakWhereTheTableSays();
    void resultPopupChangesNothing();
    void timePickChangesNothing_data();
    void timePickChangesNothing();
    void copyIcon();
};

void TestInspectionPage::opens_data()
{
    // The list body and rows must be the same whether the counters request succeeds or fails once.
    QTest::addColumn<bool>("countersFail");
    QTest::newRow("counters answered") << false;
    QTest::newRow("counters failed") << true;
}

// Five side requests and the list; every list request of a load carries the chip label, whether
// or not the counters came back.
void TestInspectionPage::opens()
{
    QFETCH(bool, countersFail);
    InspectionFixture f;
    QVERIFY(f.openFrame());
    // Only one request matching the counters pattern fails; later ones are answered.
    if (countersFail)
        f.server().failNext(QStringLiteral("miner/anggregation/.*"), 1,
                            sim::Failure::serverError(QStringLiteral("忙")));
    DailyInspectionPage *page = f.open();
    QVERIFY(page);
    QCOMPARE(Storage::getString(PrefKeys::appLeftSel), QStringLiteral("ipconfig"));
    // The site children request is waited for because it can arrive after open() has already
    // returned.
    QVERIFY(waitFor([&] { return f.requestCount(f.path("site/list/childs")) == 1; }));
    for (const char *side : {"miner/list/selector", "miner/anggregation", "poolsubaccount/list/all"})
        QCOMPARE(f.requestCount(f.path(side)), 1);
    // The pool fault count is asked for only after a successful counters answer. When the counters
    // fail, the count must stay at 0.
    QVERIFY(waitFor([&] { return f.requestCount(f.path("miner/anggregation/poolfault")) == (countersFail ? 0 : 1); }));
    // Exactly one list request is sent for a load, asking for page 1 with the filter.
    QCOMPARE(f.listBodies(), QStringList{filteredPage1});
    // No side request shows anything.
    QVERIFY(InfoToast::shownToasts().isEmpty());

    auto *grid = page->grid();
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 6); // no check-box column
    // One full page of 100 rows is loaded, and the remaining 30 wait for a scroll to the end.
    QCOMPARE(f.state()->rowList()->size(), 100);
    // Row numbers start at 1, so row 99 shows "100".
    QCOMPARE(InspectionFixture::text(0, "biaohao"), QStringLiteral("1"));
    QCOMPARE(InspectionFixture::text(99, "biaohao"), QStringLiteral("100"));
    QCOMPARE(InspectionFixture::text(5, "checkxiangmu"), QStringLiteral("在线合格率"));
    QCOMPARE(InspectionFixture::text(5, "checkfangfayucankaozhi"), DailyInspectionPageState::checkMethod);
    // The result cell shows the placeholder text; the English run in segmentsAndTicks expects
    // "Please select" here.
    QCOMPARE(InspectionFixture::text(5, "checkjieguo"), QStringLiteral("请选择"));
    QCOMPARE(InspectionFixture::text(5, "shijian"), QStringLiteral("2025-08-13 09:00"));
    QCOMPARE(InspectionFixture::text(5, "xunjianren"), DailyInspectionPageState::inspectorName);

    // Widths from the window at the time the rows came: 60 and shares of the window less 151.
    const int basis = f.window->width() - 151;
    // The number column has a fixed width of 60.
    QCOMPARE(grid->columnWidthAt(InspectionFixture::column(QStringLiteral("biaohao"))), 60.0);
    // Compared as whole numbers because the grid keeps fractional widths. Example: a window 1351
    // wide gives a basis of 1200, so the method column is 360.
    QCOMPARE(int(grid->columnWidthAt(InspectionFixture::column(QStringLiteral("checkfangfayucankaozhi")))),
             int(0.3 * basis));
}

void TestInspectionPage::paging_data()
{
    // held is the total number of rows on the server, expected is the list bodies after one scroll
    // to the end, and rowsAfter is the rows then held.
    QTest::addColumn<int>("held");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("rowsAfter");
    // 99 rows fit on page 1, so reaching the end asks for nothing more.
    QTest::newRow("99 rows ask nothing") << 99 << QStringList{filteredPage1} << 99;
    // 100 rows fill page 1 exactly, so page 2 is asked for and brings no rows.
    QTest::newRow("100 rows ask page 2") << 100 << QStringList{filteredPage1, filteredPage2} << 100;
    QTest::newRow("130 rows: page 2 brings 30") << 130 << QStringList{filteredPage1, filteredPage2} << 130;
}

void TestInspectionPage::paging()
{
    QFETCH(int, held);
    QFETCH(QStringList, expected);
    QFETCH(int, rowsAfter);
    InspectionFixture f;
    f.ranges().resize(size_t(held));
    QVERIFY(f.open());
    // scrollToEnd needs a scroll range; before the rows are laid out the bar's maximum is 0.
    QVERIFY(waitFor([] { return InspectionFixture::page()->grid()->verticalBar()->maximum() > 0; }));
    InspectionFixture::scrollToEnd();
    // The request leaves (and marks the load) at once, or not at all.
    QCOMPARE(f.state()->isLoading(), expected.size() > 1);
    QVERIFY(waitFor([&] { return f.listBodies().size() == expected.size() && !f.state()->isLoading(); }));
    QCOMPARE(f.listBodies(), expected);
    QCOMPARE(f.state()->rowList()->size(), rowsAfter);
    // The last row's index equals the row count, so numbering continues across pages: row 130
    // carries index 130.
    QCOMPARE(f.state()->rowList()->last()->index, rowsAfter);
}

void TestInspectionPage::failedPageRecovers()
{
    InspectionFixture f;
    QVERIFY(f.open());
    QVERIFY(waitFor([] { return InspectionFixture::page()->grid()->verticalBar()->maximum() > 0; }));
    // Only the page 2 request fails; page 1 is already loaded.
    f.server().failNext(QStringLiteral("iprange/list/page/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    InspectionFixture::scrollToEnd();
    // Two bodies are recorded, page 1 and the failed page 2. The 100 rows stay, and a failed later
    // page shows no toast.
    QVERIFY(waitFor([&] { return f.listBodies().size() == 2 && !f.state()->isLoading(); }));
    QCOMPARE(f.state()->rowList()->size(), 100);
    QVERIFY(InfoToast::shownToasts().isEmpty());
    // The next end asks for the same page again and gets it.
    InspectionFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 130; }));
    // The retry asks for page 2 again, not page 3, so the failed request did not advance the page
    // count.
    QCOMPARE(f.listBodies(), (QStringList{filteredPage1, filteredPage2, filteredPage2}));
    QCOMPARE(f.state()->rowList()->last()->index, 130);
}

void TestInspectionPage::failedListSaysSoInPlace_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");
    // The notice text follows the language, and the server's message is appended unchanged in
    // both.
    QTest::newRow("Chinese") << "zh" << QStringLiteral("加载失败：忙");
    QTest::newRow("English") << "en" << QStringLiteral("Failed to load: 忙");
}

// A failed list says so where the check list would stand; the side requests, which nothing on the
// page shows, fail without a word. The next list that comes takes the notice away.
void TestInspectionPage::failedListSaysSoInPlace()
{
    QFETCH(QString, language);
    QFETCH(QString, said);
    InspectionFixture f;
    QVERIFY(f.openFrame());
    // The language is switched before open(), so the page is built in that language.
    Localization::instance().switchLanguage(language, false);
    f.server().failNext(QStringLiteral("iprange/list/page/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    // The side requests fail with a different message. The notice text can then only match said if
    // it comes from the list failure.
    for (const char *side : {"miner/list/selector/.*", "miner/anggregation/.*", "site/list/childs/.*"})
        f.server().failNext(QString::fromLatin1(side), 1, sim::Failure::serverError(QStringLiteral("别处")));
    DailyInspectionPage *page = f.open();
    QVERIFY(page);
    // Also waits for the site children request, which comes late, so its failure has had time to
    // show before the checks.
    QVERIFY(waitFor([&] { return answered() && f.requestCount(f.path("site/list/childs")) == 1; }));
    QList<QLabel *> shown;
    // Only visible labels with this object name are counted, and exactly one of them must show.
    for (QLabel *notice : page->findChildren<QLabel *>(QStringLiteral("loadFailureNotice"))) {
        if (notice->isVisible())
            shown << notice;
    }
    QCOMPARE(shown.size(), 1);
    QLabel *notice = shown.first();
    QCOMPARE(notice->text(), said);
    // While the load has failed there is no grid at all.
    QVERIFY(!page->grid());
    // It takes the check list's room, not a line of its own.
    QVERIFY(notice->height() > 2 * notice->sizeHint().height());
    QVERIFY(InfoToast::shownToasts().isEmpty());

    // The other segment loads the list again: rows, and the notice gone.
    QTest::mouseClick(page->segments()->segmentButton(QStringLiteral("1")), Qt::LeftButton);
    QVERIFY(waitFor([&] { return page->grid() && page->grid()->isVisible() && !f.state()->isLoading(); }));
    QVERIFY(!notice->isVisible());
    QCOMPARE(f.state()->rowList()->size(), 100);
}

// The segments reload only the rows; the ticks outlive segment switches and reloads of the page
// but not the page itself.
void TestInspectionPage::segmentsAndTicks()
{
    InspectionFixture f;
    DailyInspectionPage *page = f.open();
    QVERIFY(page);
    // The segment texts carry two spaces on each side, and the comparison includes them.
    QCOMPARE(page->segments()->segmentButton(QStringLiteral("0"))->text(), QStringLiteral("  日常巡检  "));
    QCOMPARE(page->segments()->segmentButton(QStringLiteral("1"))->text(), QStringLiteral("  月度巡检  "));
    QCheckBox *dwt = page->siteCard()->checkBox(QStringLiteral("dwtCheck"));
    QCheckBox *self = page->siteCard()->checkBox(QStringLiteral("selfOperationCheck"));
    QVERIFY(dwt && self);
    QCOMPARE(dwt->text(), QStringLiteral("DWT(干湿两用冷塔)"));
    QVERIFY(!dwt->isChecked());
    // Clicks near the left edge at mid height instead of the centre of the check box with its long
    // label.
    QTest::mouseClick(dwt, Qt::LeftButton, {}, QPoint(8, dwt->height() / 2));
    QVERIFY(f.state()->dwtChecked);

    InspectionFixture::scrollToEnd();
    // Page 2 is loaded first, so the segment switch has 130 rows to drop.
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 130; }));
    // Cleared so that listBodies afterwards holds only the request made by the switch.
    f.server().clearRequests();
    QTest::mouseClick(page->segments()->segmentButton(QStringLiteral("1")), Qt::LeftButton);
    // The tab index changes synchronously on the click.
    QCOMPARE(f.state()->tabIndex, 1);
    QVERIFY(!page->grid()); // the rows go at once
    QVERIFY(waitFor([&] { return page->grid() && !f.state()->isLoading(); }));
    // The body is the same page 1 request as on opening; the segment does not appear in the body.
    QCOMPARE(f.listBodies(), QStringList{filteredPage1});
    QCOMPARE(f.state()->rowList()->size(), 100);
    // After the reload, numbering starts again at 1.
    QCOMPARE(InspectionFixture::text(0, "biaohao"), QStringLiteral("1"));
    QVERIFY(dwt->isChecked());

    // A language switch reloads the rows under the shared key and keeps segment and ticks.
    f.server().clearRequests();
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    // The key fired is the one stored under appLeftSel when the page opened, and it triggers the
    // reload.
    eventBus().fire(ChangePoolEven{QStringLiteral("ipconfig")});
    QVERIFY(waitFor([&] { return f.listBodies().size() == 1 && page->grid() && !f.state()->isLoading(); }));
    QCOMPARE(f.listBodies(), QStringList{filteredPage1});
    QCOMPARE(page->segments()->selectedKey(), QStringLiteral("1"));
    QCOMPARE(page->segments()->segmentButton(QStringLiteral("1"))->text(), QStringLiteral("  Monthly inspection  "));
    QCOMPARE(dwt->text(), QStringLiteral("DWT(wet dry cooling tower)"));
    QVERIFY(dwt->isChecked() && f.state()->dwtChecked);
    // The box that was never ticked stays unticked through the reload.
    QVERIFY(!self->isChecked());
    QCOMPARE(InspectionFixture::text(0, "checkjieguo"), QStringLiteral("Please select"));
    // The language setting outlives this test function, so it is set back to the one the other
    // tests expect.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);

    // Opened again, the page starts unticked.
    const QPointer<DailyInspectionPage> closed(page);
    // Opening another menu entry replaces the content and deletes this page, which sets the
    // QPointer to null.
    QVERIFY(f.openPage(QStringLiteral("leftMenu_ipconfig")));
    QVERIFY(waitFor([&] { return !closed; }));
    DailyInspectionPage *again = f.open();
    QVERIFY(again);
    // The ticks lived in the old page's state, so the new page starts without them and on segment
    // "0".
    QVERIFY(!again->siteCard()->checkBox(QStringLiteral("dwtCheck"))->isChecked());
    QCOMPARE(again->segments()->selectedKey(), QStringLiteral("0"));
}

void TestInspectionPage::siteCardLabelsBreakWhereTheTableSays()
{
    InspectionFixture f;
    DailyInspectionPage *page = f.open();
    QVERIFY(page);
    // Builds the label name from the row name, for example "totalLoadRow" becomes
    // "totalLoadRowLabel".
    const auto label = [&](const char *row) {
        return page->siteCard()->findChild<QLabel *>(QString::fromLatin1(row) + QStringLiteral("Label"));
    };
    QVERIFY(label("totalLoadRow") && label("containerQuantityRow"));
    // The Chinese texts hold a real line break followed by a two-space indent. The English texts
    // below are a single line.
    QCOMPARE(label("totalLoadRow")->text(), QStringLiteral("总负荷/QK托管\n  负荷(MW):"));
    QCOMPARE(label("containerQuantityRow")->text(), QStringLiteral("集装箱/矿机机\n  型、数量："));
    // Both lines show: the label is as tall as its two lines.
    const int twoLines = 2 * label("totalLoadRow")->fontMetrics().height();
    // contentsRect is checked instead of the label's geometry, so margins cannot make up the
    // second line.
    QVERIFY(label("totalLoadRow")->contentsRect().height() >= twoLines);
    TestPictures::look(page->siteCard(), QStringLiteral("inspection_site_card_zh"));
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    QCOMPARE(label("totalLoadRow")->text(), QStringLiteral("Total load/QK manage load(MW):"));
    QCOMPARE(label("containerQuantityRow")->text(), QStringLiteral("Contain min/mach mod quant："));
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    // A literal backslash in any label would mean an escaped line break is being shown as text.
    for (const QLabel *shown : page->siteCard()->findChildren<QLabel *>())
        QVERIFY2(!shown->text().contains(u'\\'), qPrintable(shown->text()));
}

void TestInspectionPage::resultPopupChangesNothing()
{
    InspectionFixture f;
    QVERIFY(f.open());
    // The load's chained requests (the pool fault count follows the counters) are all answered.
    QVERIFY(waitFor([&] { return f.requestCount(f.path("site/list/childs")) == 1 && answered(); }));
    f.server().clearRequests();
    // The result cell offers no copy icon.
    QVERIFY(!f.page()->grid()->cellContent(2, InspectionFixture::column(QStringLiteral("checkjieguo"))).copyable);

    // Queued before the click so it runs once the menu is up, whether or not the click returns
    // before the menu closes.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("checkResultMenu"));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("未选择"), QStringLiteral("同意"), QStringLiteral("不同意")}));
        // Picks the second entry, then closes the menu. The cell must still show the placeholder
        // afterwards.
        menu->actions().at(1)->trigger();
        menu->close();
    });
    InspectionFixture::clickCell(2, "checkjieguo");
    QVERIFY(waitFor([] { return !QApplication::activePopupWidget(); }));
    // Lets any queued handling of the chosen entry run before the cell is read.
    QCoreApplication::processEvents();
    QCOMPARE(InspectionFixture::text(2, "checkjieguo"), QStringLiteral("请选择"));
    // Choosing an entry sends no request at all.
    QVERIFY(f.server().requests().isEmpty());
}

void TestInspectionPage::timePickChangesNothing_data()
{
    QTest::addColumn<bool>("picked");
    QTest::newRow("picked") << true;
    QTest::newRow("dismissed") << false;
}

// Only the text of a "Time" cell opens the picker; whatever it answers, the cell keeps its text.
void TestInspectionPage::timePickChangesNothing()
{
    QFETCH(bool, picked);
    InspectionFixture f;
    QVERIFY(f.open());
    QVERIFY(waitFor([&] { return f.requestCount(f.path("site/list/childs")) == 1 && ::answered(); }));
    QList<DateTimePickerRequest> asked;
    int answered = 0;
    // Stands in for the picker dialog: it records each request and answers with a fixed date, or
    // with nullopt when dismissed.
    DateTimePicker::setAnswerForTests([&](const DateTimePickerRequest &request) -> std::optional<QDateTime> {
        asked << request;
        ++answered;
        return picked ? std::optional<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(7, 30))) : std::nullopt;
    });
    auto *grid = f.page()->grid();
    const int time = InspectionFixture::column(QStringLiteral("shijian"));
    const QRect cell = grid->cellRect(1, time);
    // The text rectangle starts more than 4 pixels into the cell, so a point at cell.left() + 2
    // lies beside the text but inside the cell.
    const QRect text = TvCellPainter::layout(cell, grid->cellContent(1, time), true).textRect;
    QVERIFY(text.isValid() && text.left() > cell.left() + 4);

    // The hand over the text only.
    QWidget *body = grid->body()->viewport();
    QTest::mouseMove(body, text.center());
    // QTRY because the cursor can change after the move event has been handled.
    QTRY_COMPARE(body->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(body, QPoint(cell.left() + 2, cell.center().y()));
    QTRY_COMPARE(body->cursor().shape(), Qt::ArrowCursor);

    // Beside the text, and on another column's text: nothing.
    InspectionFixture::clickCell(1, "shijian", QPoint(cell.left() + 2, cell.center().y()));
    InspectionFixture::clickCell(1, "xunjianren");
    QCoreApplication::processEvents();
    QVERIFY(asked.isEmpty());

    f.server().clearRequests();
    // Recorded before the click, to bound the picker's initial time.
    const QDateTime before = QDateTime::currentDateTime();
    InspectionFixture::clickCell(1, "shijian", text.center());
    QVERIFY(waitFor([&] { return answered == 1; }));
    QCoreApplication::processEvents();
    // Resets the answer hook after use, so the real picker is back for any later use.
    DateTimePicker::setAnswerForTests({});
    const DateTimePickerRequest &request = asked.first();
    QCOMPARE(request.title, QStringLiteral("结束日期"));
    // The initial value is the current time when the picker is asked, allowed to be up to one
    // second before the click.
    QVERIFY(request.initial >= before.addSecs(-1) && request.initial <= QDateTime::currentDateTime());
    // The earliest allowed date is fixed: 3652 days before 1600-01-01, at midnight.
    QCOMPARE(request.first, QDateTime(QDate(1600, 1, 1).addDays(-3652), QTime(0, 0)));
    // The latest allowed date is a fixed number of seconds after the initial one.
    QCOMPARE(request.initial.secsTo(request.last), 315532800);
    // Whether the picker answers with a date or is dismissed, the cell keeps its loaded time.
    QCOMPARE(InspectionFixture::text(1, "shijian"), QStringLiteral("2025-08-13 09:00"));
    QVERIFY(f.server().requests().isEmpty());
}

void TestInspectionPage::copyIcon()
{
    InspectionFixture f;
    QVERIFY(f.open());
    auto *grid = f.page()->grid();
    const int number = InspectionFixture::column(QStringLiteral("biaohao"));
    QWidget *viewport = grid->body()->viewport();
    // Scrolled into view first, so cellRect and the hover refer to a visible cell.
    grid->body()->scrollTo(grid->body()->model()->index(6, number));
    const QRect rect = grid->cellRect(6, number);
    QTest::mouseMove(viewport, rect.center());
    // The copy icon is laid out only for the hovered cell, so the hover must reach row 6 before
    // the click.
    QVERIFY(waitFor([&] { return grid->body()->hoverRow() == 6 && grid->body()->hoverColumn() == number; }));
    const TvCellLayout layout = TvCellPainter::layout(rect, grid->cellContent(6, number), true);
    QVERIFY(layout.copyRect.isValid());
    QApplication::clipboard()->clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, layout.copyRect.center());
    // Row 6 shows "7" because the numbers start at 1.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7"));
    QVERIFY(waitFor([] { return lastToast() == QStringLiteral("复制成功"); }));
    // The copy toast stays for 3000 ms.
    QCOMPARE(InfoToast::shownToasts().last()->displayDuration(), 3000);
}

QTEST_MAIN(TestInspectionPage)
#include "tst_inspection_page.moc"
