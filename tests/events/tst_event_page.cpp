// Today's events and the event log of the report page against the simulated back end: reading and
// decoding, the update of every editor as the text sent, a refused update, add and delete, the
// log's pages, the editors' prompts and count box, an edit across a reload, and the time round
// trip in a zone off UTC across a daylight-saving change.

#include "console_fixture.h"
#include "event_data.h"
#include "frozen_table/frozen_table_view.h"
#include "info_toast/info_toast.h"
#include "pages/report/event_editors.h"
#include "pages/report/event_records.h"
#include "pages/report/event_table.h"
#include "pages/report/operation_maintenance_daily_report_page.h"
#include "pages/report/report_page_state.h"
#include "widgets/date_time_picker.h"
#include "widgets/pill_button.h"
#include "widgets/pull_to_refresh.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <ctime>

using json = nlohmann::ordered_json;

namespace {

// Shorthand for lz() on a Latin-1 key. It gives the localized column and label texts, which follow
// the language chosen in initTestCase.
QString l(const char *key)
{
    return lz(QString::fromLatin1(key));
}

// Tests compare this against an empty list to assert that no error was shown, and against a single
// title to match a refusal's message.
QStringList toastTitles()
{
    QStringList titles;
    for (InfoToast *toast : InfoToast::shownToasts())
        titles << toast->title();
    return titles;
}

// Expected body of an update of event 9001. updateBodies derives each of its expected bodies by
// replacing one member of this text, and compares whole strings, so member order matters. The
// shown start of 2025-08-03 14:30 goes out as 22:35 with a +08:05 offset, and the shown end of
// 02:00 goes out as 10:05.
const QString full9001 =
    QStringLiteral(R"({"event_type":"3","start_at":"2025-08-03T22:35:00+08:05","end_at":"2025-08-04T10:05:00+08:05",)"
                   R"("customers":[{"id":"1","name":"Hashpower Ltd"}],"miner_type":["Z19 XP"],"miner_count":"12",)"
                   R"("reason":"Substation maintenance, planned"})");

} // namespace

// Each test opens its own fixture and report page through open(). The helpers press table items at
// their computed rectangles, pick from the editors' popup menu, and type into the in-place editor.
// cleanup deletes shown toasts and removes the picker hook, so the next test starts with neither.
class TstEventPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void todayRowsAndFaces();
    void updateBodies_data();
    void updateBodies();
    void promptsAndCountBox();
    void refusedUpdateShowsMessage();
    void refusedUpdateKeepsWhatWasEntered();
    void stackedChoicesShowTheirOwn();
    void blankEventsOpenTypeAndCustomerEditors_data();
    void blankEventsOpenTypeAndCustomerEditors();
    void editEndsWhenFocusLeaves();
    void addAndDelete();
    void idsThatNameNoEvent_data();
    void idsThatNameNoEvent();
    void editFollowsItsEventAcrossReload();
    void timeRoundTripAcrossDaylightSaving();
    void logPagesAndDecoding();
    void logCardHoldsEveryRow_data();
    void logCardHoldsEveryRow();
    void logReloadDropsALatePage();
    void oneWheelGestureRefreshesOnce_data();
    void oneWheelGestureRefreshesOnce();

private:
    // The fixture owns the simulated back end and the console window; page points into that window
    // and is null when the page could not be opened.
    struct Opened
    {
        std::unique_ptr<ConsoleFixture> fixture;
        OperationMaintenanceDailyReportPage *page = nullptr;
        int site = 0;
        ReportPageState *state() const { return page->state(); }
        EventRecords *records() const { return page->state()->eventRecords(); }
        // Fills %1 of a request pattern with the site id; for example, "site_id=%1" becomes the
        // query that today's request must carry.
        QString path(const QString &pattern) const { return QString(pattern).arg(site); }
    };
    static Opened open();
    // Looks the row up by event id in the records. The result is negative when the id is not
    // shown, which several tests wait for.
    static int rowOf(const Opened &o, const QString &id) { return o.records()->rowOf(id); }
    static bool press(const Opened &o, int row, const QString &column, int item = 0);
    static bool choose(const QString &text);
    static QLineEdit *typeInto(const Opened &o, const QString &id, const QString &column, const QString &text);
    static void leave(const Opened &o);
    // Points at the delete icon of a row and presses it; false when the icon is not under the pointer.
    static bool pressDelete(const Opened &o, int row);
    static QString updatePath(const Opened &o, const QString &id)
    {
        return o.path(QStringLiteral("operate/event/strs/%1/")) + id;
    }
    static QString todayPath(const Opened &o) { return o.path(QStringLiteral("operate/event/strs/%1")); }
};

void TstEventPage::initTestCase()
{
    // A zone off UTC with a daylight-saving change; shown times must not depend on it.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library reread TZ after qputenv, so the new local zone applies at once to
    // every later time conversion.
    tzset();
    // Chinese is expected by the picker titles and by the refusal messages that tests compare
    // literally.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
}

void TstEventPage::cleanup()
{
    // The toasts are deleted so that toastTitles() in the next test sees only that test's
    // messages.
    for (InfoToast *toast : InfoToast::shownToasts())
        delete toast;
    // An empty function removes the hook, so a picker opened in the next test would be the real
    // dialog.
    DateTimePicker::setAnswerForTests({});
}

TstEventPage::Opened TstEventPage::open()
{
    Opened o;
    o.fixture = std::make_unique<ConsoleFixture>();
    // Every path and query in the tests uses the first simulated site.
    o.site = o.fixture->server().data().sites.front().id;
    o.page = o.fixture->openPage<OperationMaintenanceDailyReportPage>(QStringLiteral("leftMenu_operationconfig"));
    if (o.page) {
        // The wait lasts until today's path has been asked for at least twice. sim.drain() is
        // called only then, and the last wait holds until event 9005 and the customer list are
        // loaded, so every test starts from a fully read table.
        waitFor([&] { return o.fixture->requestCount(todayPath(o)) >= 2; });
        o.fixture->sim.drain();
        waitFor([&] { return o.records()->rowOf("9005") >= 0 && !o.records()->customers().isEmpty(); });
    }
    return o;
}

// Returns false when the item has no rectangle or its column has no pane, so the calling QVERIFY
// fails instead of clicking empty space.
bool TstEventPage::press(const Opened &o, int row, const QString &column, int item)
{
    FrozenTableView *table = o.page->eventTable();
    const QRectF box = table->itemRect(row, column, item);
    FrozenTablePane *pane = table->paneOf(column);
    if (box.isEmpty() || !pane)
        return false;
    // Frozen panes do not scroll sideways; only the scrolled pane is moved so that the item's
    // centre is in view.
    if (!pane->isFrozen())
        table->scrollArea()->ensureVisible(int(box.center().x()), int(box.center().y()), int(box.width()) / 2, 0);
    // The page's own scroll area is then moved to the item's height with an 80 px margin, so the
    // click lands on a visible part of the pane.
    o.page->pageScroll()->ensureVisible(0, int(pane->mapTo(o.page->pageScroll()->widget(), box.center()).y()), 0, 80);
    // Away from the copy button at the right end.
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(int(box.left() + box.width() / 3), int(box.center().y())));
    return true;
}

// Works only on the active popup when it is the editors' menu, so a wrong or missing editor fails
// the test instead of picking from another popup. Returns false when no action has exactly that
// text.
bool TstEventPage::choose(const QString &text)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || menu->objectName() != EventEditors::menuName)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            // The menu is closed explicitly, because triggering the action alone does not close
            // it.
            menu->close();
            return true;
        }
    }
    return false;
}

// Pressing the cell opens the in-place editor; selecting all and deleting clears the old text, so
// the typed text replaces it. Returns null when the press failed or no editor opened.
QLineEdit *TstEventPage::typeInto(const Opened &o, const QString &id, const QString &column, const QString &text)
{
    if (!press(o, rowOf(o, id), column))
        return nullptr;
    QLineEdit *editor = o.page->eventTable()->editor();
    if (editor) {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    }
    return editor;
}

void TstEventPage::leave(const Opened &o)
{
    // The pointer leaves the text box (sent to it: the window may reach beyond the offscreen screen).
    if (QLineEdit *editor = o.page->eventTable()->editor()) {
        // Sending the leave event directly does not rely on the pointer's real position, and the
        // callers then expect the edit to end and the update to go out.
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(editor, &left);
    }
}

bool TstEventPage::pressDelete(const Opened &o, int row)
{
    FrozenTablePane *pane = o.page->eventTable()->scrolledPane();
    const QRectF action = pane->actionRect(row);
    if (action.isEmpty())
        return false;
    o.page->eventTable()->scrollArea()->ensureVisible(int(action.center().x()), int(action.center().y()), 40, 0);
    o.page->pageScroll()->ensureVisible(0, int(pane->mapTo(o.page->pageScroll()->widget(), action.center()).y()), 0,
                                        80);
    // A synthetic mouse move at the icon's centre sets the pane's hovered row, and the click
    // follows only when that row is the intended one.
    QMouseEvent move(QEvent::MouseMove, action.center(), pane->mapToGlobal(action.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pane, &move);
    // The hovered row differs when the icon is clipped or covered, in which case nothing is
    // clicked.
    if (pane->hoveredActionRow() != row)
        return false;
    QTest::mouseClick(pane, Qt::LeftButton, {}, action.center().toPoint());
    return true;
}

void TstEventPage::todayRowsAndFaces()
{
    Opened o = open();
    QVERIFY(o.page);
    // The first request for today's events carries the site id as its query.
    QCOMPARE(o.fixture->server().requestsTo(todayPath(o)).first().query, o.path("site_id=%1"));
    const TableRows &rows = o.state()->events.rows;
    // Five rows come back, one for each event the simulated back end holds for today.
    QCOMPARE(rows.size(), 5);
    const TableRow &first = rows.at(rowOf(o, "9001"));
    // Times with an offset and with "Z" show their UTC fields, whatever the local zone.
    QCOMPARE(first.value(l("Start_Time")), QString("2025-08-03 14:30"));
    QCOMPARE(first.value(l("End_Time")), QString("2025-08-04 02:00"));
    const TableRow &blank = rows.at(rowOf(o, "9002"));
    // The zero time shows with its year unpadded, the same form that backendTime() accepts on the
    // way back.
    QCOMPARE(blank.value(l("Start_Time")), QString("1-01-01 00:00"));
    QCOMPARE(blank.value(l("Affects_Model")), QString("0"));
    const TableRow &two = rows.at(rowOf(o, "9003"));
    QCOMPARE(two.value(l("Belonging_Customers")), QString("Hashpower Ltd, 北辰算力"));
    QCOMPARE(two.value(l("Affects_Model")), QString("Z19 Pro,Z19 XP"));
    QCOMPARE(o.state()->eventWidthCorrection, qreal(350));
    // Today's columns stay those of the blank row.
    QCOMPARE(o.state()->events.scrollableColumns,
             QStringList({l("Start_Time"), l("End_Time"), l("Belonging_Customers"), l("Affects_Model"),
                          l("Affects_Number_Units"), l("Event_Cause")}));

    // The faces of the frozen type cell: label, prompt, or the code itself in grey.
    const EventTableStyle faces(&o.state()->selectedTab, &o.state()->events, o.records());
    const EventTableStyle *style = &faces;
    // Expected faces of the type cell: a known code shows its label, the blank event shows the
    // prompt in grey, and codes without a label show themselves in grey. Event 9003 shows Others.
    const struct
    {
        const char *id;
        QString text;
        bool grey;
    } types[] = {{"9001", l("Power_Outage"), false},
                 {"9002", l("Please_select"), true},
                 {"9003", l("Others"), false},
                 {"9004", "99", true},
                 {"9005", "42", true}};
    for (const auto &t : types) {
        const int row = rowOf(o, t.id);
        // The fourth flag is true for the type column here and in the blank-events test; the cause
        // item built below passes false.
        const FrozenTableCellStyle::Item item{row, l("Event_type"), 0, true, false};
        const EventTableStyle::Shown shown = style->shownOnToday(item, rows.at(row).value(l("Event_type")));
        QCOMPARE(shown.text, t.text);
        QCOMPARE(shown.placeholder, t.grey);
    }
    const FrozenTableCellStyle::Item cause{rowOf(o, "9002"), l("Event_Cause"), 0, false, false};
    // A cause holding the marker text shows the input prompt, not the marker.
    QCOMPARE(style->shownOnToday(cause, "jqka").text, l("Please_enter_the_content"));
    // The cause is one item, commas included.
    QCOMPARE(
        o.page->eventTable()->tableLayout().itemHeights(o.state()->events, rowOf(o, "9001"), l("Event_Cause")).size(),
        1);
    // On today's tab the add button is visible.
    QVERIFY(o.page->addEventButton()->isVisible());
}

// Each row edits one cell of one event and gives the text the cell must show afterwards and the
// exact body of the single update that goes out.
void TstEventPage::updateBodies_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("action"); // "menu:<text>", "pick:<yyyy-MM-dd HH:mm>" or "type:<text>"
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("body");

    QString body = full9001;
    // Choosing the cold label sends code "6"; every other member stays as in full9001.
    QTest::newRow("type 001") << "9001" << l("Event_type") << "menu:" + l("Extreme_Cold") << "6"
                              << QString(body).replace(R"("event_type":"3")", R"("event_type":"6")");
    // A pick of 23:30 on the last day of the year goes out as 07:35 the next day: the wall-clock
    // value plus 8 h 05 with the +08:05 offset.
    QTest::newRow("start 002") << "9001" << l("Start_Time") << "pick:2025-12-31 23:30"
                               << "2025-12-31 23:30"
                               << QString(body).replace("2025-08-03T22:35:00", "2026-01-01T07:35:00");
    // A pick of 06:00 goes out as 14:05 on the same day.
    QTest::newRow("end 003") << "9001" << l("End_Time") << "pick:2025-08-04 06:00"
                             << "2025-08-04 06:00"
                             << QString(body).replace("2025-08-04T10:05:00", "2025-08-04T14:05:00");
    // The customer is sent with its own id and name, replacing the whole previous entry.
    QTest::newRow("customer 004 by its own id")
        << "9001" << l("Belonging_Customers") << "menu:北辰算力"
        << "北辰算力"
        << QString(body).replace(R"({"id":"1","name":"Hashpower Ltd"})", R"({"id":"2","name":"北辰算力"})");
    // Non-digits are dropped from the count box: "40a5" shows and goes out as "405".
    QTest::newRow("count text") << "9001" << l("Affects_Number_Units") << "type:40a5"
                                << "405" << QString(body).replace(R"("miner_count":"12")", R"("miner_count":"405")");
    // A cleared cause drops the reason member from the body, and the cell shows an empty text
    // until the reload.
    QTest::newRow("cleared cause left out")
        << "9001" << l("Event_Cause") << "type:"
        << "" << QString(body).replace(R"(,"reason":"Substation maintenance, planned")", "");
    QTest::newRow("cause with a comma stays one item")
        << "9001" << l("Event_Cause") << "type:a, b"
        << "a, b" << QString(body).replace("Substation maintenance, planned", "a, b");
    // Type "0" and no models send neither; zero times go back in the offset form; "jqka" is sent as held.
    QTest::newRow("zero times, no type, no models")
        << "9002" << l("Event_Cause") << "type:7"
        << "7"
        << R"({"start_at":"0001-01-01T08:05:00+08:05","end_at":"0001-01-01T08:05:00+08:05","reason":"7"})";
    // Event 9003's end time holds an empty marker, so end_at is left out. Its two customers go out
    // resolved to id and name, and its two models go out as a list.
    QTest::newRow("two customers resolved, an empty marker time left out")
        << "9003" << l("Affects_Number_Units") << "type:41"
        << "41"
        << R"({"event_type":"10","start_at":"2025-08-03T17:05:00+08:05","customers":[{"id":"1","name":"Hashpower Ltd"},)"
           R"({"id":"2","name":"北辰算力"}],"miner_type":["Z19 Pro","Z19 XP"],"miner_count":"41","reason":")"
           "风扇告警集中出现，现场排查散热通道并更换三台故障风扇，预计明早恢复\"}";
    // Code "99" is sent unchanged, while customers and models, being empty, are left out.
    QTest::newRow("code 99 kept, empty lists left out")
        << "9004" << l("Affects_Number_Units") << "type:3"
        << "3"
        << R"({"event_type":"99","start_at":"2025-08-05T09:05:00+08:05","end_at":"2025-08-05T11:35:00+08:05","miner_count":"3"})";
    // Code "42" is not sent, and a model held as text goes out as a one-element list.
    QTest::newRow("unknown code left out, a model text as a list")
        << "9005" << l("Start_Time") << "pick:2025-08-03 12:00"
        << "2025-08-03 12:00"
        << R"({"start_at":"2025-08-03T20:05:00+08:05","customers":[{"id":"3","name":"Blockline Hosting"}],"miner_type":["Z19 Pro"]})";
}

void TstEventPage::updateBodies()
{
    QFETCH(QString, id);
    QFETCH(QString, column);
    QFETCH(QString, action);
    QFETCH(QString, cell);
    QFETCH(QString, body);
    Opened o = open();
    QVERIFY(o.page);
    // The number of loads so far, used to wait for the reload that follows the update.
    const int loads = o.fixture->requestCount(todayPath(o));
    // Kept for the cleared-cause case, where the reload shows the back end's old value again.
    const QString before = o.state()->events.rows.value(rowOf(o, id)).value(column);
    const QString kind = action.section(':', 0, 0);
    // section(':', 1) takes everything after the first colon, so "pick:2025-12-31 23:30" keeps
    // "23:30" whole.
    const QString value = action.section(':', 1);
    if (kind == "menu") {
        QVERIFY(press(o, rowOf(o, id), column));
        QVERIFY(choose(value));
    } else if (kind == "pick") {
        QList<DateTimePickerRequest> asked;
        // The hook answers as the real dialog does: the wall-clock value parsed from the row,
        // marked UTC so that no zone applies.
        DateTimePicker::setAnswerForTests([&, value](const DateTimePickerRequest &request) {
            asked << request;
            const QDateTime local = QDateTime::fromString(value, "yyyy-MM-dd HH:mm");
            return std::optional(QDateTime(local.date(), local.time(), Qt::UTC));
        });
        QVERIFY(press(o, rowOf(o, id), column));
        QVERIFY(waitFor([&] { return !asked.isEmpty(); }));
        // The picker is titled with the start date label for the start column and the end date
        // label for the end column.
        QCOMPARE(asked.first().title, column == l("Start_Time") ? QString("开始日期") : QString("结束日期"));
    } else {
        QVERIFY(typeInto(o, id, column, value));
        leave(o);
    }
    // The cell shows the new text without waiting for the back end's reply.
    QVERIFY(waitFor([&] { return o.state()->events.rows.value(rowOf(o, id)).value(column) == cell; }));
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, id)) == 1; }));
    // Exactly one update is sent, and its body must match the expected text byte for byte.
    QCOMPARE(o.fixture->bodies(updatePath(o, id)).first(), body);
    QVERIFY(toastTitles().isEmpty());
    // Choosing a customer also loads that customer's models, which here are three.
    if (column == l("Belonging_Customers"))
        QVERIFY(waitFor([&] { return o.records()->customerModels() == QStringList({"Z19 Pro", "Z19 XP", "K9 Air"}); }));
    // The reload shows what the back end kept: a member left out keeps its value.
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o)) == loads + 1; }));
    o.fixture->sim.drain();
    // For an emptied cell the reload shows the old value, because the body left that member out
    // and the back end kept it.
    const QString kept = cell.isEmpty() ? before : cell;
    QVERIFY(waitFor([&] { return o.state()->events.rows.value(rowOf(o, id)).value(column) == kept; }));
}

void TstEventPage::promptsAndCountBox()
{
    Opened o = open();
    QVERIFY(o.page);
    const int row = rowOf(o, "9001");
    // No customer chosen yet: the model list offers the prompt alone, and choosing it does nothing.
    QVERIFY(press(o, row, l("Affects_Model")));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QVERIFY(choose(l("Please_select")));
    // Choosing the prompt changes nothing: the cell still shows the event's own model.
    QCOMPARE(o.state()->events.rows.at(row).value(l("Affects_Model")), QString("Z19 XP"));
    // After a customer is chosen in one row, every row's model list offers its models.
    QVERIFY(press(o, rowOf(o, "9003"), l("Belonging_Customers")));
    QVERIFY(choose("Hashpower Ltd"));
    // Choosing a customer on event 9003 loads two models, and these are offered in every row's
    // model list.
    QVERIFY(waitFor([&] { return o.records()->customerModels().size() == 2; }));
    o.fixture->sim.drain();
    QVERIFY(waitFor([&] { return rowOf(o, "9001") >= 0; }));
    QVERIFY(press(o, rowOf(o, "9001"), l("Affects_Model")));
    // A model loaded through event 9003 is chosen in event 9001's list, and the update below
    // carries it as a one-element list.
    QVERIFY(choose("Z21 Hydro"));
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, "9001")) == 1; }));
    QVERIFY(o.fixture->bodies(updatePath(o, "9001")).first().contains(R"("miner_type":["Z21 Hydro"])"));

    // The count box takes digits only, five at most; "jqka" starts as an empty box.
    o.fixture->sim.drain();
    // Typing an empty text opens the cause editor on event 9002, whose cause holds the marker; the
    // box starts empty.
    QLineEdit *editor = typeInto(o, "9002", l("Event_Cause"), "");
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString());
    leave(o);
    editor = typeInto(o, "9001", l("Affects_Number_Units"), "1x23456");
    QVERIFY(editor);
    // The letter is rejected and the sixth digit is cut off: "1x23456" becomes "12345".
    QCOMPARE(editor->text(), QString("12345"));
    leave(o);
}

void TstEventPage::refusedUpdateShowsMessage()
{
    Opened o = open();
    QVERIFY(o.page);
    // Gone from the back end while shown.
    auto &today = sim::EventStore::of(o.fixture->server()).today(o.site);
    // The first stored event, 9001, is removed while the page still shows it, so its update is
    // refused.
    today.erase(today.begin());
    const int loads = o.fixture->requestCount(todayPath(o));
    QVERIFY(typeInto(o, "9001", l("Affects_Number_Units"), "5"));
    leave(o);
    // The refusal shows one toast naming the missing event.
    QVERIFY(waitFor([&] { return toastTitles() == QStringList{"事件不存在: 9001"}; }));
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o)) == loads + 1; }));
    // The reload that follows the refusal no longer holds 9001, so its row goes away.
    QVERIFY(waitFor([&] { return rowOf(o, "9001") < 0; }));
}

void TstEventPage::refusedUpdateKeepsWhatWasEntered()
{
    Opened o = open();
    QVERIFY(o.page);
    const QString cause = l("Event_Cause");
    const auto shown = [&](const QString &id, const QString &column) {
        return o.state()->events.rows.value(rowOf(o, id)).value(column);
    };
    // Makes the next single request to that event's update path fail with a 400 carrying the
    // message used as the toast title. The path is escaped because failNext takes a regular
    // expression.
    const auto refuseNext = [&](const QString &id) {
        o.fixture->server().failNext(QRegularExpression::escape(updatePath(o, id)), 1,
                                     sim::Failure::serverError(QStringLiteral("事件原因过长"), 400));
    };
    refuseNext("9001");
    int loads = o.fixture->requestCount(todayPath(o));
    QVERIFY(typeInto(o, "9001", cause, "transformer check"));
    leave(o);
    QVERIFY(waitFor([&] { return toastTitles() == QStringList{"事件原因过长"}; }));
    // The reload after the refusal, and any later one, show what was typed over the back end's value.
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o)) == loads + 1; }));
    o.fixture->sim.drain();
    auto &today = sim::EventStore::of(o.fixture->server()).today(o.site);
    // A changed reporter proves that the reload has been read before the cause is checked.
    today.front()["updater"] = "ops-wu";
    o.records()->loadToday();
    QVERIFY(waitFor([&] { return shown("9001", l("Reporter")) == "ops-wu"; }));
    // The reload shows the typed cause over the stored one, although the back end refused it.
    QCOMPARE(shown("9001", cause), QString("transformer check"));

    // The next update sends it along; once taken, the back end's values show.
    QVERIFY(typeInto(o, "9001", l("Affects_Number_Units"), "13"));
    leave(o);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, "9001")) == 2; }));
    // The next update of another field carries the held cause along, at the end of the body after
    // the count.
    QVERIFY(o.fixture->bodies(updatePath(o, "9001"))
                .last()
                .endsWith(R"("miner_count":"13","reason":"transformer check"})"));
    o.fixture->sim.drain();
    // Once an update has been taken, the held value is dropped, and a later reload shows the back
    // end's cause.
    today.front()["reason"] = "审核后的原因";
    o.records()->loadToday();
    QVERIFY(waitFor([&] { return shown("9001", cause) == "审核后的原因"; }));

    // What was entered in an event goes with it when a reload no longer holds it.
    const auto at = std::find_if(today.begin(), today.end(), [](const json &e) { return e["id"] == "9004"; });
    // Kept so that the same event can be put back into the store later.
    const json event9004 = *at;
    refuseNext("9004");
    loads = o.fixture->requestCount(todayPath(o));
    QVERIFY(typeInto(o, "9004", l("Affects_Number_Units"), "8"));
    leave(o);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(todayPath(o)) == loads + 1; }));
    o.fixture->sim.drain();
    // After the refused update the typed count shows over the stored one.
    QVERIFY(waitFor([&] { return shown("9004", l("Affects_Number_Units")) == "8"; }));
    today.erase(std::find_if(today.begin(), today.end(), [](const json &e) { return e["id"] == "9004"; }));
    o.records()->loadToday();
    QVERIFY(waitFor([&] { return rowOf(o, "9004") < 0; }));
    today.push_back(event9004);
    o.records()->loadToday();
    QVERIFY(waitFor([&] { return rowOf(o, "9004") >= 0; }));
    // A reload without the event drops what was held for it, so the event put back shows its
    // stored count again.
    QCOMPARE(shown("9004", l("Affects_Number_Units")), QString("jqka"));
}

// The customers and the models of one event stand in drop-downs one above the other.
void TstEventPage::stackedChoicesShowTheirOwn()
{
    Opened o = open();
    QVERIFY(o.page);
    const EventTableStyle faces(&o.state()->selectedTab, &o.state()->events, o.records());
    const int row = rowOf(o, "9003");
    const struct
    {
        QString column;
        QStringList own;
        bool known; // a value of the list offered, not a grey placeholder
    } cells[] = {{l("Belonging_Customers"), {"Hashpower Ltd", "北辰算力"}, true},
                 {l("Affects_Model"), {"Z19 Pro", "Z19 XP"}, false}};
    for (const auto &cell : cells) {
        // Both cells hold two stacked items, one for each entry.
        const QStringList items = o.state()->events.cellItems(row, cell.column);
        QCOMPARE(items.size(), 2);
        for (int i = 0; i < items.size(); ++i) {
            // Each stacked item has its own rectangle, so it can be pressed on its own.
            QVERIFY(!o.page->eventTable()->itemRect(row, cell.column, i).isEmpty());
            const FrozenTableCellStyle::Item item{row, cell.column, i, false, false};
            const EventTableStyle::Shown shown = faces.shownOnToday(item, items.at(i));
            QCOMPARE(shown.face, EventTableStyle::Face::Choice);
            QCOMPARE(shown.text, cell.own.at(i));
            // The customers show as known values, while the models show as grey placeholders.
            QCOMPARE(shown.placeholder, !cell.known);
        }
    }
}

void TstEventPage::blankEventsOpenTypeAndCustomerEditors_data()
{
    QTest::addColumn<QString>("id"); // empty: the event the add button makes
    QTest::addColumn<QString>("typeBody");
    QTest::addColumn<QString>("customerBody");
    // Both blank events send their zero times in the offset form.
    const QString times = R"("start_at":"0001-01-01T08:05:00+08:05","end_at":"0001-01-01T08:05:00+08:05")";
    const QString customer = R"("customers":[{"id":"2","name":"北辰算力"}])";
    // The event made by the add button has no cause, so no reason is sent; event 9002 sends its
    // marker cause as held.
    QTest::newRow("added") << "" << QString(R"({"event_type":"3",%1})").arg(times)
                           << QString(R"({"event_type":"3",%1,%2})").arg(times, customer);
    QTest::newRow("blank from the back end")
        << "9002" << QString(R"({"event_type":"3",%1,"reason":"jqka"})").arg(times)
        << QString(R"({"event_type":"3",%1,%2,"reason":"jqka"})").arg(times, customer);
}

void TstEventPage::blankEventsOpenTypeAndCustomerEditors()
{
    QFETCH(QString, id);
    QFETCH(QString, typeBody);
    QFETCH(QString, customerBody);
    Opened o = open();
    QVERIFY(o.page);
    // An empty id means the row comes from the add button: the test waits for the sixth row and
    // then reads the id that the store gave the new event.
    if (id.isEmpty()) {
        QTest::mouseClick(o.page->addEventButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return o.state()->events.rows.size() == 6; }));
        o.fixture->sim.drain();
        id = QString::fromStdString(sim::EventStore::of(o.fixture->server()).today(o.site).back()["id"]);
        QVERIFY(waitFor([&] { return rowOf(o, id) >= 0; }));
    }
    // Both cells show the prompt in grey.
    const EventTableStyle faces(&o.state()->selectedTab, &o.state()->events, o.records());
    for (const QString &column : {l("Event_type"), l("Belonging_Customers")}) {
        const int row = rowOf(o, id);
        const QStringList items = o.state()->events.cellItems(row, column);
        QCOMPARE(items.size(), 1);
        QVERIFY(!o.page->eventTable()->itemRect(row, column, 0).isEmpty());
        // The fourth flag is set only for the type column, as on the type cells of
        // todayRowsAndFaces.
        const FrozenTableCellStyle::Item item{row, column, 0, column == l("Event_type"), false};
        const EventTableStyle::Shown shown = faces.shownOnToday(item, items.first());
        QCOMPARE(shown.text, l("Please_select"));
        QVERIFY(shown.placeholder);
    }
    // A type, then a customer, chosen from the table.
    QVERIFY(press(o, rowOf(o, id), l("Event_type")));
    QVERIFY(choose(l("Power_Outage")));
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, id)) == 1; }));
    // The first update sends type "3" with the zero times.
    QCOMPARE(o.fixture->bodies(updatePath(o, id)).last(), typeBody);
    o.fixture->sim.drain();
    // The back end's answer must show type "3" before the customer is chosen, so that the second
    // body is built on it.
    QVERIFY(waitFor([&] { return o.state()->events.rows.value(rowOf(o, id)).value(l("Event_type")) == "3"; }));
    QVERIFY(press(o, rowOf(o, id), l("Belonging_Customers")));
    QVERIFY(choose("北辰算力"));
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, id)) == 2; }));
    // The second update carries the type chosen before as well as the new customer.
    QCOMPARE(o.fixture->bodies(updatePath(o, id)).last(), customerBody);
    QVERIFY(toastTitles().isEmpty());
}

// Moving the keyboard focus away ends an edit as the pointer leaving it does.
void TstEventPage::editEndsWhenFocusLeaves()
{
    Opened o = open();
    QVERIFY(o.page);
    o.page->window()->activateWindow();
    // The window must be active for the focus change below to take effect and end the edit.
    QVERIFY(QTest::qWaitForWindowActive(o.page->window()));
    QLineEdit *editor = typeInto(o, "9001", l("Affects_Number_Units"), "7");
    QVERIFY(editor);
    QVERIFY(waitFor([&] { return editor->hasFocus(); }));
    // Typing alone sends nothing while the editor has focus.
    QCOMPARE(o.fixture->requestCount(updatePath(o, "9001")), 0);
    // Moving focus to the table ends the edit and sends the typed count, with no leave event.
    o.page->eventTable()->setFocus(Qt::MouseFocusReason);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, "9001")) == 1; }));
    QVERIFY(o.fixture->bodies(updatePath(o, "9001")).first().contains(R"("miner_count":"7")"));
    // The page's editing state is cleared once the edit ends.
    QVERIFY(!o.state()->events.editing);
}

void TstEventPage::addAndDelete()
{
    Opened o = open();
    QVERIFY(o.page);
    QTest::mouseClick(o.page->addEventButton(), Qt::LeftButton);
    const QString add = todayPath(o);
    // Adding posts to today's path, the same path that today's events are read from.
    QVERIFY(waitFor([&] { return o.fixture->server().requestsTo(add).last().method == "POST"; }));
    // A new event goes out with empty type, count and cause, no customers, and zero times in the
    // offset form.
    QCOMPARE(
        o.fixture->server().requestsTo(add).last().body,
        QByteArray(R"({"event_type":"","start_at":"0001-01-01T08:05:43+08:05","end_at":"0001-01-01T08:05:43+08:05",)"
                   R"("customers":[],"miner_count":"","reason":""})"));
    QVERIFY(waitFor([&] { return o.state()->events.rows.size() == 6; }));
    QVERIFY(toastTitles().isEmpty());

    // The delete icon removes the event at once.
    QVERIFY(pressDelete(o, rowOf(o, "9002")));
    const QString del = o.path("operate/event/%1/9002");
    QVERIFY(waitFor([&] { return o.fixture->requestCount(del) == 1; }));
    // The delete icon sends DELETE to the event's path under the site, with no confirmation step.
    QCOMPARE(o.fixture->server().requestsTo(del).first().method, QByteArray("DELETE"));
    QVERIFY(waitFor([&] { return o.state()->events.rows.size() == 5 && rowOf(o, "9002") < 0; }));

    // The blank row of a day without events sends nothing.
    auto &today = sim::EventStore::of(o.fixture->server()).today(o.site);
    // With today emptied in the store, a reload yields one blank row that carries no id.
    today.clear();
    o.records()->loadToday();
    QVERIFY(
        waitFor([&] { return o.state()->events.rows.size() == 1 && !o.state()->events.rows.first().contains("id"); }));
    // The width correction is 0 for the blank row.
    QCOMPARE(o.state()->eventWidthCorrection, qreal(0));
    const int before = int(o.fixture->server().requests().size());
    FrozenTablePane *pane = o.page->eventTable()->scrolledPane();
    const QRectF blank = pane->actionRect(0);
    o.page->eventTable()->scrollArea()->ensureVisible(int(blank.center().x()), int(blank.center().y()), 40, 0);
    // Clicking where the blank row's action would be must send nothing, so the request count stays
    // as it was.
    QTest::mouseClick(pane, Qt::LeftButton, {}, blank.center().toPoint());
    QTest::qWait(50);
    QCOMPARE(int(o.fixture->server().requests().size()), before);
}

void TstEventPage::idsThatNameNoEvent_data()
{
    QTest::addColumn<QByteArray>("id"); // as the back end writes it
    QTest::addColumn<QString>("names"); // the event it names; empty: none
    QTest::newRow("a whole number") << QByteArray("7") << "7";
    // A real number with a whole value names the event by that whole number: "12.0" names "12".
    QTest::newRow("a real of whole value") << QByteArray("12.0") << "12";
    QTest::newRow("a text") << QByteArray(R"("abc")") << "abc";
    QTest::newRow("a text of a real") << QByteArray(R"("1.5")") << "1.5";
    // A fraction and any value outside the signed 64-bit range name no event.
    QTest::newRow("a real with a fraction") << QByteArray("1.5") << "";
    QTest::newRow("one below the range") << QByteArray("-9223372036854775809") << "";
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << "";
    QTest::newRow("2^64") << QByteArray("18446744073709551616") << "";
}

// Today's first event with that id: its delete and an edit go to the event the id names. A number
// that is no whole number of the signed 64-bit range names none: the event shows, and its delete
// and edit send nothing and say so.
void TstEventPage::idsThatNameNoEvent()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, names);
    Opened o = open();
    QVERIFY(o.page);
    const std::vector<json> &today = sim::EventStore::of(o.fixture->server()).today(o.site);
    json events = json::array();
    for (const json &event : today) {
        // The first event's id is replaced by a placeholder text, so the raw id bytes can be put
        // into the dumped reply unchanged, in the form that json would not write.
        json row{{"id", events.empty() ? json("@id@") : event["id"]}};
        for (const auto &[key, value] : event.items()) {
            if (key != "id")
                row[key] = value;
        }
        events.push_back(std::move(row));
    }
    const QString firstId = QString::fromStdString(today.front()["id"].get<std::string>());
    const QString cause = o.state()->events.rows.at(rowOf(o, firstId)).value(l("Event_Cause"));
    // A success envelope with code 0 and the events as data; only the placeholder is swapped for
    // the raw id.
    const QByteArray body =
        QByteArray::fromStdString(json{{"code", 0}, {"message", "success"}, {"data", events}}.dump())
            .replace(R"("@id@")", id);
    // Only the next request to today's path gets this raw body.
    o.fixture->server().failNext(todayPath(o), 1, sim::Failure::rawBody("application/json", body));
    o.records()->loadToday();
    // The first event no longer shows under its old id, while the number of rows stays the same.
    QVERIFY(waitFor([&] { return rowOf(o, firstId) < 0 && o.state()->events.rows.size() == int(today.size()); }));
    // The id as the page shows it for that event, which every later lookup uses.
    const QString shownId = o.state()->events.rows.at(0).value(QStringLiteral("id"));
    // The event is shown with its content: its cause is the one read before.
    QCOMPARE(o.state()->events.rows.at(0).value(l("Event_Cause")), cause);
    // Requests are cleared so that changes() sees only the delete and the edit below.
    o.fixture->server().clearRequests();

    // Lists the PUT and DELETE requests as "method path", ignoring reads.
    const auto changes = [&] {
        QStringList sent;
        for (const sim::RecordedRequest &request : o.fixture->server().requests()) {
            if (request.method == "PUT" || request.method == "DELETE")
                sent << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
        }
        return sent;
    };
    const QString unreadable = QStringLiteral("数据格式无法识别");
    // The delete first: refused, it leaves the rows as they are for the edit.
    QVERIFY(pressDelete(o, rowOf(o, shownId)));
    // An unnamed id refuses the delete with the unreadable toast; calling cleanup() removes that
    // toast so the edit's own toast can be waited for.
    if (names.isEmpty()) {
        QVERIFY(waitFor([&] { return toastTitles().contains(unreadable); }));
        cleanup();
    }
    QVERIFY(typeInto(o, shownId, l("Affects_Number_Units"), QStringLiteral("77")));
    leave(o);
    if (names.isEmpty()) {
        QVERIFY(waitFor([&] { return toastTitles().contains(unreadable); }));
        QVERIFY(waitFor(answered));
        // Neither the delete nor the edit sent anything.
        QCOMPARE(changes(), QStringList());
        return;
    }
    const QString api = QStringLiteral("/api/v1/");
    // A named id sends the delete and then the update, both to the event the id names.
    QVERIFY(waitFor([&] { return changes().size() == 2; }));
    QCOMPARE(changes(), (QStringList{QStringLiteral("DELETE ") + api + o.path("operate/event/%1/") + names,
                                     QStringLiteral("PUT ") + api + updatePath(o, names)}));
    QVERIFY(!toastTitles().contains(unreadable));
}

void TstEventPage::editFollowsItsEventAcrossReload()
{
    Opened o = open();
    QVERIFY(o.page);
    QLineEdit *editor = typeInto(o, "9003", l("Affects_Number_Units"), "77");
    QVERIFY(editor);
    // The back end drops the first event: 9003 moves up one row, the typed text goes with it.
    auto &today = sim::EventStore::of(o.fixture->server()).today(o.site);
    // The store drops 9001 while 9003's editor is open.
    today.erase(today.begin());
    o.records()->loadToday();
    QVERIFY(waitFor([&] { return rowOf(o, "9001") < 0; }));
    QVERIFY(o.state()->events.editing);
    // After the reload the editing state points at 9003's new row.
    QCOMPARE(o.state()->events.editing->row, rowOf(o, "9003"));
    // The typed text survives the reload in the editor.
    QCOMPARE(o.page->eventTable()->editor()->text(), QString("77"));
    leave(o);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, "9003")) == 1; }));
    QVERIFY(o.fixture->bodies(updatePath(o, "9003")).first().contains(R"("miner_count":"77")"));

    // An edit whose event is gone ends unsent.
    o.fixture->sim.drain();
    QVERIFY(typeInto(o, "9004", l("Affects_Number_Units"), "8"));
    // The store drops 9004 while its editor is open.
    today.erase(std::find_if(today.begin(), today.end(), [](const json &e) { return e["id"] == "9004"; }));
    o.records()->loadToday();
    QVERIFY(waitFor([&] { return rowOf(o, "9004") < 0; }));
    // The edit ends because its event is gone from the reload.
    QVERIFY(!o.state()->events.editing);
    leave(o);
    QTest::qWait(50);
    // Leaving afterwards sends nothing for the gone event.
    QCOMPARE(o.fixture->requestCount(updatePath(o, "9004")), 0);
}

void TstEventPage::timeRoundTripAcrossDaylightSaving()
{
    Opened o = open();
    QVERIFY(o.page);
    // 02:30 on 30 March 2025 does not exist in Berlin: the wall-clock value still goes out as picked.
    DateTimePicker::setAnswerForTests([](const DateTimePickerRequest &) {
        // The hook returns a wall-clock value marked UTC, as the real dialog does.
        return std::optional(QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::UTC));
    });
    QVERIFY(press(o, rowOf(o, "9001"), l("Start_Time")));
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, "9001")) == 1; }));
    // A pick of 02:30 goes out as 10:35 with the +08:05 offset, with no local-zone adjustment.
    QVERIFY(o.fixture->bodies(updatePath(o, "9001")).first().contains(R"("start_at":"2025-03-30T10:35:00+08:05")"));
    // Back from the back end it shows as picked, and an edit of another field sends it unchanged.
    o.fixture->sim.drain();
    QVERIFY(waitFor(
        [&] { return o.state()->events.rows.value(rowOf(o, "9001")).value(l("Start_Time")) == "2025-03-30 02:30"; }));
    QVERIFY(typeInto(o, "9001", l("Affects_Number_Units"), "9"));
    leave(o);
    QVERIFY(waitFor([&] { return o.fixture->requestCount(updatePath(o, "9001")) == 2; }));
    // The start time goes out unchanged with an update of another field.
    QVERIFY(o.fixture->bodies(updatePath(o, "9001")).last().contains(R"("start_at":"2025-03-30T10:35:00+08:05")"));
    // A dismissed picker changes nothing.
    DateTimePicker::setAnswerForTests([](const DateTimePickerRequest &) { return std::optional<QDateTime>(); });
    o.fixture->sim.drain();
    QVERIFY(press(o, rowOf(o, "9001"), l("End_Time")));
    QTest::qWait(50);
    // The dismissed pick sent nothing, so the update count stays at 2.
    QCOMPARE(o.fixture->requestCount(updatePath(o, "9001")), 2);
}

void TstEventPage::logPagesAndDecoding()
{
    Opened o = open();
    QVERIFY(o.page);
    const QString pages = o.path("operate/event/strs/list/page/%1");
    // The widget named "segment_2" is the log tab.
    QTest::mouseClick(o.page->findChild<QWidget *>("segment_2"), Qt::LeftButton);
    QVERIFY(waitFor([&] { return o.state()->events.rows.size() == 20; }));
    // The first log page asks for page 1, 20 rows at a time, for the site.
    QCOMPARE(o.fixture->bodies(pages).first(), o.path(R"({"site_id":"%1","page":1,"page_size":20})"));
    const TableRows &rows = o.state()->events.rows;
    // Log rows carry no id.
    QVERIFY(!rows.first().contains("id"));
    QCOMPARE(o.state()->events.scrollableColumns.first(), l("Event_type"));
    // Today's five first, then the earlier ones (codes cycle "1"…"10", "99", "0", "", "77").
    const auto type = [&](int row) { return rows.at(row).value(l("Event_type")); };
    QCOMPARE(type(0), l("Power_Outage"));
    // Code "0" shows as an empty type in the log.
    QCOMPARE(type(1), QString());
    QCOMPARE(type(2), l("Others"));
    // Code "99" reads as Others in the log.
    QCOMPARE(type(3), l("Others"));
    // An unknown code shows as its own text.
    QCOMPARE(type(4), QString("42"));
    QCOMPARE(type(5 + 5), l("Extreme_Cold"));
    QCOMPARE(type(5 + 6), l("Construction_Activity"));
    QCOMPARE(type(5 + 1), l("Policy_Induced_Power_Restrictions"));
    QCOMPARE(type(5 + 13), QString("77"));
    // An empty-marker end time shows the zero time; model lists keep their brackets; ["jqka"] is empty.
    QCOMPARE(rows.at(2).value(l("End_Time")), QString("0001-01-01T08:05:43+08:05"));
    QCOMPARE(rows.at(5).value(l("Affects_Model")), QString("[Z19 Pro, K9 Air]"));
    // A model list holding the marker shows as empty.
    QCOMPARE(rows.at(6).value(l("Affects_Model")), QString());
    QCOMPARE(rows.at(1).value(l("Event_Cause")), QString());

    // Scrolling near the end asks for the next pages, with the ring below the rows meanwhile.
    QScrollBar *bar = o.page->pageScroll()->verticalScrollBar();
    QVERIFY(waitFor([&] { return bar->maximum() > 0; }));
    // Scrolling to the bottom asks for the next page, and the ring shows while it loads.
    bar->setValue(bar->maximum());
    QVERIFY(o.page->eventLogRing()->isVisibleTo(o.page));
    QVERIFY(waitFor([&] { return rows.size() == 40; }));
    QVERIFY(waitFor([&] { return !o.page->eventLogRing()->isVisibleTo(o.page); }));
    bar->setValue(bar->maximum());
    // 45 rows in all: two full pages of 20 and a last page of 5.
    QVERIFY(waitFor([&] { return rows.size() == 45; }));
    // After the last page, hasMoreLog() is false and no further page is asked for.
    QVERIFY(!o.records()->hasMoreLog());
    bar->setValue(bar->maximum());
    QTest::qWait(50);
    // Three page requests in all, the last one for page 3.
    QCOMPARE(o.fixture->requestCount(pages), 3);
    QCOMPARE(o.fixture->bodies(pages).last(), o.path(R"({"site_id":"%1","page":3,"page_size":20})"));
    // On the log the type header is the editable one and the action column has no width.
    QCOMPARE(o.state()->events.editableColumns, QSet<QString>{l("Event_type")});
    // The log's action column has no width, so its rectangle is empty.
    QVERIFY(o.page->eventTable()->scrolledPane()->actionRect(0).isEmpty());
}

void TstEventPage::logCardHoldsEveryRow_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << QStringLiteral("zh");
    QTest::newRow("en") << QStringLiteral("en");
}

// The event log's card is as tall as its rows and holds them all: its own view never scrolls, nothing
// but the card's margin lies below the last row, and the page scrolled to its end shows that row.
void TstEventPage::logCardHoldsEveryRow()
{
    QFETCH(QString, language);
    Opened o = open();
    QVERIFY(o.page);
    // The language is switched after opening, so the card's height must follow the new texts.
    Localization::instance().switchLanguage(language, false);
    QTest::mouseClick(o.page->findChild<QWidget *>("segment_2"), Qt::LeftButton);
    QVERIFY(waitFor([&] { return o.state()->events.rows.size() == 20 && !o.records()->logLoading(); }));
    QWidget *card = o.page->eventCard();
    FrozenTableView *table = o.page->eventTable();
    QScrollArea *page = o.page->pageScroll();
    QScrollBar *bar = page->verticalScrollBar();
    // Every page of the log in (the end of the page asks for the next).
    while (o.records()->hasMoreLog()) {
        QVERIFY(waitFor([&] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        QVERIFY(waitFor([&] { return !o.records()->logLoading() && answered(); }));
    }
    QCOMPARE(o.state()->events.rows.size(), 45);
    // The card's height must settle on the height that the page computes for it.
    QVERIFY(waitFor([&] { return card->height() == o.page->eventCardHeight(); }));
    QCoreApplication::processEvents();
    // The log's own scroll area never needs to scroll.
    QCOMPARE(o.page->findChild<QScrollArea *>(QStringLiteral("eventLogScroll"))->verticalScrollBar()->maximum(), 0);
    const QRect tableInCard(table->mapTo(card, QPoint(0, 0)), table->size());
    QVERIFY(card->rect().contains(tableInCard));
    // Only the card's bottom margin, at most 16 px, lies below the table.
    const int belowLastRow = card->height() - tableInCard.bottom() - 1;
    QVERIFY2(belowLastRow >= 0 && belowLastRow <= 16, qPrintable(QString::number(belowLastRow)));

    const auto rowsEnd = [&] { return table->mapTo(page->viewport(), QPoint(0, table->height())).y(); };
    const int room = page->viewport()->height();
    // The scroll bar is set to its end again on every poll, since its maximum changes as the
    // layout settles.
    QVERIFY(waitFor([&] {
        bar->setValue(bar->maximum());
        return rowsEnd() <= room;
    }));
    // At the end of the page, the last row is in view with at most 32 px below it.
    QVERIFY2(room - rowsEnd() <= 2 * 16, qPrintable(QStringLiteral("%1 of %2").arg(rowsEnd()).arg(room)));
}

void TstEventPage::logReloadDropsALatePage()
{
    Opened o = open();
    QVERIFY(o.page);
    QTest::mouseClick(o.page->findChild<QWidget *>("segment_2"), Qt::LeftButton);
    QVERIFY(waitFor([&] { return o.state()->events.rows.size() == 20; }));
    o.fixture->sim.drain();
    // Page 2 is on its way when pull-to-refresh reloads: only the reload's page 1 lands.
    o.records()->loadMoreLog();
    QVERIFY(o.records()->logLoading());
    // The refresh reloads page 1, and the late page 2 must be dropped instead of being appended.
    o.page->eventLogRefresh()->trigger();
    QVERIFY(waitFor([&] { return !o.page->eventLogRefresh()->isRefreshing(); }));
    o.fixture->sim.drain();
    QTest::qWait(50);
    QCOMPARE(o.state()->events.rows.size(), 20);
    // The log stays on page 1 with 20 rows, and no load is pending.
    QCOMPARE(o.records()->logPage(), 1);
    QVERIFY(!o.records()->logLoading());
    // The reply without its page count reads as one page.
    json reply = sim::EventStore::of(o.fixture->server()).logPage(sim::EventStore::logPageOmitsCount, 1, 20);
    QVERIFY(!reply.contains("total_page"));
}

void TstEventPage::oneWheelGestureRefreshesOnce_data()
{
    // The tab to open: 2 for the event log and 1 for the report history, each with its own scroll
    // area, refresh control and page path.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("scroll");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("path");
    QTest::newRow("event log") << 2 << "eventLogScroll"
                               << "eventLogRefresh"
                               << "operate/event/strs/list/page/%1";
    QTest::newRow("report history") << 1 << "historyScroll"
                                    << "historyRefresh"
                                    << "operate/ma/strs/list/page/%1";
}

void TstEventPage::oneWheelGestureRefreshesOnce()
{
    QFETCH(int, tab);
    QFETCH(QString, scroll);
    QFETCH(QString, refresh);
    QFETCH(QString, path);
    Opened o = open();
    QVERIFY(o.page);
    const QString pages = o.path(path);
    QTest::mouseClick(o.page->findChild<QWidget *>(QStringLiteral("segment_%1").arg(tab)), Qt::LeftButton);
    // The tab's first page is read once before any wheel event.
    QVERIFY(waitFor([&] { return o.fixture->requestCount(pages) == 1; }));
    o.fixture->sim.drain();
    auto *control = o.page->findChild<PullToRefresh *>(refresh);
    QVERIFY(control);
    QVERIFY(waitFor([&] { return !o.records()->logLoading() && !o.state()->historyLoading(); }));
    QWidget *viewport = o.page->findChild<QScrollArea *>(scroll)->viewport();
    // Steps 12 ms apart form one gesture; the pause of 1000 ms below starts a new one.
    ulong time = 100000;
    const auto step = [&] {
        // Each step scrolls up by 120 at the top of the view, which pulls the refresh control.
        QWheelEvent wheel(QPointF(50, 20), viewport->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(time);
        time += 12;
        QApplication::sendEvent(viewport, &wheel);
    };
    // One gesture of 80 steps past the top; the first page comes back in its middle.
    for (int i = 0; i < 10; ++i)
        step();
    // Ten steps are enough to start a refresh.
    QVERIFY(control->isRefreshing());
    QVERIFY(waitFor([&] { return !control->isRefreshing(); }));
    for (int i = 10; i < 80; ++i)
        step();
    o.fixture->sim.drain();
    QVERIFY(waitFor([&] { return !control->isRefreshing(); }));
    // The remaining 70 steps of the same gesture start no second refresh, so only two page
    // requests are made.
    QCOMPARE(o.fixture->requestCount(pages), 2);
    // A gesture after a pause refreshes again.
    time += 1000;
    step();
    // After the pause a single step starts a refresh again, making a third request.
    QVERIFY(control->isRefreshing());
    QVERIFY(waitFor([&] { return o.fixture->requestCount(pages) == 3; }));
}

QTEST_MAIN(TstEventPage)
#include "tst_event_page.moc"
