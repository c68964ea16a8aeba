// The IP range page in the console: its load and paging, the grid's cells, and the batch add,
// edit and delete as an operator does them, checked against what the back end recorded.
#include "iprange_dialog_driver.h"

#include "console_fixture.h"
#include "delete_question.h"
#include "grid_driver.h"
#include "iprange_data.h"
#include "pages/ipranges/ip_config_page.h"
#include "pages/ipranges/ip_config_page_state.h"
#include "tv_items_view/tv_items_view.h"
#include "tv_items_view/utils/tv_cell_painter.h"
#include "widgets/breaking_text.h"
#include "widgets/pill_button.h"

#include <QClipboard>
#include <QLabel>
#include <QScrollBar>

using namespace IpDialogDriver;
using json = nlohmann::ordered_json;

class IpRangeFixture : public ConsoleFixture, public GridDriver<IpRangeFixture>
{
public:
    static constexpr int siteId = 101;

    IpRangeFixture() { storeToken(); }

    // The page from the left menu, with page 1 and the areas in.
    IpConfigPage *open()
    {
        if (!ConsoleFixture::openPage<IpConfigPage>(QStringLiteral("leftMenu_ipconfig")))
            return nullptr;
        // Page 1, the areas, and the grid laid out in the window.
        if (!waitFor([this] {
                return state() && state()->page() > 1 && !state()->areaList.isEmpty() && page()->grid() &&
                       page()->grid()->verticalBar()->maximum() > 0;
            }))
            return nullptr;
        return page();
    }
    static IpConfigPage *page() { return content<IpConfigPage>(); }
    static IpConfigPageState *state() { return page() ? page()->state() : nullptr; }

    std::vector<json> &store() { return server().data().ipRanges().rows(siteId); }
    QString path(const char *p) const { return QStringLiteral("%1/%2").arg(QString::fromLatin1(p)).arg(siteId); }
    QStringList listBodies() { return bodies(path("iprange/list/page")); }
};

class TestIpRangePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeToasts(); }

    void loadsAndPages();
    void failedPageRecovers();
    void wheelAtTheEndAsksAgain();
    void cells();
    void batchAdd_data();
    void batchAdd();
    void batchAddWithoutAreas();
    void refusedBatchAddOpensAgainAsTyped_data();
    void refusedBatchAddOpensAgainAsTyped();
    void edit();
    void deleteAsksFirst();
    void slowPickDeleteReachesThePickedSite();
    void failedLoadsSaySoInPlace();
};

void TestIpRangePage::loadsAndPages()
{
    IpRangeFixture f;
    IpConfigPage *page = f.open();
    QVERIFY(page);
    QCOMPARE(f.state()->getSiteid(), QString::number(IpRangeFixture::siteId));
    QCOMPARE(f.state()->rowList()->size(), 100);
    QCOMPARE(f.requestCount(f.path("site/list/childs")), 1);
    QVERIFY(page->grid());
    QCOMPARE(f.state()->gridSettings.selectionSettings.showSelectBox, true);

    // 100 rows: page 2 brings the last 30; then page 3 brings none, and the next end asks for 4.
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 130 && !f.state()->isLoading(); }));
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->page() == 4 && !f.state()->isLoading(); }));
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->page() == 5 && !f.state()->isLoading(); }));
    QCOMPARE(f.listBodies(), (QStringList{R"({"page":1,"page_size":100})", R"({"page":2,"page_size":100})",
                                          R"({"page":3,"page_size":100})", R"({"page":4,"page_size":100})"}));
    QCOMPARE(f.state()->rowList()->last()->index, 130);
}

void TestIpRangePage::failedPageRecovers()
{
    IpRangeFixture f;
    QVERIFY(f.open());
    f.server().failNext(QStringLiteral("iprange/list/page/.*"), 1, sim::Failure::serverError(QStringLiteral("忙")));
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.listBodies().size() == 2 && !f.state()->isLoading(); }));
    QCOMPARE(f.state()->rowList()->size(), 100);
    // A failed page shows nothing.
    QVERIFY(InfoToast::shownToasts().isEmpty());
    // The next end asks for the same page again.
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 130; }));
    QCOMPARE(f.listBodies().last(), QStringLiteral(R"({"page":2,"page_size":100})"));
}

void TestIpRangePage::wheelAtTheEndAsksAgain()
{
    IpRangeFixture f;
    QVERIFY(f.open());
    auto *body = IpRangeFixture::page()->grid()->body();
    QScrollBar *bar = body->verticalScrollBar();

    // Down to the end in one gesture: page 2 goes out and is held a while; the rest of the
    // gesture at the end asks nothing more.
    f.server().failNext(QStringLiteral("iprange/list/page/.*"), 1, sim::Failure::delay(800));
    WheelGesture down(body->viewport());
    QVERIFY(down.toEnd(body));
    down.turn(2);
    QVERIFY(waitFor([&] { return f.listBodies().size() == 2; }));
    // A new gesture at the end while page 2 is on its way asks nothing either.
    QVERIFY(f.state()->isLoading());
    WheelGesture(body->viewport()).turn(3);
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 130 && bar->value() < bar->maximum(); }));
    QCOMPARE(f.listBodies().size(), 2);

    // The new end asks for page 3, which brings nothing, so the view stays where it is; each
    // further gesture there asks again, once, however long it goes on.
    QVERIFY(WheelGesture(body->viewport()).toEnd(body));
    QVERIFY(waitFor([&] { return f.state()->page() == 4 && !f.state()->isLoading(); }));
    WheelGesture again(body->viewport());
    again.turn(1);
    QVERIFY(waitFor([&] { return f.state()->page() == 5 && !f.state()->isLoading(); }));
    again.turn(3);
    QVERIFY(!f.state()->isLoading()); // the rest of that gesture sent nothing
    WheelGesture(body->viewport()).turn(1);
    QVERIFY(waitFor([&] { return f.state()->page() == 6 && !f.state()->isLoading(); }));
    QCOMPARE(f.listBodies(), (QStringList{R"({"page":1,"page_size":100})", R"({"page":2,"page_size":100})",
                                          R"({"page":3,"page_size":100})", R"({"page":4,"page_size":100})",
                                          R"({"page":5,"page_size":100})"}));
}

void TestIpRangePage::cells()
{
    IpRangeFixture f;
    QVERIFY(f.open());
    auto *grid = IpRangeFixture::page()->grid();
    QCOMPARE(grid->columnCount(), 8); // the check-box column and seven
    const auto text = &IpRangeFixture::text;
    const MinerListPageItems &first = *f.state()->rowList()->at(0);
    QCOMPARE(text(0, "ipfanwei"), first.start_ip + QLatin1Char('~') + first.end_ip);
    QCOMPARE(text(4, "ipfanwei"), QStringLiteral("10.101.4.2~")); // no end
    QCOMPARE(text(6, "kuangjizhanghao"), QString());              // "null_ops"
    QVERIFY(!grid->cellContent(6, IpRangeFixture::column(QStringLiteral("kuangjizhanghao"))).copyable);
    QVERIFY(!grid->cellContent(0, IpRangeFixture::column(QStringLiteral("xuhao"))).copyable);

    // A password is masked, to the eye and to assistive technology; an empty one shows empty.
    const int password = IpRangeFixture::column(QStringLiteral("kuangjimima"));
    QCOMPARE(text(0, "kuangjimima"), IpConfigPageState::passwordMask);
    QCOMPARE(text(8, "kuangjimima"), QString());
    const QModelIndex index = grid->body()->model()->index(0, password);
    QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), IpConfigPageState::passwordMask);
    QVERIFY(!index.data(Qt::DisplayRole).toString().contains(first.miner_password));

    // Its copy icon copies the stored password.
    QWidget *viewport = grid->body()->viewport();
    const QRect rect = grid->cellRect(0, password);
    QTest::mouseMove(viewport, rect.center());
    QVERIFY(waitFor([&] { return grid->body()->hoverRow() == 0 && grid->body()->hoverColumn() == password; }));
    const TvCellLayout layout = TvCellPainter::layout(rect, grid->cellContent(0, password), true);
    QVERIFY(layout.copyRect.isValid());
    QApplication::clipboard()->clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, layout.copyRect.center());
    QCOMPARE(QApplication::clipboard()->text(), first.miner_password);
    QVERIFY(waitFor([] { return lastToast() == QStringLiteral("复制成功"); }));
}

void TestIpRangePage::batchAdd_data()
{
    QTest::addColumn<QString>("start4");
    QTest::addColumn<QString>("end4");
    QTest::addColumn<QString>("body");
    // Empty: accepted; else the back end's refusal.
    QTest::addColumn<QString>("refusal");

    QTest::newRow("accepted")
        << "1"
        << "20"
        << R"([{"start_ip":"10.0.0.1","end_ip":"10.0.0.20","miner_account":"ops","miner_password":"p@ss","site_id":101002},)"
           R"({"start_ip":"0.0.0.0","end_ip":"0.0.0.255","miner_account":"ops","miner_password":"p@ss","site_id":101002}])"
        << QString();
    QTest::newRow("refused whole")
        << "30"
        << "20"
        << R"([{"start_ip":"10.0.0.30","end_ip":"10.0.0.20","miner_account":"ops","miner_password":"p@ss","site_id":101002},)"
           R"({"start_ip":"0.0.0.0","end_ip":"0.0.0.255","miner_account":"ops","miner_password":"p@ss","site_id":101002}])"
        << "起始 IP 不能大于结束 IP";
}

void TestIpRangePage::batchAdd()
{
    QFETCH(QString, start4);
    QFETCH(QString, end4);
    QFETCH(QString, body);
    QFETCH(QString, refusal);

    IpRangeFixture f;
    QVERIFY(f.open());
    const size_t before = f.store().size();
    click(IpRangeFixture::page()->batchAddButton());
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("ipPoolAddDialog"))); }));
    // The areas were held: none asked for again.
    QCOMPARE(f.requestCount(f.path("site/list/childs")), 1);

    // A start of 10, 0, 0 and start4 and an end of 10, 0, 0 and end4, the middle end octets typed,
    // then emptied or overwritten by a copy; a second row never touched.
    type(octet(dialog, 0, 1), QStringLiteral("10"));
    type(octet(dialog, 0, 2), QStringLiteral("0"));
    type(octet(dialog, 0, 3), QStringLiteral("0"));
    type(octet(dialog, 0, 4), start4);
    type(octet(dialog, 0, 6), QStringLiteral("9"));
    type(octet(dialog, 0, 2), QString());
    type(octet(dialog, 0, 7), QStringLiteral("5"));
    type(octet(dialog, 0, 7), QString());
    type(octet(dialog, 0, 8), QString());
    type(octet(dialog, 0, 8), end4);
    click(dialog->findChild<QToolButton *>(QStringLiteral("ipAddRow")));
    choose(dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo")), 1);
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipAccountField")), QStringLiteral("ops"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipPasswordField")), QStringLiteral("p@ss"));
    click(dialog->okButton());

    const QString batchPath = f.path("iprange/batch/add");
    QVERIFY(waitFor([&] { return f.requestCount(batchPath) == 1 && !lastToast().isEmpty(); }));
    QCOMPARE(f.bodies(batchPath), QStringList{body});
    if (refusal.isEmpty()) {
        QCOMPARE(lastToast(), QStringLiteral("添加成功!"));
        QCOMPARE(InfoToast::shownToasts().last()->displayDuration(), 1500);
        QVERIFY(waitFor([&] { return f.listBodies().size() == 2 && f.state()->rowList()->size() == 100; }));
        QCOMPARE(f.listBodies().last(), QStringLiteral(R"({"page":1,"page_size":100})"));
        QCOMPARE(f.store().size(), before + 2);
    } else {
        QCOMPARE(lastToast(), refusal);
        QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
        QCOMPARE(f.store().size(), before);
        QTest::qWait(50);
        QCOMPARE(f.listBodies().size(), 1);
    }
    // Refused, the dialog opens again as it was left (refusedBatchAddOpensAgainAsTyped).
    DialogFrame *again = openDialog(QStringLiteral("ipPoolAddDialog"));
    QCOMPARE(again != nullptr, !refusal.isEmpty());
    if (again)
        click(again->cancelButton());
}

void TestIpRangePage::batchAddWithoutAreas()
{
    IpRangeFixture f;
    f.server().failNext(QStringLiteral("site/list/childs/.*"), 2, sim::Failure::serverError(QStringLiteral("忙")));
    QVERIFY(f.ConsoleFixture::openPage<IpConfigPage>(QStringLiteral("leftMenu_ipconfig")));
    QVERIFY(waitFor([&] { return f.state()->page() > 1 && f.requestCount(f.path("site/list/childs")) == 1; }));
    QVERIFY(f.state()->areaList.isEmpty());

    // No areas held: they are asked for first; a failure opens nothing and shows nothing.
    click(IpRangeFixture::page()->batchAddButton());
    QVERIFY(waitFor([&] { return f.requestCount(f.path("site/list/childs")) == 2; }));
    QTest::qWait(100);
    QVERIFY(!openDialog(QStringLiteral("ipPoolAddDialog")));
    QVERIFY(InfoToast::shownToasts().isEmpty());

    // Once they arrive, the dialog opens with them.
    click(IpRangeFixture::page()->batchAddButton());
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("ipPoolAddDialog"))); }));
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"))->count(), 4);
    click(dialog->cancelButton());
}

void TestIpRangePage::refusedBatchAddOpensAgainAsTyped_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << false << QStringLiteral("起始 IP 不能大于结束 IP");
    QTest::newRow("connection lost") << true << QStringLiteral("连接错误");
}

namespace {

// What the batch-add dialog shows: every field of every row (text, then hint), its marks, the
// account, the password and the area.
QStringList shownForm(DialogFrame *dialog)
{
    QStringList shown;
    for (QWidget *tile : rows(dialog)) {
        QStringList row{tile->findChild<QCheckBox *>(QStringLiteral("ipRowCheck"))->isChecked() ? "x" : "-"};
        for (int i = 1; i <= 8; ++i) {
            const QLineEdit *field = tile->findChild<QLineEdit *>(QStringLiteral("ip%1").arg(i));
            row << field->text() + QLatin1Char('/') + field->placeholderText();
        }
        shown << row.join(u' ');
    }
    shown << dialog->findChild<QLineEdit *>(QStringLiteral("ipAccountField"))->text()
          << dialog->findChild<QLineEdit *>(QStringLiteral("ipPasswordField"))->text()
          << dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"))->currentText()
          << (dialog->findChild<QCheckBox *>(QStringLiteral("ipSelectAll"))->isChecked() ? "all" : "some");
    return shown;
}

} // namespace

// A batch add the back end refuses, or whose connection is lost, opens its dialog again holding
// everything as typed; the message shows as before. Only a success or leaving the dialog without
// Ok empties it.
void TestIpRangePage::refusedBatchAddOpensAgainAsTyped()
{
    QFETCH(bool, dropped);
    QFETCH(QString, message);
    IpRangeFixture f;
    QVERIFY(f.open());
    click(IpRangeFixture::page()->batchAddButton());
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("ipPoolAddDialog"))); }));
    // A start 10.0.0.30 with its end 4 typed as 40, then emptied start 2 (stored as 0, shown
    // empty); a second row, marked, with only its start 1 typed (its end shows hints).
    type(octet(dialog, 0, 1), QStringLiteral("10"));
    type(octet(dialog, 0, 2), QStringLiteral("5"));
    type(octet(dialog, 0, 3), QStringLiteral("0"));
    type(octet(dialog, 0, 4), QStringLiteral("30"));
    type(octet(dialog, 0, 8), QString());
    type(octet(dialog, 0, 8), QStringLiteral("40"));
    type(octet(dialog, 0, 2), QString());
    click(dialog->findChild<QToolButton *>(QStringLiteral("ipAddRow")));
    type(octet(dialog, 1, 1), QStringLiteral("172"));
    click(rows(dialog).at(1)->findChild<QCheckBox *>(QStringLiteral("ipRowCheck")));
    choose(dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo")), 2);
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipAccountField")), QStringLiteral("ops"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipPasswordField")), QStringLiteral("p@ss"));
    const QStringList typed = shownForm(dialog);

    const QString batchPath = f.path("iprange/batch/add");
    f.server().failNext(QRegularExpression::escape(batchPath), 1,
                        dropped ? sim::Failure::drop() : sim::Failure::serverError(message, 400));
    click(dialog->okButton());
    DialogFrame *again = nullptr;
    QVERIFY(waitFor([&] {
        again = openDialog(QStringLiteral("ipPoolAddDialog"));
        return again && again != dialog;
    }));
    QCOMPARE(lastToast(), message);
    QCOMPARE(InfoToast::shownToasts().last()->kind(), InfoToast::Kind::Error);
    QCOMPARE(shownForm(again), typed);
    const QString sent = f.bodies(batchPath).last();
    QCOMPARE(f.listBodies().size(), 1);

    // Ok again sends the same, and once it is taken the dialog is gone and opens empty.
    click(again->okButton());
    QVERIFY(waitFor([&] { return lastToast() == QStringLiteral("添加成功!"); }));
    QCOMPARE(f.bodies(batchPath), (QStringList{sent, sent}));
    QVERIFY(waitFor([&] { return f.listBodies().size() == 2 && !f.state()->isLoading(); }));
    QVERIFY(!openDialog(QStringLiteral("ipPoolAddDialog")));
    click(IpRangeFixture::page()->batchAddButton());
    DialogFrame *next = nullptr;
    QVERIFY(waitFor([&] { return (next = openDialog(QStringLiteral("ipPoolAddDialog"))); }));
    QCOMPARE(rows(next).size(), 1);
    QCOMPARE(octet(next, 0, 1)->text(), QString());
    QCOMPARE(next->findChild<QLineEdit *>(QStringLiteral("ipAccountField"))->text(), QString());

    // Refused again, then left with Cancel: the next opening is empty too.
    type(octet(next, 0, 1), QStringLiteral("10"));
    choose(next->findChild<QComboBox *>(QStringLiteral("ipAreaCombo")), 1);
    type(next->findChild<QLineEdit *>(QStringLiteral("ipAccountField")), QStringLiteral("ops"));
    type(next->findChild<QLineEdit *>(QStringLiteral("ipPasswordField")), QStringLiteral("p@ss"));
    f.server().failNext(QRegularExpression::escape(batchPath), 1, sim::Failure::serverError(message, 400));
    click(next->okButton());
    QVERIFY(waitFor([&] {
        again = openDialog(QStringLiteral("ipPoolAddDialog"));
        return again && again != next;
    }));
    QCOMPARE(octet(again, 0, 1)->text(), QStringLiteral("10"));
    click(again->cancelButton());
    QVERIFY(waitFor([] { return !openDialog(QStringLiteral("ipPoolAddDialog")); }));
    click(IpRangeFixture::page()->batchAddButton());
    QVERIFY(waitFor([&] { return (next = openDialog(QStringLiteral("ipPoolAddDialog"))); }));
    QCOMPARE(octet(next, 0, 1)->text(), QString());
    QCOMPARE(next->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"))->currentIndex(), -1);
    click(next->cancelButton());
}

void TestIpRangePage::edit()
{
    IpRangeFixture f;
    QVERIFY(f.open());
    // Row 3 (id 101003) belongs to the first area.
    const MinerListPageItems row = *f.state()->rowList()->at(2);
    IpRangeFixture::clickAction(2, 0);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("ipPoolEditDialog"))); }));
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("ipAreaCombo"))->currentIndex(), 0);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("ipPasswordField"))->text(), row.miner_password);

    type(octet(dialog, -1, 8), QString());
    type(octet(dialog, -1, 8), QStringLiteral("250"));
    type(dialog->findChild<QLineEdit *>(QStringLiteral("ipAccountField")), QStringLiteral("2"));
    click(dialog->okButton());

    const QString updatePath = QStringLiteral("iprange/update/101/%1").arg(row.id.number().value());
    QVERIFY(waitFor([&] { return f.requestCount(updatePath) == 1 && !lastToast().isEmpty(); }));
    const QString endIp = row.end_ip.section(QLatin1Char('.'), 0, 2) + QStringLiteral(".250");
    QCOMPARE(
        f.bodies(updatePath),
        QStringList{
            QStringLiteral(
                R"({"site_id":101001,"start_ip":"%1","end_ip":"%2","miner_account":"root2","miner_password":"%3"})")
                .arg(row.start_ip, endIp, row.miner_password)});
    QCOMPARE(lastToast(), QStringLiteral("添加成功!"));
    QVERIFY(waitFor([&] { return f.listBodies().size() == 2 && f.state()->rowList()->size() == 100; }));
    QCOMPARE(QString::fromStdString(f.store().at(2)["miner_account"].get<std::string>()), QStringLiteral("root2"));
}

void TestIpRangePage::deleteAsksFirst()
{
    IpRangeFixture f;
    // A range wider than a line of the question.
    f.store().at(1)["start_ip"] = "127.20.20.129";
    f.store().at(1)["end_ip"] = "127.20.20.254";
    QVERIFY(f.open());
    const MinerListPageItems row = *f.state()->rowList()->at(1);
    QCOMPARE(row.start_ip, QStringLiteral("127.20.20.129"));
    const QString deletePath = QStringLiteral("iprange/101/%1").arg(row.id.number().value());

    // Cancel sends nothing.
    IpRangeFixture::clickAction(1, 1);
    QCOMPARE(f.state()->selectId, row.id);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    const QString range = row.start_ip + QLatin1Char('~') + row.end_ip;
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"))->accessibleName(),
             QStringLiteral("确定要删除“%1”吗?").arg(range));
    // Over two lines, broken only between words or after a separator of the range.
    const QStringList lines = dialog->findChild<BreakingText *>(QStringLiteral("boxDeleteMessage"))->shownLines();
    QVERIFY2(lines.size() > 1 && wrongDeleteBreak(lines).isEmpty(), qPrintable(lines.join(u'/')));
    click(dialog->cancelButton());
    QTest::qWait(50);
    QCOMPARE(f.requestCount(deletePath), 0);

    // Ok deletes, reports and reloads page 1.
    IpRangeFixture::clickAction(1, 1);
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    click(dialog->okButton());
    QVERIFY(waitFor([&] { return f.requestCount(deletePath) == 1 && !lastToast().isEmpty(); }));
    QCOMPARE(lastToast(), QStringLiteral("删除成功!"));
    QCOMPARE(f.server().requestsTo(deletePath).first().body, QByteArray());
    QVERIFY(waitFor([&] { return f.listBodies().size() == 2 && f.state()->rowList()->size() == 100; }));
    QVERIFY(f.state()->rowList()->at(1)->id != row.id);
}

void TestIpRangePage::slowPickDeleteReachesThePickedSite()
{
    IpRangeFixture f;
    QVERIFY(f.open());
    const auto settled = [&] {
        return !f.state()->isLoading() && f.state()->page() > 1 && !f.state()->areaList.isEmpty();
    };
    QVERIFY(f.pickSite(1, 1500, settled));
    // The ranges of the site before are still there, under the page's loading state.
    ConsoleFixture::clickWhereShown(IpRangeFixture::page()->batchAddButton());
    QVERIFY(!openDialog(QStringLiteral("ipPoolAddDialog")));

    QVERIFY(waitFor([&] { return f.state()->getSiteid() == QStringLiteral("102") && settled(); }));
    const qint64 id = f.state()->rowList()->at(0)->id.number().value();
    QCOMPARE(id, f.server().data().ipRanges().rows(102).front()["id"].get<qint64>());
    IpRangeFixture::clickAction(0, 1);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    click(dialog->okButton());
    const QString remove = QStringLiteral("iprange/102/%1").arg(id);
    QVERIFY(waitFor([&] { return f.requestCount(remove) == 1 && lastToast() == QStringLiteral("删除成功!"); }));
    QCOMPARE(f.server().requestsTo(remove).first().method, QByteArray("DELETE"));
    QCOMPARE(f.server().requestsTo(remove).first().body, QByteArray());
    for (const sim::RecordedRequest &request : f.server().requests())
        QVERIFY2(request.method != "DELETE" || request.path.contains(QLatin1String("/iprange/102/")),
                 qPrintable(request.path));
}

void TestIpRangePage::failedLoadsSaySoInPlace()
{
    IpRangeFixture f;
    QVERIFY(f.openFrame());
    // The connection closes before any reply, each time the stack sends the list read: the client's
    // own words.
    f.server().failNext(QStringLiteral("iprange/list/page/.*"), 10, sim::Failure::drop());
    IpConfigPage *page = f.ConsoleFixture::openPage<IpConfigPage>(QStringLiteral("leftMenu_ipconfig"));
    QVERIFY(page);
    auto *notice = page->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(notice);
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    QCOMPARE(notice->text(), QStringLiteral("加载失败：连接错误"));
    QVERIFY(!page->grid());
    f.server().clearFailures();

    // The language switch reloads the page: rows, no notice.
    QWidget *language = f.frame()->titleBar()->languageIcon();
    QTest::mousePress(language, Qt::LeftButton, {}, language->rect().center());
    QVERIFY(waitFor([&] { return page->grid() && f.state()->page() > 1 && !f.state()->isLoading(); }));
    QVERIFY(!notice->isVisible());

    // A later page whose data cannot be read: the rows stay, the notice says the next page failed.
    f.server().failNext(QStringLiteral("iprange/list/page/.*"), 1,
                        sim::Failure::rawBody("application/json", R"({"code":0,"message":"ok","data":[1,2]})"));
    QVERIFY(waitFor([&] { return page->grid()->verticalBar()->maximum() > 0; }));
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    QCOMPARE(notice->text(), QStringLiteral("The next page failed to load: 数据格式无法识别"));
    QCOMPARE(f.state()->rowList()->size(), 100);
    QVERIFY(page->grid()->isVisible());
    IpRangeFixture::scrollToEnd();
    QVERIFY(waitFor([&] { return f.state()->rowList()->size() == 130; }));
    QVERIFY(!notice->isVisible());
}

QTEST_MAIN(TestIpRangePage)
#include "tst_iprange_page.moc"
