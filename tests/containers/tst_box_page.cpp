// The container page against the simulated back end: the load, paging, the summary, the cells,
// the delete hover, edit and delete with their confirmation and toasts.

#include "box_fixture.h"

#include "tv_items_view/grid_views/tv_items_header_view.h"

#include "app/app_string.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

// Opens the edit dialog of a row and types name over the container's name.
DialogFrame *editName(BoxFixture &f, int row, const QString &name)
{
    // Action icon 0 of a row opens its edit dialog. Returns nullptr when no dialog shows, so
    // callers can QVERIFY the result.
    f.clickAction(row, 0);
    DialogFrame *dialog = f.dialog(QStringLiteral("boxEditDialog"));
    if (!dialog)
        return nullptr;
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("boxEditName"));
    // Selects the whole name so the typed text replaces it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, name);
    return dialog;
}

// Types row r of the add dialog: its name, then its four octets.
void typeAddRow(DialogFrame *dialog, int r, const QString &name, const QStringList &octets)
{
    // octets.value(i) gives an empty string past the end of the list, so {} or a short list leaves
    // the rest empty. For example, "...".split('.') gives four empty octets.
    QWidget *row = dialog->findChild<QWidget *>(QStringLiteral("boxAddRow%1").arg(r));
    QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("boxAddName")), name);
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("octet%1").arg(i + 1)), octets.value(i));
}

// Picks the model and the area of the add dialog with the keyboard, each `downs` steps down.
void pickModelAndArea(DialogFrame *dialog, int downs)
{
    // Each combo gets focus and then downs presses, counted from whatever it shows now. From
    // nothing chosen, two presses give the model and area that batchAddSendsTheRowsAsTyped expects
    // in the body: RV2 and 101002.
    for (const char *name : {"boxModelCombo", "boxAreaCombo"}) {
        auto *combo = dialog->findChild<QComboBox *>(QString::fromLatin1(name));
        combo->setFocus();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
}

// What the add dialog shows: each row's name and octets, the model and the area.
QStringList shownForm(DialogFrame *dialog)
{
    QStringList shown;
    // Walks boxAddRow0, boxAddRow1 and so on until a number has no row, so the count follows the
    // dialog.
    for (int r = 0;; ++r) {
        auto *row = dialog->findChild<QWidget *>(QStringLiteral("boxAddRow%1").arg(r));
        if (!row)
            break;
        QStringList texts{row->findChild<QLineEdit *>(QStringLiteral("boxAddName"))->text()};
        for (int i = 1; i <= 4; ++i)
            texts << row->findChild<QLineEdit *>(QStringLiteral("octet%1").arg(i))->text();
        // One entry per row, as "name|o1|o2|o3|o4". An empty row reads "||||".
        shown << texts.join(u'|');
    }
    // The model and the area texts come last. An empty form is therefore {"||||", "", ""}, and
    // three rows give five entries.
    for (const char *name : {"boxModelCombo", "boxAreaCombo"})
        shown << dialog->findChild<QComboBox *>(QString::fromLatin1(name))->currentText();
    return shown;
}

} // namespace

// Each test builds its own BoxFixture against the simulated back end. Requests are counted and
// their bodies kept by path, and clearRequests() restarts the counts before the step under test.
class TestBoxPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsSummaryRowsAndAreas();
    void pagingFollowsFullPagesAndRecovers();
    void wheelAtTheEndAsksAgain();
    void olderPageReplyIsDropped();
    void summaryAndAreasKeptOnFailure();
    void cells_data();
    void cells();
    void headerLabelsFollowTheLanguage();
    void nextPageTakesTheWindowsWidth();
    void deleteIconTurnsRedUnderThePointer();
    void editSendsTheRowAndReloads();
    void editOfARowWithoutAWholeAreaOpensNothing();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void failedWriteShowsTheMessage();
    void batchAddSendsTheRowsAsTyped_data();
    void batchAddSendsTheRowsAsTyped();
    void refusedBatchAddOpensAgainAsTyped_data();
    void refusedBatchAddOpensAgainAsTyped();
    void batchAddOpenedWhileTheAddIsOnItsWay();
    void siteWithoutContainersHasNoGrid();
    void rowTapOpensTheDetailViewAndBackKeepsTheList();
    void slowPickDeleteReachesThePickedSite();
    void editConfirmedAfterASiteChangeSendsNothing();
    void siteChangeLeavesNoFigureOfTheSiteBefore();
    void summaryFailureTakesTheCard_data();
    void summaryFailureTakesTheCard();
    void wheelOverTheTargetsScrollsTheView();
};

void TestBoxPage::loadsSummaryRowsAndAreas()
{
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    // Opening the page stores it as the left menu's selection.
    QCOMPARE(Storage::getString(PrefKeys::appLeftSel), QStringLiteral("mboxm"));
    // The first load asks for page 1 at 100 rows, once.
    QCOMPARE(f.bodies(f.path("box/list/page")), QStringList{R"({"page":1,"page_size":100})"});
    QCOMPARE(f.requestCount(f.path("box/anggregation")), 1);
    QCOMPARE(f.requestCount(f.path("site/list/childs")), 1);

    // The figures come from the simulator's own aggregation for the site, so the test does not
    // depend on its data. Power goes through AppString::realText.
    const json summary = f.server().data().boxes().aggregation(BoxFixture::siteId);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->text(),
             QString::number(summary["online"].get<qint64>()));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("boxAlarmValue"))->text(),
             QString::number(summary["fault_alter"].get<qint64>()));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("boxPowerValue"))->text(),
             AppString::realText(summary["total_power"].get<double>()));
    // A full first page of 100 rows, numbered from 1, four areas, and a grid of nine columns.
    QCOMPARE(f.state()->rowList()->size(), 100);
    QCOMPARE(f.state()->rowList()->first()->index, 1);
    QCOMPARE(f.state()->listSiteChilds.size(), 4);
    QVERIFY(f.grid());
    QCOMPARE(f.grid()->columnCount(), 9);
}

void TestBoxPage::pagingFollowsFullPagesAndRecovers()
{
    BoxFixture f;
    // 250 rows give pages of 100, 100 and 50.
    f.boxes().resize(250); // two full pages and a short one
    QVERIFY(f.openPage());
    const QString list = f.path("box/list/page");

    // A passing failure of page 2 leaves the rows and lets the next scroll end try again.
    f.server().failNext(list, 1, sim::Failure::serverError(QStringLiteral("busy")));
    f.scrollToEnd();
    QVERIFY(waitFor([&] { return f.requestCount(list) == 2 && !f.state()->isLoading(); }));
    QCOMPARE(f.state()->rowList()->size(), 100);
    // page() is the next page to ask for. After page 1 it is 2, and the failed page 2 leaves it at
    // 2.
    QCOMPARE(f.state()->page(), 2);

    f.scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 200; }));
    QCOMPARE(f.bodies(list).last(), QStringLiteral(R"({"page":2,"page_size":100})"));
    // Numbers run on across pages: row 150 of the second page is number 151.
    QCOMPARE(f.state()->rowList()->at(150)->index, 151);

    f.scrollToEnd();
    // The short third page brings the total to 250.
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 250 && !f.state()->isLoading(); }));
    // At least a full page held: a further end asks for the next page even after a short one.
    f.scrollToEnd();
    // Requests so far: page 1, the failed page 2, page 2, page 3, and now page 4 as the fifth. No
    // rows are added.
    QVERIFY(waitFor([&] { return f.requestCount(list) == 5 && !f.state()->isLoading(); }));
    QCOMPARE(f.bodies(list).last(), QStringLiteral(R"({"page":4,"page_size":100})"));
    QCOMPARE(f.state()->rowList()->size(), 250);
}

void TestBoxPage::wheelAtTheEndAsksAgain()
{
    BoxFixture f;
    // Exactly one full page, so page 2 comes back empty.
    f.boxes().resize(100); // one full page, then nothing
    QVERIFY(f.openPage());
    const QString list = f.path("box/list/page");
    auto *body = f.grid()->body();

    // The wheel gesture that reaches the end asks for page 2.
    QVERIFY(WheelGesture(body->viewport()).toEnd(body));
    QVERIFY(waitFor([&] { return f.requestCount(list) == 2 && !f.state()->isLoading(); }));
    // The empty page 2 leaves the view at its end: a gesture there is the next scroll end.
    WheelGesture(body->viewport()).turn(1);
    // A single turn at the end asks for page 3.
    QVERIFY(waitFor([&] { return f.requestCount(list) == 3 && !f.state()->isLoading(); }));
    QCOMPARE(f.bodies(list).last(), QStringLiteral(R"({"page":3,"page_size":100})"));
    QCOMPARE(f.state()->rowList()->size(), 100);
}

void TestBoxPage::olderPageReplyIsDropped()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    const QString list = f.path("box/list/page");
    // The next list request, page 2, is held back 400 ms.
    f.server().failNext(list, 1, sim::Failure::delay(400));
    f.scrollToEnd();
    QVERIFY(waitFor([&] { return f.requestCount(list) == 2; }));
    // A full load overtakes the late page 2.
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    QVERIFY(waitFor([&] { return f.requestCount(list) == 3; }));
    // Delivers the held page 2 reply after the reload.
    f.sim.drain();
    QVERIFY(f.settle());
    // Only the reload's 100 rows remain, starting with id 1010001, and the next page is 2 again.
    // The late page 2 reply is not appended.
    QCOMPARE(f.state()->rowList()->size(), 100);
    QCOMPARE(f.rowIds().first(), 1010001);
    QCOMPARE(f.state()->page(), 2);
}

void TestBoxPage::summaryAndAreasKeptOnFailure()
{
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    // The figure shown before the failing reload.
    const QString online = page->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->text();
    f.server().failNext(f.path("box/anggregation"), 1, sim::Failure::serverError(QStringLiteral("down")));
    f.server().failNext(f.path("site/list/childs"), 1, sim::Failure::serverError(QStringLiteral("down")));
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    // The areas request is counted before waiting for everything to settle.
    QVERIFY(waitFor([&] { return f.requestCount(f.path("site/list/childs")) == 2; }));
    QVERIFY(f.settle());
    // The failed reload keeps the earlier figure and the four areas.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->text(), online);
    QCOMPARE(f.state()->listSiteChilds.size(), 4);
}

void TestBoxPage::cells_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("columnId");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("copyable");
    // Default text colour: every row not about status expects it.
    const QRgb dark = 0xFF333333;
    QTest::newRow("not online") << "zh"
                                << "yunxingzhuangtai"
                                << R"({"status":0})"
                                << "未在线" << dark << "" << true;
    // Status 1 is green, 2 is red, and any other non-zero value, such as 7, reads Offline in red
    // like 2. Status 0 reads 未在线 in the dark colour.
    QTest::newRow("online") << "en"
                            << "yunxingzhuangtai"
                            << R"({"status":1})"
                            << "Online" << QRgb(0xFF69B784) << "" << true;
    QTest::newRow("offline") << "en"
                             << "yunxingzhuangtai"
                             << R"({"status":2})"
                             << "Offline" << QRgb(0xFFFD6A5E) << "" << true;
    QTest::newRow("other status") << "en"
                                  << "yunxingzhuangtai"
                                  << R"({"status":7})"
                                  << "Offline" << QRgb(0xFFFD6A5E) << "" << true;
    // This name cell shows empty text and cannot be copied.
    QTest::newRow("name with null") << "zh"
                                    << "mingcheng"
                                    << R"({"name":"RV1-null-3"})"
                                    << "" << dark << "" << false;
    // Power keeps one decimal at least (35 gives "35.0", 2.5 gives "2.5"), and an empty unit shows
    // none.
    QTest::newRow("power with unit") << "zh"
                                     << "zongnenghao"
                                     << R"({"distribution_box_power":35,"distribution_box_power_unit":"kW"})"
                                     << "35.0" << dark << "kW" << true;
    QTest::newRow("power without unit") << "zh"
                                        << "zongnenghao"
                                        << R"({"distribution_box_power":2.5,"distribution_box_power_unit":""})"
                                        << "2.5" << dark << "" << true;
    // A missing temperature shows "0.0" with ℃. 38.25 keeps both decimals.
    QTest::newRow("absent temperature") << "zh"
                                        << "gongyewendu"
                                        << R"({})"
                                        << "0.0" << dark << "℃" << true;
    QTest::newRow("return temperature") << "zh"
                                        << "huiyewendu"
                                        << R"({"return_liquid_temp":38.25})"
                                        << "38.25" << dark << "℃" << true;
    // The number column holds the row's place: "1" for the only row. It cannot be copied.
    QTest::newRow("number column") << "zh"
                                   << "xuhao"
                                   << R"({})"
                                   << "1" << dark << "" << false;
    QTest::newRow("area") << "zh"
                          << "suoshukuangqu"
                          << R"({"site_name":"A区"})"
                          << "A区" << dark << "" << true;
}

void TestBoxPage::cells()
{
    QFETCH(QString, language);
    QFETCH(QString, columnId);
    QFETCH(QString, patch);
    QFETCH(QString, text);
    QFETCH(QRgb, color);
    QFETCH(QString, unit);
    QFETCH(bool, copyable);
    BoxFixture f;
    std::vector<json> &rows = f.boxes();
    rows.resize(1);
    // Base row. The patch's keys overwrite it one by one, so each data row changes only what it
    // names. site_id is a string here.
    json row = {{"id", 1010001}, {"name", "A-01"}, {"ip", "10.0.0.1"}, {"status", 1}, {"site_id", "101001"}};
    const json changes = json::parse(patch.toStdString());
    for (const auto &[key, value] : changes.items())
        row[key] = value;
    rows[0] = row;
    // The language is set before opening, so the cells are built in it.
    Localization::instance().switchLanguage(language, false);
    QVERIFY(f.openPage());
    // Columns are looked up by id, so the test does not depend on their order.
    const TvCellContent cell = f.grid()->cellContent(0, f.column(columnId));
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.textColor.rgba(), color);
    QCOMPARE(cell.unit, unit);
    QCOMPARE(cell.copyable, copyable);
}

void TestBoxPage::headerLabelsFollowTheLanguage()
{
    BoxFixture f;
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    QVERIFY(f.openPage());
    QStringList labels;
    for (int i = 0; i < f.grid()->columnCount(); ++i)
        labels << f.grid()->headerContent(i).text;
    QCOMPARE(labels, (QStringList{"No.", "Name", "IP", "Operating Status", "Power", "Supply Liquid Temp",
                                  "Return Liquid Temp", "Area", "Action"}));
    // Widths from the window's width less the navigation, taken when the page arrived.
    const double w = f.window->width() - 151.0;
    // Room is the window width less 151. The number column is fixed at 50 and column 5 at 160.
    // Name and action take 10% and 12% of the room: a 1280-wide window gives 1129, so 112.9 and
    // 135.48.
    QCOMPARE(f.grid()->columnWidthAt(0), 50.0);
    QCOMPARE(f.grid()->columnWidthAt(1), 0.10 * w);
    QCOMPARE(f.grid()->columnWidthAt(5), 160.0);
    QCOMPARE(f.grid()->columnWidthAt(8), 0.12 * w);
}

void TestBoxPage::nextPageTakesTheWindowsWidth()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    auto *grid = f.grid();
    const int name = f.column(QStringLiteral("mingcheng"));
    const int power = f.column(QStringLiteral("zongnenghao"));
    const double narrowRoom = f.window->width() - 151.0;

    // The operator widens the name column by dragging the edge of its label.
    const double before = grid->columnWidthAt(name);
    QWidget *header = grid->header()->viewport();
    // Presses on the handle at the name column's right edge and drags it 50 pixels in ten moves.
    const QPoint edge = grid->header()->handleRect(name).center();
    QTest::mousePress(header, Qt::LeftButton, {}, edge);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(header, edge + QPoint(5 * step, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, edge + QPoint(50, 0));
    const double dragged = grid->columnWidthAt(name);
    // The drag has to add clearly more than 20 pixels.
    QVERIFY(dragged > before + 20);

    // A wider window changes no column until the next page arrives; then the page's room decides,
    // but for the width the operator dragged.
    f.window->resize(f.window->width() + 200, f.window->height());
    // Waits until the resize has reached the window before comparing.
    QVERIFY(waitFor([&] { return f.window->width() - 151.0 > narrowRoom; }));
    // Still 12% of the old room: the resize alone changes no column.
    QCOMPARE(grid->columnWidthAt(power), 0.12 * narrowRoom);
    // The next page arrives and takes the new room. It is the same grid object, and only the
    // dragged name column keeps its width.
    f.scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 200 && !f.state()->isLoading(); }));
    QCOMPARE(f.grid(), grid);
    QCOMPARE(grid->columnWidthAt(power), 0.12 * (f.window->width() - 151.0));
    QCOMPARE(grid->columnWidthAt(name), dragged);
}

void TestBoxPage::deleteIconTurnsRedUnderThePointer()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    const TvCellContent action = f.grid()->cellContent(1, f.column(QStringLiteral("caozuo")));
    // Icon 0 is edit, with no hover image. Icon 1 is delete, with a red image and a red tint under
    // the pointer.
    QCOMPARE(action.icons.size(), 2);
    QCOMPARE(action.icons[1].hoverImage, QStringLiteral("images/icon_pool_delete_red.png"));
    QCOMPARE(action.icons[1].hoverTint.rgba(), QRgb(0xFFFD6A5E));
    QVERIFY(action.icons[0].hoverImage.isEmpty());

    // The action column sits at the right end: scroll there first.
    f.grid()->horizontalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QWidget *viewport = f.grid()->body()->viewport();
    // The action column is only reachable after the horizontal scroll, so the test waits until the
    // icon's point lies in the viewport.
    QVERIFY(waitFor([&] { return viewport->rect().contains(f.actionIcon(1, 1)); }));
    QTest::mouseMove(viewport, f.actionIcon(1, 1));
    // Hovering delete sets the flag and selects the row's id. Moving to another cell clears the
    // flag.
    QVERIFY(waitFor([&] { return f.state()->isDeleteHover; }));
    QCOMPARE(f.state()->selectId, QString::number(f.rowIds().at(1)));
    QTest::mouseMove(viewport, f.grid()->cellRect(3, 1).center());
    QVERIFY(waitFor([&] { return !f.state()->isDeleteHover; }));
}

void TestBoxPage::editSendsTheRowAndReloads()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    const qint64 id = f.rowIds().at(2);
    DialogFrame *dialog = editName(f, 2, QStringLiteral("Box-9"));
    QVERIFY(dialog);
    auto *ip = dialog->findChild<QLineEdit *>(QStringLiteral("boxEditIp"));
    // The IP field opens with the row's IP.
    QCOMPARE(ip->text(), f.state()->rowList()->at(2)->ip);
    ip->selectAll();
    QTest::keyClicks(ip, QStringLiteral("10.1.2.3"));
    // Restarts the counts so only requests caused by Ok are seen.
    f.server().clearRequests();
    f.click(dialog->okButton());
    const QString update = QStringLiteral("box/update/101/%1").arg(id);
    QVERIFY(waitFor([&] { return f.requestCount(update) == 1; }));
    // The simulator may hold site_id as a string or a number. Either way, the body has to send it
    // as a number.
    const qint64 area = f.boxes()[2]["site_id"].is_string() ? std::stoll(f.boxes()[2]["site_id"].get<std::string>())
                                                            : f.boxes()[2]["site_id"].get<qint64>();
    // The body keeps the field order name, ip, site_id, with the edited name and IP.
    QCOMPARE(f.bodies(update).first(), QStringLiteral(R"({"name":"Box-9","ip":"10.1.2.3","site_id":%1})").arg(area));
    QVERIFY(f.toast(QStringLiteral("修改成功!")));
    // Page 1 alone again; the summary and the areas are not asked for.
    QVERIFY(waitFor([&] { return f.requestCount(f.path("box/list/page")) == 1 && f.state()->page() == 2; }));
    QCOMPARE(f.bodies(f.path("box/list/page")).first(), QStringLiteral(R"({"page":1,"page_size":100})"));
    QCOMPARE(f.requestCount(f.path("box/anggregation")), 0);
    // The reloaded first page shows the new name.
    QCOMPARE(f.state()->rowList()->at(2)->name, QStringLiteral("Box-9"));
}

void TestBoxPage::editOfARowWithoutAWholeAreaOpensNothing()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    // Found by id, since its row position depends on the simulator's data.
    const int row = int(f.rowIds().indexOf(1010012)); // its area is "B-07"
    QVERIFY(row >= 0);
    f.clickAction(row, 0);
    // An error toast, and no edit dialog for this row.
    QVERIFY(f.toast(QStringLiteral("站点信息错误")));
    QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
    QVERIFY(f.dialogGone(QStringLiteral("boxEditDialog")));
}

void TestBoxPage::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("ok") << "dialogOkButton" << true;
    QTest::newRow("cancel") << "dialogCancelButton" << false;
    QTest::newRow("close icon") << "dialogCloseButton" << false;
    // An empty answer stands for Escape.
    QTest::newRow("escape") << "" << false;
}

void TestBoxPage::deleteAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    BoxFixture f;
    QVERIFY(f.openPage());
    const qint64 id = f.rowIds().at(0);
    const QString name = f.state()->rowList()->at(0)->name;
    // Action icon 1 is delete. It selects the row's id before the question shows.
    f.clickAction(0, 1);
    QCOMPARE(f.state()->selectId, QString::number(id));
    DialogFrame *dialog = f.dialog(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("删除"));
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"))->accessibleName(),
             QStringLiteral("确定要删除“%1”吗?").arg(name));
    f.server().clearRequests();
    // Escape goes to the dialog. Every other answer is a button found by object name.
    if (answer.isEmpty())
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        f.click(dialog->findChild<QAbstractButton *>(answer));
    QVERIFY(f.dialogGone(QStringLiteral("boxDeleteDialog")));
    const QString remove = QStringLiteral("box/101/%1").arg(id);
    // Ok sends one delete, reloads, and the id is gone from the rows.
    if (sent) {
        QVERIFY(f.toast(QStringLiteral("删除成功!")));
        QCOMPARE(f.requestCount(remove), 1);
        QVERIFY(waitFor([&] { return f.state()->page() == 2 && !f.rowIds().isEmpty(); }));
        QVERIFY(!f.rowIds().contains(id));
    } else {
        // Gives a request that should not be there 50 ms to show up before counting.
        QTest::qWait(50);
        QCOMPARE(f.requestCount(remove), 0);
        QCOMPARE(f.requestCount(f.path("box/list/page")), 0);
    }
}

void TestBoxPage::failedWriteShowsTheMessage()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    const qint64 id = f.rowIds().at(0);
    // The delete fails once with status 400 and the given message.
    f.server().failNext(QStringLiteral("box/101/%1").arg(id), 1,
                        sim::Failure::serverError(QStringLiteral("矿箱正在运行"), 400));
    f.clickAction(0, 1);
    DialogFrame *dialog = f.dialog(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    f.server().clearRequests();
    f.click(dialog->okButton());
    // The error toast shows the back end's message. Nothing reloads, and the row stays first.
    InfoToast *toast = f.toast(QStringLiteral("矿箱正在运行"));
    QVERIFY(toast);
    QCOMPARE(toast->kind(), InfoToast::Kind::Error);
    QCOMPARE(f.requestCount(f.path("box/list/page")), 0);
    QCOMPARE(f.rowIds().first(), id);
}

void TestBoxPage::batchAddSendsTheRowsAsTyped_data()
{
    QTest::addColumn<QString>("secondOctet");
    QTest::addColumn<QString>("secondRowIp");
    QTest::addColumn<bool>("accepted");
    // In the accepted row, the second row's IP is given whole and split into its four octets.
    QTest::newRow("accepted") << "12"
                              << "10.12.0.8" << true;
    // Sent as typed, without a check; the back end refuses the whole batch and stores none of it.
    QTest::newRow("empty row and a 999") << "999"
                                         << "..." << false;
}

void TestBoxPage::batchAddSendsTheRowsAsTyped()
{
    QFETCH(QString, secondOctet);
    QFETCH(QString, secondRowIp);
    QFETCH(bool, accepted);
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    // The simulator's stored rows before the add, to measure what the add stored.
    const size_t before = f.boxes().size();
    f.click(page->findChild<QWidget *>(QStringLiteral("boxBatchAddButton")));
    DialogFrame *dialog = f.dialog(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    // A second row, so the body holds two entries.
    f.click(dialog->findChild<QToolButton *>(QStringLiteral("boxAddRowButton")));
    typeAddRow(dialog, 0, QStringLiteral("N-1"), {"10", secondOctet, "0", "7"});
    typeAddRow(dialog, 1, QStringLiteral("N-2"), secondRowIp.split(QLatin1Char('.')));
    // Two presses on each combo pick RV2 and area 101002, which the body below carries on every
    // row.
    pickModelAndArea(dialog, 2);
    f.server().clearRequests();
    f.click(dialog->okButton());
    const QString add = f.path("box/batch/add");
    QVERIFY(waitFor([&] { return f.requestCount(add) == 1; }));
    // Rows in order, the octets joined as typed (empty ones stay empty), one area and model.
    QCOMPARE(f.bodies(add).first(),
             QStringLiteral(R"([{"name":"N-1","ip":"10.%1.0.7","site_id":101002,"category":"RV2"},)"
                            R"({"name":"N-2","ip":"%2","site_id":101002,"category":"RV2"}])")
                 .arg(secondOctet, secondRowIp));
    // Accepted: a success toast, a reload of page 1 only, and both rows stored.
    if (accepted) {
        QVERIFY(f.toast(QStringLiteral("添加成功!")));
        QVERIFY(waitFor([&] { return f.requestCount(f.path("box/list/page")) == 1 && f.state()->page() == 2; }));
        QCOMPARE(f.boxes().size(), before + 2);
    } else {
        InfoToast *toast = nullptr;
        // Waits for the last toast to be an error one. Its text depends on the simulator, so only
        // a non-empty title is checked.
        QVERIFY(waitFor([&] {
            const QList<InfoToast *> toasts = InfoToast::shownToasts();
            toast = toasts.isEmpty() ? nullptr : toasts.last();
            return toast && toast->kind() == InfoToast::Kind::Error;
        }));
        QVERIFY(!toast->title().isEmpty());
        QCOMPARE(f.boxes().size(), before);
        QCOMPARE(f.requestCount(f.path("box/list/page")), 0);
    }
}

void TestBoxPage::refusedBatchAddOpensAgainAsTyped_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << false << QStringLiteral("矿箱名称重复");
    QTest::newRow("connection lost") << true << QStringLiteral("连接错误");
}

// A batch add the back end refuses, or whose connection is lost, opens its dialog again holding
// the rows, the model and the area as typed; the message shows as before. Only a success or
// leaving the dialog without Ok empties it.
void TestBoxPage::refusedBatchAddOpensAgainAsTyped()
{
    QFETCH(bool, dropped);
    QFETCH(QString, message);
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    QWidget *batchAdd = page->findChild<QWidget *>(QStringLiteral("boxBatchAddButton"));
    f.click(batchAdd);
    DialogFrame *dialog = f.dialog(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    f.click(dialog->findChild<QToolButton *>(QStringLiteral("boxAddRowButton")));
    f.click(dialog->findChild<QToolButton *>(QStringLiteral("boxAddRowButton")));
    // Three rows typed as N-r with IP 10.9.r.r+7.
    for (int r = 0; r < 3; ++r)
        typeAddRow(dialog, r, QStringLiteral("N-%1").arg(r), {"10", "9", QString::number(r), QString::number(r + 7)});
    pickModelAndArea(dialog, 2);
    const QStringList typed = shownForm(dialog);
    QCOMPARE(typed.first(), QStringLiteral("N-0|10|9|0|7"));
    // Three rows plus the model and the area.
    QCOMPARE(typed.size(), 5);

    const QString add = f.path("box/batch/add");
    // The path is escaped because failNext matches it as a regular expression. drop() loses the
    // connection instead of answering.
    f.server().failNext(QRegularExpression::escape(add), 1,
                        dropped ? sim::Failure::drop() : sim::Failure::serverError(message, 400));
    f.server().clearRequests();
    f.click(dialog->okButton());
    InfoToast *toast = f.toast(message);
    QVERIFY(toast);
    QCOMPARE(toast->kind(), InfoToast::Kind::Error);
    // Waits for a dialog other than the one Ok closed.
    DialogFrame *again = nullptr;
    QVERIFY(waitFor([&] {
        again = f.openDialog(QStringLiteral("boxAddDialog"));
        return again && again != dialog;
    }));
    QCOMPARE(shownForm(again), typed);
    QCOMPARE(f.requestCount(f.path("box/list/page")), 0);

    // Ok again sends the same; taken, the dialog is gone and the next one opens empty.
    const QString sent = f.bodies(add).last();
    f.click(again->okButton());
    QVERIFY(f.toast(QStringLiteral("添加成功!")));
    // The second Ok sends the same body again.
    QCOMPARE(f.bodies(add), (QStringList{sent, sent}));
    QVERIFY(f.dialogGone(QStringLiteral("boxAddDialog")));
    f.click(batchAdd);
    DialogFrame *next = nullptr;
    QVERIFY(waitFor([&] {
        next = f.openDialog(QStringLiteral("boxAddDialog"));
        return next && next != again;
    }));
    // After the success the form is empty: one empty row and no model or area.
    QCOMPARE(shownForm(next), (QStringList{"||||", "", ""}));

    // Refused again, then left with Cancel: the next opening is empty too.
    typeAddRow(next, 0, QStringLiteral("N-9"), {});
    // One press each this time: index 0 of both combos.
    pickModelAndArea(next, 1);
    f.server().failNext(QRegularExpression::escape(add), 1, sim::Failure::serverError(message, 400));
    f.click(next->okButton());
    // The refused form comes back holding the name typed before.
    QVERIFY(waitFor([&] {
        again = f.openDialog(QStringLiteral("boxAddDialog"));
        return again && again != next;
    }));
    QCOMPARE(shownForm(again).first(), QStringLiteral("N-9||||"));
    f.click(again->cancelButton());
    QVERIFY(f.dialogGone(QStringLiteral("boxAddDialog")));
    f.click(batchAdd);
    QVERIFY(waitFor([&] {
        next = f.openDialog(QStringLiteral("boxAddDialog"));
        return next && next != again;
    }));
    // Cancel on the refused form also leaves the next opening empty.
    QCOMPARE(shownForm(next), (QStringList{"||||", "", ""}));
    f.click(next->cancelButton());
}

// While an add is on its way, the dialog opened again holds what its Ok handed over; the refusal
// then opens no second dialog over it.
void TestBoxPage::batchAddOpenedWhileTheAddIsOnItsWay()
{
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    QWidget *batchAdd = page->findChild<QWidget *>(QStringLiteral("boxBatchAddButton"));
    f.click(batchAdd);
    DialogFrame *dialog = f.dialog(QStringLiteral("boxAddDialog"));
    QVERIFY(dialog);
    typeAddRow(dialog, 0, QStringLiteral("N-1"), {});
    pickModelAndArea(dialog, 1);
    const QStringList typed = shownForm(dialog);
    const QString add = f.path("box/batch/add");
    // The refusal is sent only after 1500 ms, which leaves time to open the dialog again before it
    // comes back.
    f.server().failNext(QRegularExpression::escape(add), 1,
                        sim::Failure::serverError(QStringLiteral("矿箱名称重复"), 400).after(1500));
    f.click(dialog->okButton());
    // Ok closes the dialog before the answer comes.
    QVERIFY(f.dialogGone(QStringLiteral("boxAddDialog")));
    QVERIFY(waitFor([&] { return f.requestCount(add) == 1; }));

    f.click(batchAdd);
    DialogFrame *meanwhile = nullptr;
    QVERIFY(waitFor([&] {
        meanwhile = f.openDialog(QStringLiteral("boxAddDialog"));
        return meanwhile && meanwhile != dialog;
    }));
    // Opened while the add is under way, it holds the form Ok sent.
    QCOMPARE(shownForm(meanwhile), typed);
    QVERIFY(f.toast(QStringLiteral("矿箱名称重复")));
    // Waits until the held refusal has been answered.
    QVERIFY(waitFor([&] { return f.server().pendingDelayed() == 0 && answered(); }));
    // After the refusal the same dialog is still the open one, and it is the only visible add
    // dialog among the top-level widgets.
    QCOMPARE(f.openDialog(QStringLiteral("boxAddDialog")), meanwhile);
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += w->objectName() == QLatin1String("boxAddDialog") && w->isVisible();
    QCOMPARE(open, 1);
    f.click(meanwhile->cancelButton());
    QVERIFY(f.dialogGone(QStringLiteral("boxAddDialog")));
}

void TestBoxPage::siteWithoutContainersHasNoGrid()
{
    BoxFixture f;
    // No containers at all for the site.
    f.boxes().clear();
    // Opens the frame only if the fixture has none yet. The page is then opened through its menu
    // entry.
    QVERIFY(ConsoleFixture::frame() || f.openFrame());
    QVERIFY(f.ConsoleFixture::openPage<MBoxMPage>(QStringLiteral("leftMenu_mboxm")));
    // Waits for the summary and the first page to be done.
    QVERIFY(waitFor([&] { return f.state()->boxAnggregation && f.state()->page() == 2; }));
    // Without rows there is no grid, and the online figure reads "0".
    QVERIFY(!f.grid());
    QCOMPARE(f.page()->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->text(), QStringLiteral("0"));
}

void TestBoxPage::rowTapOpensTheDetailViewAndBackKeepsTheList()
{
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    const qint64 id = f.rowIds().at(1);
    f.server().clearRequests();
    QWidget *viewport = f.grid()->body()->viewport();
    // Clicks the name cell of row 1. A cell tap, unlike the action icons, opens the detail view.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      f.grid()->cellRect(1, f.column(QStringLiteral("mingcheng"))).center());
    QVERIFY(waitFor([&] { return page->detailView()->isVisible(); }));
    QVERIFY(!page->listView()->isVisible());
    QCOMPARE(f.state()->selectId, QString::number(id));
    // The detail asks the back end for that one box.
    QVERIFY(waitFor([&] { return f.requestCount(QStringLiteral("box/101/%1").arg(id)) == 1; }));

    // Back: the list as it was, nothing reloaded.
    f.click(page->detailView()->findChild<QWidget *>(QStringLiteral("boxTuBack")));
    QVERIFY(waitFor([&] { return page->listView()->isVisible(); }));
    QVERIFY(!page->detailView()->isVisible());
    QCOMPARE(f.requestCount(f.path("box/list/page")), 0);
    QCOMPARE(f.state()->rowList()->size(), 100);

    // A full load while the view is open returns to the list.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.grid()->cellRect(2, f.column(QStringLiteral("ip"))).center());
    QVERIFY(waitFor([&] { return page->detailView()->isVisible(); }));
    // A full load while the detail is open returns to the list. It is the only list request since
    // clearRequests().
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    QVERIFY(waitFor([&] { return page->listView()->isVisible() && f.requestCount(f.path("box/list/page")) == 1; }));
    QVERIFY(f.settle());
    QVERIFY(!page->detailView()->isVisible());
}

void TestBoxPage::slowPickDeleteReachesThePickedSite()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    // Switches to the site at index 1, waiting as the fixture's 1500 allows.
    QVERIFY(f.pickSite(1, 1500, [&] { return f.settle(); }));
    // The rows of the site before are still there, under the page's loading state.
    QCOMPARE(f.state()->getSiteid(), QStringLiteral("101"));
    // While the new site is loading, batch add opens no dialog.
    BoxFixture::clickWhereShown(BoxFixture::page()->findChild<QWidget *>(QStringLiteral("boxBatchAddButton")));
    QVERIFY(!BoxFixture::openDialog(QStringLiteral("boxAddDialog")));

    QVERIFY(waitFor([&] { return f.state()->getSiteid() == QStringLiteral("102") && f.settle(); }));
    const qint64 id = f.rowIds().at(0);
    // Row 0 now belongs to site 102, as the simulator's first box there shows.
    QCOMPARE(id, f.boxes(102).front()["id"].get<qint64>());
    f.clickAction(0, 1);
    DialogFrame *dialog = f.dialog(QStringLiteral("boxDeleteDialog"));
    QVERIFY(dialog);
    f.click(dialog->okButton());
    QVERIFY(f.toast(QStringLiteral("删除成功!")));
    const QString remove = QStringLiteral("box/102/%1").arg(id);
    QCOMPARE(f.requestCount(remove), 1);
    // The delete is sent as DELETE with no body, to the new site's path.
    QCOMPARE(f.server().requestsTo(remove).first().method, QByteArray("DELETE"));
    QCOMPARE(f.server().requestsTo(remove).first().body, QByteArray());
    // No recorded DELETE went anywhere but site 102.
    for (const sim::RecordedRequest &request : f.server().requests())
        QVERIFY2(request.method != "DELETE" || request.path.contains(QLatin1String("/box/102/")),
                 qPrintable(request.path));
}

void TestBoxPage::editConfirmedAfterASiteChangeSendsNothing()
{
    BoxFixture f;
    QVERIFY(f.openPage());
    const qint64 id = f.rowIds().at(2);
    DialogFrame *dialog = editName(f, 2, QStringLiteral("Box-9"));
    QVERIFY(dialog);

    // Behind the open dialog the frame has loaded another site and the page has reloaded for it.
    SiteListSimpleEntity other;
    other.id = RecordId(102);
    SelectedSite::store(other);
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    QVERIFY(waitFor([&] { return f.state()->getSiteid() == QStringLiteral("102") && f.settle(); }));
    // Ok is pressed after the page has loaded for site 102.
    f.click(dialog->okButton());

    // An error toast. The dialog closes, and no update goes to the old site or the new one.
    QVERIFY(f.toast(QStringLiteral("站点已切换，操作未发送")));
    QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
    QVERIFY(f.dialogGone(QStringLiteral("boxEditDialog")));
    QCOMPARE(f.requestCount(QStringLiteral("box/update/101/%1").arg(id)), 0);
    QCOMPARE(f.requestCount(QStringLiteral("box/update/102/%1").arg(id)), 0);
}

void TestBoxPage::siteChangeLeavesNoFigureOfTheSiteBefore()
{
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    QVERIFY(!page->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->text().isEmpty());
    // Every first request for site 102 fails once.
    for (const char *path : {"box/anggregation", "box/list/page", "site/list/childs"})
        f.server().failNext(f.path(path, 102), 1, sim::Failure::serverError(QStringLiteral("down")));

    // Switches to the site at index 1 with no extra wait.
    QVERIFY(f.pickSite(1, 0, [&] { return f.settle(); }));
    QVERIFY(waitFor([&] {
        return f.state()->getSiteid() == QStringLiteral("102") && f.requestCount(f.path("box/list/page", 102)) == 1 &&
               !f.state()->isLoading();
    }));
    // Under the new site's title nothing of the site before: no figure, no area, no row.
    for (const char *name : {"boxOnlineValue", "boxOfflineValue", "boxAlarmValue", "boxPowerValue"})
        QCOMPARE(page->findChild<QLabel *>(QString::fromLatin1(name))->text(), QString());
    auto *summaryNotice = page->findChild<QWidget *>(QStringLiteral("boxSummary"))
                              ->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(waitFor([&] { return summaryNotice->isVisible(); }));
    QCOMPARE(summaryNotice->text(), QStringLiteral("加载失败：down"));
    QVERIFY(f.state()->listSiteChilds.isEmpty());
    QVERIFY(f.rowIds().isEmpty());
}

void TestBoxPage::summaryFailureTakesTheCard_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << "zh";
    QTest::newRow("en") << "en";
}

// A failed summary is said in the middle of its card, in the room of the four figures; a summary
// without a unit leaves no empty brackets after its last caption.
void TestBoxPage::summaryFailureTakesTheCard()
{
    QFETCH(QString, language);
    BoxFixture f;
    Localization::instance().switchLanguage(language, false);
    // Only the summary request fails. The page opens through its menu entry.
    f.server().failNext(f.path("box/anggregation"), 1, sim::Failure::serverError(QStringLiteral("矿箱服务不可用")));
    QVERIFY(f.ConsoleFixture::openPage<MBoxMPage>(QStringLiteral("leftMenu_mboxm")));
    auto *card = f.page()->findChild<QWidget *>(QStringLiteral("boxSummary"));
    auto *notice = card->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(waitFor([&] { return notice->isVisible() && answered(); }));
    // Lets the layout finish before the geometry is measured.
    QCoreApplication::processEvents();
    const QRect inCard(notice->mapTo(card, QPoint()), notice->size());
    QVERIFY(card->rect().contains(inCard));
    // The text is measured as the label draws it: wrapped and centred within its contents rect.
    const QRect words =
        notice->fontMetrics().boundingRect(notice->contentsRect(), Qt::TextWordWrap | Qt::AlignCenter, notice->text());
    // The text's centre may be off the card's centre by at most 8 pixels.
    const int offset = words.translated(inCard.topLeft()).center().x() - card->rect().center().x();
    QVERIFY2(std::abs(offset) <= 8, qPrintable(QString::number(offset)));
    // The figures are hidden while the notice shows.
    QVERIFY(!f.page()->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->isVisible());

    f.server().failNext(
        f.path("box/anggregation"), 1,
        sim::Failure::rawBody("application/json", R"({"code":0,"data":{"online":3,"total_power":2.5}})"));
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    QVERIFY(waitFor([&] { return !notice->isVisible() && f.settle(); }));
    QCOMPARE(f.page()->findChild<QLabel *>(QStringLiteral("boxOnlineValue"))->text(), QStringLiteral("3"));
    // The power caption is the bare translated string, with nothing after it for the missing unit.
    QCOMPARE(f.page()->findChild<QLabel *>(QStringLiteral("boxPowerCaption"))->text(),
             lz(QStringLiteral("Total_Power_Consumption")));
}

void TestBoxPage::wheelOverTheTargetsScrollsTheView()
{
    BoxFixture f;
    MBoxMPage *page = f.openPage();
    QVERIFY(page);
    const qint64 id = f.rowIds().at(0);
    QTest::mouseClick(f.grid()->body()->viewport(), Qt::LeftButton, {},
                      f.grid()->cellRect(0, f.column(QStringLiteral("mingcheng"))).center());
    // Waits for the detail request and for selector A to show a value.
    QVERIFY(waitFor([&] {
        auto *a = page->detailView()->findChild<QComboBox *>(QStringLiteral("boxTempSelectorA"));
        return f.requestCount(QStringLiteral("box/101/%1").arg(id)) == 1 && a && a->currentIndex() >= 0;
    }));
    QScrollBar *view = page->detailView()->findChild<QScrollArea *>(QStringLiteral("boxTuScroll"))->verticalScrollBar();
    // The view starts at the top and has room to scroll.
    QCOMPARE(view->value(), 0);
    QVERIFY(view->maximum() > 0);

    // A wheel step over each selector, as the pointer rests there while the view scrolls.
    for (const char *name : {"boxTempSelectorBoth", "boxTempSelectorA", "boxTempSelectorB"}) {
        auto *selector = page->detailView()->findChild<QComboBox *>(QString::fromLatin1(name));
        QVERIFY2(selector, name);
        const int shown = selector->currentIndex();
        // One wheel step over the selector scrolls the view instead of changing the selector's
        // value.
        turnWheel(selector, 1);
        QCOMPARE(selector->currentIndex(), shown);
    }
    QVERIFY(view->value() > 0);
    // Nothing asked, nothing sent.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.dialogGone(QStringLiteral("boxTempConfirmDialog")));
    QCOMPARE(f.requestCount(f.path("control/box/settemp")), 0);
}

QTEST_MAIN(TestBoxPage)
#include "tst_box_page.moc"
