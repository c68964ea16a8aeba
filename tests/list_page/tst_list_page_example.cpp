// The README's worked example of a grid page, built from the README's own text, run as an
// operator meets it against the simulated back end: the list and its pages, the column table with
// its cell words, the tool row's button, and a delete through the confirmation.
#include "readme_list_page_example.h"

#include "../ipranges/iprange_dialog_driver.h"
#include "box_data.h"
#include "console_fixture.h"
#include "grid_driver.h"

#include <QPointer>

using namespace IpDialogDriver;

class ExampleFixture : public ConsoleFixture, public GridDriver<ExampleFixture>
{
public:
    static constexpr int siteId = 101;

    ExampleFixture()
    {
        storeToken();
        storeSite(siteId);
    }

    // The page on screen, with its first page of rows in.
    BoxListPage *open()
    {
        m_page = std::make_unique<BoxListPage>();
        m_page->resize(1055, 680);
        m_page->show();
        shown = m_page.get();
        // Page 1 in, and the grid laid out.
        return waitFor([] {
            return page()->grid() && page()->state()->page() > 1 && !page()->state()->isLoading() &&
                   page()->grid()->verticalBar()->maximum() > 0;
        })
                   ? m_page.get()
                   : nullptr;
    }
    static BoxListPage *page() { return shown; }

    std::vector<nlohmann::ordered_json> &boxes() { return server().data().boxes().rows(siteId); }
    QStringList listBodies() { return bodies(QStringLiteral("box/list/page/%1").arg(siteId)); }

private:
    static inline QPointer<BoxListPage> shown;
    std::unique_ptr<BoxListPage> m_page;
};

class TestListPageExample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { closeToasts(); }

    void listsAndPages();
    void deletesAfterTheConfirmation();
};

void TestListPageExample::listsAndPages()
{
    ExampleFixture f;
    BoxListPage *page = f.open();
    QVERIFY(page);
    // No filter and no "source": the page asks for none.
    QCOMPARE(f.listBodies(), QStringList{QStringLiteral(R"({"page":1,"page_size":100})")});
    QCOMPARE(f.columnIds(),
             (QStringList{"select__col_", "xuhao", "mingcheng", "yunxingzhuangtai", "zongnenghao", "caozuo"}));
    const nlohmann::ordered_json &first = f.boxes().front();
    QCOMPARE(f.text(0, "xuhao"), QStringLiteral("1"));
    QCOMPARE(f.text(0, "mingcheng"), QString::fromStdString(first["name"].get<std::string>()));
    QCOMPARE(f.text(0, "yunxingzhuangtai"), first["status"] == 1 ? QStringLiteral("在线") : QStringLiteral("掉线"));
    QCOMPARE(f.cell(0, "zongnenghao").unit,
             QString::fromStdString(first["distribution_box_power_unit"].get<std::string>()));
    QVERIFY(!f.cell(0, "xuhao").copyable);
    // Widths from the room the window leaves the page.
    const double room = page->width() - 151.0;
    QCOMPARE(page->grid()->columnWidthAt(f.column("mingcheng")), 0.3 * room);

    // The next page joins the grid on screen, which shows the page's own column list.
    auto *grid = page->grid();
    f.scrollToEnd();
    QVERIFY(waitFor([&] { return page->state()->rowList()->size() == 200 && !page->state()->isLoading(); }));
    QCOMPARE(f.listBodies().last(), QStringLiteral(R"({"page":2,"page_size":100})"));
    QCOMPARE(page->grid(), grid);
    QCOMPARE(grid->viewState().columnDefs, page->state()->columnDefs);
    QVERIFY(waitFor([&] { return grid->shownRowCount() == 200; }));

    // The tool row's own button: page 1 again.
    auto *refresh = page->findChild<PillButton *>(QStringLiteral("boxRefreshButton"));
    QVERIFY(refresh);
    QCOMPARE(refresh->text(), QStringLiteral("刷新"));
    click(refresh);
    QVERIFY(waitFor([&] { return f.listBodies().size() == 3 && page->state()->page() == 2 && page->grid(); }));
    QCOMPARE(f.listBodies().last(), QStringLiteral(R"({"page":1,"page_size":100})"));
}

void TestListPageExample::deletesAfterTheConfirmation()
{
    ExampleFixture f;
    BoxListPage *page = f.open();
    QVERIFY(page);
    const MinerListPageItems row = *page->state()->rowList()->at(1);
    f.server().clearRequests();
    QVERIFY(ExampleFixture::actionInView(1, 1));
    ExampleFixture::clickAction(1, 1);
    DialogFrame *dialog = nullptr;
    QVERIFY(waitFor([&] { return (dialog = openDialog(QStringLiteral("boxDeleteDialog"))) != nullptr; }));
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("boxDeleteMessage"))->accessibleName(),
             QStringLiteral("确定要删除“%1”吗?").arg(row.name));
    click(dialog->okButton());
    const QString remove = QStringLiteral("box/%1/%2").arg(ExampleFixture::siteId).arg(row.id.number().value());
    QVERIFY(waitFor([&] { return f.requestCount(remove) == 1 && lastToast() == QStringLiteral("删除成功!"); }));
    QCOMPARE(f.server().requestsTo(remove).first().method, QByteArray("DELETE"));
    QVERIFY(waitFor([&] { return f.listBodies().size() == 1 && page->state()->page() == 2 && page->grid(); }));
    QCOMPARE(f.listBodies().first(), QStringLiteral(R"({"page":1,"page_size":100})"));
    QVERIFY(page->state()->rowList()->at(1)->id != row.id);
}

QTEST_MAIN(TestListPageExample)
#include "tst_list_page_example.moc"
