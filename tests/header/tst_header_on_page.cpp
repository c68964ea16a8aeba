// The miners page's table header against the simulated back end: sorting, searching and value
// filters as the operator uses them with the mouse, what goes out, and what comes back.
#include "../miners/miners_fixture.h"

#include "list_page/list_header_tools.h"
#include "test_pictures.h"
#include "tv_items_view/grid_views/tv_items_header_view.h"
#include "tv_items_view/utils/tv_cell_painter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Asks the cell painter where it draws the title text and tool icons inside this column's header
// label rect, so the mouse helpers below click exactly where a user would see them.
TvCellLayout headerLayout(int column)
{
    auto *grid = MinersFixture::page()->grid();
    return TvCellPainter::layout(grid->headerLabelRect(column), grid->headerContent(column), true);
}

// Returns the names of the column's header icons in display order; the sort test reads entry 0 as
// the sort arrow.
QStringList headerIcons(const QString &id)
{
    QStringList names;
    for (const TvCellIcon &icon : MinersFixture::page()->grid()->headerContent(MinersFixture::column(id)).icons)
        names << icon.name;
    return names;
}

// Clicks the centre of the title text in the header viewport. If the id has no column, QVERIFY
// records the failure and returns from this helper only, so the calling test carries on.
void clickTitle(const QString &id)
{
    const int column = MinersFixture::column(id);
    QVERIFY(column >= 0);
    QTest::mouseClick(MinersFixture::page()->grid()->header()->viewport(), Qt::LeftButton, {},
                      headerLayout(column).textRect.center());
}

// Presses a header tool icon with the mouse and returns the pop-up it opened.
QWidget *pressTool(const QString &id, const QString &iconName)
{
    // Assumes the layout's iconRects are in the same order as content.icons, so index i picks the
    // rect of the named icon. Returns nullptr when no icon has that name, and also when the click
    // opened no pop-up.
    const int column = MinersFixture::column(id);
    const TvCellContent content = MinersFixture::page()->grid()->headerContent(column);
    for (int i = 0; i < content.icons.size(); ++i) {
        if (content.icons.at(i).name == iconName) {
            QTest::mouseClick(MinersFixture::page()->grid()->header()->viewport(), Qt::LeftButton, {},
                              headerLayout(column).iconRects.at(i).center());
            return QApplication::activePopupWidget();
        }
    }
    return nullptr;
}

// In the value-filter test, dismissing the pop-up with Escape is what sends the changed filter, so
// this is a commit as well as a close.
void closePopup(QWidget *popup)
{
    QTest::keyClick(popup, Qt::Key_Escape);
}

// Missing keys come back as a null json, so rows without a value stay in the list and line up with
// the null handling in the sort check.
QList<json> rowValues(const char *key)
{
    QList<json> values;
    for (const MinerListPageItemsPtr &row : *MinersFixture::state()->rowList())
        values << row->toJson().value(key, json());
    return values;
}

} // namespace

class TestHeaderOnPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortCycleReloadsPageOne();
    void searchNarrowsTheList();
    void valueFilterNarrowsTheList();
};

// One click on a sortable title cycles ascending, descending, then unsorted. Each click must issue
// one page-1 request, and a click on a column that cannot be sorted must issue none.
void TestHeaderOnPage::sortCycleReloadsPageOne()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    const QString rate = QStringLiteral("shishisuanli");
    // The sortable rate column's title uses AppColor::main(), while the unsortable MAC title uses
    // a fixed colour.
    QCOMPARE(page->grid()->headerContent(MinersFixture::column(rate)).textColor, AppColor::main());
    QCOMPARE(page->grid()->headerContent(MinersFixture::column(QStringLiteral("mac"))).textColor, QColor(0xFF999999));

    // The MAC column cannot be sorted: nothing loads.
    const qsizetype before = f.server().requestsTo(f.listPath()).size();
    clickTitle(QStringLiteral("mac"));
    // Gives a stray request time to reach the simulated server before the count is compared.
    QTest::qWait(50);
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before);

    // body is the exact request JSON expected. arrow is the expected first header icon, or null
    // for none. direction is +1 for ascending, -1 for descending and 0 for unsorted.
    struct Step
    {
        const char *body;
        const char *arrow;
        int direction;
    };
    // Clicking the rate column sends sort_key rate_5s. The third click drops both sort_key and
    // sort_desc and keeps only label and source.
    const Step steps[] = {
        {R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":false,"label":"onshelf","source":"miner"}})",
         "sortAscending", 1},
        {R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":true,"label":"onshelf","source":"miner"}})",
         "sortDescending", -1},
        {R"({"page":1,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})", nullptr, 0},
    };
    for (const Step &step : steps) {
        clickTitle(rate);
        // Page 1 again, behind the loading dialog.
        QCOMPARE(page->state()->page(), 1);
        // Straight after the click, before the reply is settled, exactly one loading overlay must
        // be open.
        QCOMPARE(LoadingOverlay::openOverlays().size(), 1);
        QVERIFY(f.settle());
        QCOMPARE(f.bodies(f.listPath()).last(), QString::fromLatin1(step.body));
        // A page holds 100 rows, matching page_size in the body.
        QCOMPARE(page->state()->rowList()->size(), 100);
        if (step.direction > 0)
            TestPictures::look(page->grab(), QStringLiteral("header-page"));
        const QStringList icons = headerIcons(rate);
        // value(0) gives an empty QString when there are no icons, so the unsorted step expects no
        // arrow.
        QCOMPARE(icons.value(0), step.arrow ? QString::fromLatin1(step.arrow) : QString());
        if (step.direction != 0) {
            // The back end sorted: the rows come in the order asked for (unknown rates last).
            const QList<json> rates = rowValues("rate_5s");
            // Example: descending (direction -1), with 5.0 then 3.0, gives -1 * (3.0 - 5.0) = 2 >=
            // 0, which passes. A null is skipped, but a number after a null fails at the next
            // check, so unknown rates must come last.
            for (int i = 1; i < rates.size(); ++i) {
                if (rates.at(i).is_null())
                    continue;
                QVERIFY(!rates.at(i - 1).is_null());
                QVERIFY(step.direction * (rates.at(i).get<double>() - rates.at(i - 1).get<double>()) >= 0);
            }
        }
    }
    // Exactly one load per click in the cycle; the MAC click added none.
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before + 3);
}

void TestHeaderOnPage::searchNarrowsTheList()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    const qint64 all = page->state()->totalCount();
    // Requires at least eight rows on page one; that row's IP becomes the search text.
    const QString ip = page->state()->rowList()->at(7)->ip;

    QWidget *popup = pressTool(QStringLiteral("ip"), QStringLiteral("headerSearch_ip"));
    QVERIFY(popup);
    auto *field = popup->findChild<QLineEdit *>(QStringLiteral("headerSearchField"));
    auto *button = popup->findChild<QPushButton *>(QStringLiteral("headerSearchButton"));
    const qsizetype before = f.server().requestsTo(f.listPath()).size();
    // With the field empty, the search button keeps the pop-up open and sends nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(popup->isVisible());
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before);

    QTest::keyClicks(field, ip);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.settle());
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"search":{"ip":"%1"},"label":"onshelf",)"
                            R"("source":"miner"}})")
                 .arg(ip));
    QVERIFY(page->state()->totalCount() >= 1);
    QVERIFY(page->state()->totalCount() < all);
    // The match is a substring test, so rows whose IP merely contains the typed text pass too.
    for (const json &value : rowValues("ip"))
        QVERIFY(QString::fromStdString(value.get<std::string>()).contains(ip));
    // The filter tag ends in ",ip"; the network tag later ends in ",network", so each tag is tied
    // to its column id.
    QCOMPARE(page->state()->filterTags, QStringList{QStringLiteral("IP,ip")});
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("filterTag_ip")));
    // The result counter shows the filtered total, not the count before the search.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("filteredResultsCount"))->text(),
             QString::number(page->state()->totalCount()));
}

void TestHeaderOnPage::valueFilterNarrowsTheList()
{
    MinersFixture f;
    MmMoniterPage *page = f.openPage();
    QVERIFY(page);
    const qint64 all = page->state()->totalCount();
    const QString network = QStringLiteral("wangluozhuangtai");
    const qsizetype before = f.server().requestsTo(f.listPath()).size();

    // Opened and dismissed without a change: nothing goes out.
    QWidget *popup = pressTool(network, QStringLiteral("headerFilter_network"));
    QVERIFY(popup);
    // The values appear as checkboxes in fixed order; filterValue_0 is the one the offline steps
    // tick.
    QCOMPARE(popup->findChild<QCheckBox *>(QStringLiteral("filterValue_0"))->text(), QStringLiteral("掉线"));
    QCOMPARE(popup->findChild<QCheckBox *>(QStringLiteral("filterValue_1"))->text(), QStringLiteral("在线"));
    closePopup(popup);
    // QTRY_VERIFY waits until the pop-up has really closed before the request count is checked.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::qWait(50);
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before);

    // Offline only.
    popup = pressTool(network, QStringLiteral("headerFilter_network"));
    auto *offline = popup->findChild<QCheckBox *>(QStringLiteral("filterValue_0"));
    QTest::mouseClick(offline, Qt::LeftButton, {}, QPoint(8, offline->height() / 2));
    closePopup(popup);
    QVERIFY(f.settle());
    // Ticking one value sends it as a one-element selector list for the network column.
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"selector":{"network":["f"]},"label":"onshelf",)"
                            R"("source":"miner"}})"));
    QVERIFY(page->state()->totalCount() < all);
    for (const json &value : rowValues("network"))
        QVERIFY(value == json("f"));
    QCOMPARE(page->state()->filterTags, QStringList{QStringLiteral("网络状态,network")});
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("filterTag_network")));

    // Unticking it again removes the value filter and its tag.
    popup = pressTool(network, QStringLiteral("headerFilter_network"));
    // With one of the two values ticked, the all-values box shows the partial state.
    QCOMPARE(popup->findChild<QCheckBox *>(QStringLiteral("filterAll"))->checkState(), Qt::PartiallyChecked);
    offline = popup->findChild<QCheckBox *>(QStringLiteral("filterValue_0"));
    QTest::mouseClick(offline, Qt::LeftButton, {}, QPoint(8, offline->height() / 2));
    closePopup(popup);
    QVERIFY(f.settle());
    QCOMPARE(f.bodies(f.listPath()).last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"label":"onshelf","source":"miner"}})"));
    // Every miner on the shelf again, as the on-shelf counter reports them.
    QCOMPARE(page->state()->chipList.first()->key, QStringLiteral("onshelf"));
    // count is optional on the chip, so the total is wrapped to compare. With no value filter, the
    // list total must equal the on-shelf chip's count.
    QCOMPARE(std::optional<qint64>(page->state()->totalCount()), page->state()->chipList.first()->count);
    QVERIFY(page->state()->filterTags.isEmpty());
    // Two loads in all: the tick and the untick. The first open-and-dismiss with no change sent
    // nothing.
    QCOMPARE(f.server().requestsTo(f.listPath()).size(), before + 2);
}

// QTEST_MAIN supplies main(), which builds the application object these widgets and pop-ups need
// and runs the three slots.
QTEST_MAIN(TestHeaderOnPage)
#include "tst_header_on_page.moc"
