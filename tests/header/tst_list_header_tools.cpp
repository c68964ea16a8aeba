// The header tools on a small grid: titles and arrows, the sort cycle, the search box and the
// value filter with their pop-ups, and what each change sends.
#include "../grid/grid_test_util.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/list_filter.h"
#include "list_page/list_header_tools.h"
#include "test_pictures.h"
#include "test_support.h"
#include "tv_items_view/utils/tv_cell_painter.h"
#include "ui/app_images.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using json = nlohmann::ordered_json;

namespace {

// One header cell's configuration. An empty search, selector or sortKey means the cell lacks that
// tool. The MAC entry has all three empty, so its title has no icons, shows in grey, and does
// nothing when clicked.
struct HeaderColumn
{
    // Shown as the header text. column() also uses it to find a column's index, so titles must
    // stay unique in the list below.
    QString title;
    // Key in filter.search. A non-empty key adds a "headerSearch_<key>" icon that opens the search
    // pop-up.
    QString search;
    // Key in options and filter.selector. A non-empty key adds a "headerFilter_<key>" icon that
    // opens the value filter.
    QString selector;
    // Value sent as sort_key. An empty key leaves the title grey and unsortable.
    QString sortKey;
};

// IP, network status, current hashrate, MAC and work mode, with their keys as the miners table has them.
const QList<HeaderColumn> &headerColumns()
{
    // The list order is the column order, so headerContent(0) is IP. The hashrate column has only
    // a sort key, which sortCycle relies on. The pool account column comes last, so its filter
    // icon lies in the window's right half, where popupPlacement checks the right-edge placement.
    static const QList<HeaderColumn> columns = {
        {QStringLiteral("IP"), QStringLiteral("ip"), {}, QStringLiteral("ip")},
        {QStringLiteral("网络状态"), {}, QStringLiteral("network"), QStringLiteral("network")},
        {QStringLiteral("实时算力"), {}, {}, QStringLiteral("rate_5s")},
        {QStringLiteral("MAC"), {}, {}, {}},
        {QStringLiteral("工作模式"), {}, QStringLiteral("work_mode"), QStringLiteral("work_mode")},
        {QStringLiteral("池1矿工号"), {}, QStringLiteral("pool1_account"), {}},
    };
    return columns;
}

// A window with a grid whose header the tools build, over a filter and tags of its own. Every
// reload records the list body it would send.
class HeaderFixture
{
public:
    // The language is switched and the main colour set before anything is built, so titles,
    // placeholders and tints come out in Chinese and green. The header tools are created first
    // because every column's header builder calls into them.
    HeaderFixture()
    {
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        AppColor::setMain(QColor::fromRgba(AppColor::green));
        window.resize(1000, 500);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 60, 20, 20);
        // The tools act on the fixture's own filter, tags and options. The tests change these
        // members directly after construction and expect the header and pop-ups to follow.
        header = new ListHeaderTools(ListHeaderFields::of(filter, tags, options), &window, [this] {
            // Each reload appends the body for page 1 of 100 rows, built from the filter as it is
            // at that moment. The grid is then rebuilt so the header shows the new arrows and
            // icons.
            bodies << QString::fromStdString(ListFilter::listBody(1, 100, filter).dump());
            grid->rebuild();
        });
        // Six columns of 150 px each, 900 px in total, fit in the 960 px left by the 1000 px
        // window and its 20 px side margins.
        auto columns = std::make_shared<TvColumnList<TestRowPtr>>();
        for (const HeaderColumn &c : headerColumns()) {
            TestColumn::Options o;
            o.header = c.title;
            // c is captured by value because the loop variable is gone by the time the grid calls
            // this builder.
            o.buildColumnHeader = [this, c](QWidget *, TvItemsViewState<TestRowPtr> &) {
                return header->buildTableHeader(c.title, c.search, c.selector, c.sortKey);
            };
            columns->append(std::make_shared<TestColumn>(c.title, 150, o));
        }
        // Three rows are enough, since only the header is under test.
        grid = new TestGrid(columns, makeRows(3), makeSettings(false), &window);
        layout->addWidget(grid);
        window.show();
        window.activateWindow();
        // A window that never gets exposed only logs a warning. The test goes on, and any
        // position-dependent checks after that may fail.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("header fixture: window not exposed");
    }

    // Any open pop-up is closed first. The grid is deleted before the header tools because its
    // column builders call header.
    ~HeaderFixture()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        delete grid;
        delete header;
    }

    // Linear search by title. Returns -1 for a title that is not in headerColumns().
    int column(const QString &title) const
    {
        for (int i = 0; i < headerColumns().size(); ++i) {
            if (headerColumns().at(i).title == title)
                return i;
        }
        return -1;
    }

    // Lays out the header cell the way the painter does, which gives the rectangles for the title
    // text and each icon.
    TvCellLayout layoutOf(int column) const
    {
        return TvCellPainter::layout(grid->headerLabelRect(column), grid->headerContent(column), true);
    }

    // The icon's index in the content is also its index in the layout's iconRects. An unknown name
    // returns an invalid QRect, and pressTool reads that as "no such tool".
    QRect iconRect(int column, const QString &name) const
    {
        const TvCellContent content = grid->headerContent(column);
        for (int i = 0; i < content.icons.size(); ++i) {
            if (content.icons.at(i).name == name)
                return layoutOf(column).iconRects.at(i);
        }
        return {};
    }

    // Names in paint order: a sort arrow, if any, comes before the tool icons.
    QStringList iconNames(int column) const
    {
        QStringList names;
        for (const TvCellIcon &icon : grid->headerContent(column).icons)
            names << icon.name;
        return names;
    }

    // Clicks the centre of the title text, which is inside the sort area.
    void clickTitle(const QString &title)
    {
        const int c = column(title);
        QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, {}, layoutOf(c).textRect.center());
    }

    // Presses a tool icon with a button; returns the pop-up it opened, if any.
    ListHeaderPopup *pressTool(const QString &title, const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        // pressPos keeps the pressed point in header-viewport coordinates. popupPlacement reads it
        // back to work out where the pop-up should appear.
        const int c = column(title);
        const QRect icon = iconRect(c, name);
        if (!icon.isValid())
            return nullptr;
        pressPos = icon.center();
        QTest::mouseClick(grid->header()->viewport(), button, {}, pressPos);
        // Returns null when the press opened no pop-up, or when the active pop-up is not a
        // ListHeaderPopup.
        return qobject_cast<ListHeaderPopup *>(QApplication::activePopupWidget());
    }

    // IP is the only column with a search tool.
    ListHeaderPopup *openSearch() { return pressTool(QStringLiteral("IP"), QStringLiteral("headerSearch_ip")); }
    ListHeaderPopup *openFilter(const QString &title, const QString &key)
    {
        return pressTool(title, QStringLiteral("headerFilter_") + key);
    }

    // Escape on the pop-up or on one of its children dismisses it.
    static void escape(QWidget *popup) { QTest::keyClick(popup, Qt::Key_Escape); }
    static QCheckBox *box(QWidget *popup, const QString &name) { return popup->findChild<QCheckBox *>(name); }
    // Clicks 8 px in from the left at half height, rather than at the widget's centre.
    static void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // The list body a reload with the current filter sends.
    QString body() const { return QString::fromStdString(ListFilter::listBody(1, 100, filter).dump()); }

    // Parent of the header tools and the grid.
    QWidget window;
    // The filter the tools edit. Each reload turns it into a body.
    ListFilter filter;
    // One entry per active search or value filter, written as "Title,key".
    QStringList tags;
    // Value lists per selector key. While this stays an empty object, the filter icons open
    // nothing.
    json options = json::object();
    // The bodies of all reloads, in order. An empty list means nothing was loaded.
    QStringList bodies;
    // Owned by the fixture; the destructor deletes it after the grid.
    ListHeaderTools *header = nullptr;
    TestGrid *grid = nullptr;
    QPoint pressPos;
};

} // namespace

// Tests of the header tools against the miners-table columns above.
class TestListHeaderTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void titlesToolsAndArrow();
    void sortCycle();
    void descendingSortClearedByAnyTitle();
    void searchPopup();
    void toolsOpenOnlyOnPrimaryMousePress_data();
    void toolsOpenOnlyOnPrimaryMousePress();
    void popupPlacement();
    void valueFilterWaitsForTheValueLists();
    void valueFilterComparedOnDismissal();
    void valueFilterWithoutOptions();
    void clickOutsideDismisses();

private:
    // Created in initTestCase and kept for the whole run.
    std::unique_ptr<TempStore> m_store;
};

void TestListHeaderTools::initTestCase()
{
    m_store = std::make_unique<TempStore>();
}

void TestListHeaderTools::titlesToolsAndArrow()
{
    HeaderFixture f;
    const QColor main = AppColor::main();
    // The colour of titles that have no sort key.
    const QColor grey = QColor::fromRgba(0xFF999999);
    for (int c = 0; c < headerColumns().size(); ++c) {
        const HeaderColumn &column = headerColumns().at(c);
        const TvCellContent content = f.grid->headerContent(c);
        QCOMPARE(content.text, column.title);
        // Titles are drawn at 14 px.
        QCOMPARE(content.fontSize, 14);
        // Sortable titles are in the main colour even while nothing is sorted.
        QCOMPARE(content.textColor, column.sortKey.isEmpty() ? grey : main);
    }
    // Tools per column: only a search on IP, only a value filter on network status, nothing on
    // MAC.
    QCOMPARE(f.iconNames(f.column(QStringLiteral("IP"))), QStringList{QStringLiteral("headerSearch_ip")});
    QCOMPARE(f.iconNames(f.column(QStringLiteral("网络状态"))), QStringList{QStringLiteral("headerFilter_network")});
    QVERIFY(f.iconNames(f.column(QStringLiteral("MAC"))).isEmpty());
    const TvCellContent ip = f.grid->headerContent(0);
    // The tool icon is 15 px wide and tinted with the main colour.
    QCOMPARE(ip.icons.first().image, QStringLiteral("images/icon_kj_px.png"));
    QCOMPARE(ip.icons.first().width, 15);
    QCOMPARE(ip.icons.first().tint, main);
    // Every image the header uses must be in the app's images.
    for (const QString &image :
         {QStringLiteral("images/icon_kj_px.png"), QStringLiteral("images/icon_kj_sort_up.png"),
          QStringLiteral("images/icon_kj_sort_down.png"), QStringLiteral("images/icon_kj_search.png")})
        QVERIFY2(AppImages::exists(image), qPrintable(image));

    // The arrow follows the sorted title only, before the tools.
    f.filter.sortKey = QStringLiteral("network");
    // The filter is set directly, without a reload, so bodies stays empty. headerContent still
    // reflects the new sort at once.
    f.filter.sortDesc = true;
    QCOMPARE(f.iconNames(f.column(QStringLiteral("网络状态"))),
             (QStringList{QStringLiteral("sortDescending"), QStringLiteral("headerFilter_network")}));
    const TvCellContent network = f.grid->headerContent(f.column(QStringLiteral("网络状态")));
    QCOMPARE(network.icons.first().image, QStringLiteral("images/icon_kj_sort_down.png"));
    // The arrow is 16 px wide, one more than the tool icons.
    QCOMPARE(network.icons.first().width, 16);
    QCOMPARE(network.icons.first().tint, main);
    // No other sortable title shows an arrow.
    for (const QString &title : {QStringLiteral("IP"), QStringLiteral("实时算力"), QStringLiteral("工作模式")}) {
        for (const QString &name : f.iconNames(f.column(title)))
            QVERIFY(!name.startsWith(QLatin1String("sort")));
    }
    // Tool icons look the same whether their filter is active or not.
    f.filter.search["ip"] = "10.";
    QCOMPARE(f.grid->headerContent(0).icons.first().image, QStringLiteral("images/icon_kj_px.png"));

    // A rebuild repaints the header with the current filter before the picture is taken.
    f.grid->rebuild();
    TestPictures::look(f.grid->grab(), QStringLiteral("header-grid"));
}

// Clicking the same title cycles none, ascending, descending, none. Each step reloads once.
void TestListHeaderTools::sortCycle()
{
    HeaderFixture f;
    const int rate = f.column(QStringLiteral("实时算力"));

    // No sort key: nothing happens.
    f.clickTitle(QStringLiteral("MAC"));
    QVERIFY(f.bodies.isEmpty());
    // Free space beside a sortable title is for dragging, not sorting.
    const QRect label = f.grid->headerLabelRect(rate);
    // 3 px inside the label's left edge: within the cell but outside the title text.
    QTest::mouseClick(f.grid->header()->viewport(), Qt::LeftButton, {}, QPoint(label.left() + 3, label.center().y()));
    QVERIFY(f.bodies.isEmpty());

    f.clickTitle(QStringLiteral("实时算力"));
    QCOMPARE(f.iconNames(rate).value(0), QStringLiteral("sortAscending"));
    f.clickTitle(QStringLiteral("实时算力"));
    QCOMPARE(f.iconNames(rate).value(0), QStringLiteral("sortDescending"));
    // The arrow belongs to the sort area: a click on it counts as one on the title.
    QTest::mouseClick(f.grid->header()->viewport(), Qt::LeftButton, {}, f.layoutOf(rate).iconRects.first().center());
    QVERIFY(f.iconNames(rate).isEmpty());
    // Once the sort is cleared and no search or selector is set, the body has no filter object at
    // all, just the page and the page size.
    QCOMPARE(
        f.bodies,
        (QStringList{R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":false,"source":"miner"}})",
                     R"({"page":1,"page_size":100,"filter":{"sort_key":"rate_5s","sort_desc":true,"source":"miner"}})",
                     R"({"page":1,"page_size":100})"}));
    QVERIFY(f.filter.sortKey.isEmpty());
    QVERIFY(!f.filter.sortDesc);
}

// A descending sort on another column is cleared by a click on any title. An ascending one moves
// to the clicked title, ascending.
void TestListHeaderTools::descendingSortClearedByAnyTitle()
{
    HeaderFixture f;
    f.filter.sortKey = QStringLiteral("ip");
    f.filter.sortDesc = true;
    f.clickTitle(QStringLiteral("网络状态"));
    // Network status does not become the sort key here: the descending IP sort is simply dropped.
    QCOMPARE(f.bodies.last(), QStringLiteral(R"({"page":1,"page_size":100})"));

    f.filter.sortKey = QStringLiteral("ip");
    f.filter.sortDesc = false;
    f.clickTitle(QStringLiteral("网络状态"));
    QCOMPARE(f.bodies.last(),
             QStringLiteral(
                 R"({"page":1,"page_size":100,"filter":{"sort_key":"network","sort_desc":false,"source":"miner"}})"));
    QCOMPARE(f.iconNames(f.column(QStringLiteral("网络状态"))).value(0), QStringLiteral("sortAscending"));
    // One reload per click.
    QCOMPARE(f.bodies.size(), 2);
}

void TestListHeaderTools::searchPopup()
{
    HeaderFixture f;
    ListHeaderPopup *popup = f.openSearch();
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), QStringLiteral("headerSearchPopup"));
    auto *field = popup->findChild<QLineEdit *>(QStringLiteral("headerSearchField"));
    auto *button = popup->findChild<QPushButton *>(QStringLiteral("headerSearchButton"));
    QVERIFY(field && button);
    QCOMPARE(field->placeholderText(), QStringLiteral("请输入内容"));
    QCOMPARE(button->text(), QStringLiteral("搜索"));
    // The button is 48×28 and the search box 179×28.
    QCOMPARE(button->size(), QSize(48, 28));
    QCOMPARE(popup->findChild<QWidget *>(QStringLiteral("headerSearchBox"))->size(), QSize(179, 28));
    TestPictures::look(popup->grab(), QStringLiteral("header-search"));

    // Nothing typed: the pop-up stays and nothing loads.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(popup->isVisible());
    QVERIFY(f.bodies.isEmpty());

    // The text goes out as typed, spaces included.
    QTest::keyClicks(field, QStringLiteral(" 10.0 "));
    QTest::mouseClick(button, Qt::LeftButton);
    // QTRY waits for the pop-up to close after the search is applied.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.bodies,
             QStringList{R"({"page":1,"page_size":100,"filter":{"search":{"ip":" 10.0 "},"source":"miner"}})"});
    // The tag joins the column's title and its search key with a comma.
    QCOMPARE(f.tags, QStringList{QStringLiteral("IP,ip")});

    // A new search of the column replaces its text and keeps one tag; the field starts empty.
    popup = f.openSearch();
    QVERIFY(popup);
    field = popup->findChild<QLineEdit *>(QStringLiteral("headerSearchField"));
    QVERIFY(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("10.1"));
    // Return in the field searches just as the button does.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.bodies.last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"search":{"ip":"10.1"},"source":"miner"}})"));
    QCOMPARE(f.tags, QStringList{QStringLiteral("IP,ip")});

    // Typed and then dismissed: nothing changes.
    popup = f.openSearch();
    QVERIFY(popup);
    QTest::keyClicks(popup->findChild<QLineEdit *>(QStringLiteral("headerSearchField")), QStringLiteral("abc"));
    // Escape goes to the field, which has focus.
    HeaderFixture::escape(popup->findChild<QLineEdit *>(QStringLiteral("headerSearchField")));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Still two reloads, and the stored search is the earlier one.
    QCOMPARE(f.bodies.size(), 2);
    QCOMPARE(f.filter.search.dump(), std::string(R"({"ip":"10.1"})"));
}

void TestListHeaderTools::toolsOpenOnlyOnPrimaryMousePress_data()
{
    // The mouse button to press, whether the press comes from a mouse, and whether a pop-up should
    // open.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left mouse") << int(Qt::LeftButton) << true << true;
    QTest::newRow("right mouse") << int(Qt::RightButton) << true << false;
    QTest::newRow("middle mouse") << int(Qt::MiddleButton) << true << false;
    // A touch counts as a left press but still opens nothing.
    QTest::newRow("touch") << int(Qt::LeftButton) << false << false;
}

void TestListHeaderTools::toolsOpenOnlyOnPrimaryMousePress()
{
    QFETCH(int, button);
    QFETCH(bool, mouse);
    QFETCH(bool, opens);
    HeaderFixture f;
    // The network values are set so its filter would open on a left click. With no options it
    // opens nothing whatever the button.
    f.options = json{{"network", json::array({"s", "f"})}};
    for (const QString &title : {QStringLiteral("IP"), QStringLiteral("网络状态")}) {
        const int c = f.column(title);
        const TvCellContent content = f.grid->headerContent(c);
        // No sort is set, so the last icon in each of these cells is its tool.
        const TvCellIcon &tool = content.icons.last();
        const QRect icon = f.layoutOf(c).iconRects.last();
        if (mouse) {
            QTest::mouseClick(f.grid->header()->viewport(), Qt::MouseButton(button), {}, icon.center());
        } else {
            // A touch reaches the icon as a press that did not come from a mouse.
            TvPointerInfo pointer;
            // The pointer positions are mapped from the header viewport to the window and to the
            // screen, as a real press would report them.
            pointer.windowPos = f.grid->header()->viewport()->mapTo(&f.window, icon.center());
            pointer.globalPos = f.window.mapToGlobal(pointer.windowPos);
            pointer.isMouse = false;
            // The icon's press handler is called directly, with isMouse false.
            tool.onPress(pointer);
        }
        QWidget *popup = QApplication::activePopupWidget();
        QCOMPARE(popup != nullptr, opens);
        if (popup) {
            HeaderFixture::escape(popup);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }
    // Opening and dismissing without a change never reloads.
    QVERIFY(f.bodies.isEmpty());
}

void TestListHeaderTools::popupPlacement()
{
    HeaderFixture f;
    f.options = json{{"pool1_account", json::array({"w1", "w2"})}};
    // Left half of the window: the pop-up's left edge 150 px left of the pointer, its top 22 px above.
    ListHeaderPopup *popup = f.openSearch();
    QVERIFY(popup);
    const QPoint at = f.grid->header()->viewport()->mapTo(&f.window, f.pressPos);
    const QPoint origin = f.window.mapToGlobal(QPoint(0, 0));
    // The left edge is kept at least 8 px inside the window. For example, a pointer at x=400 puts
    // it at 250, while one at x=100 would give -50, so it becomes 8.
    const int expectedLeft = qMax(8, at.x() - 150);
    QCOMPARE(popup->geometry().topLeft(), origin + QPoint(expectedLeft, at.y() - 22));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // Right half: its right edge at the pointer.
    popup = f.openFilter(QStringLiteral("池1矿工号"), QStringLiteral("pool1_account"));
    QVERIFY(popup);
    const QPoint right = f.grid->header()->viewport()->mapTo(&f.window, f.pressPos);
    // Confirms this press falls under the right-half rule: 150 px to the left of the pointer is
    // more than the room to its right.
    QVERIFY(right.x() - 150 > f.window.width() - right.x());
    // QRect::right() is inclusive, so right() + 1 is the first pixel past the pop-up.
    QCOMPARE(popup->geometry().right() + 1, origin.x() + right.x());
    QCOMPARE(popup->geometry().top(), origin.y() + right.y() - 22);
    QVERIFY(QRect(origin, f.window.size()).contains(popup->geometry()));
    // Two values fit without a scroll area.
    QVERIFY(!popup->findChild<QScrollArea *>(QStringLiteral("headerFilterScroll")));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // A long value list scrolls inside a pop-up that stays within the window.
    json many = json::array();
    // Forty values are too many to fit, so the list gets a scroll area.
    for (int i = 0; i < 40; ++i)
        many.push_back("worker" + std::to_string(i));
    f.options["pool1_account"] = many;
    popup = f.openFilter(QStringLiteral("池1矿工号"), QStringLiteral("pool1_account"));
    QVERIFY(popup);
    QVERIFY(popup->findChild<QScrollArea *>(QStringLiteral("headerFilterScroll")));
    QVERIFY(QRect(origin, f.window.size()).contains(popup->geometry()));
    // Left open on purpose: the fixture's destructor closes it.
    HeaderFixture::escape(popup);
}

void TestListHeaderTools::valueFilterWaitsForTheValueLists()
{
    HeaderFixture f;
    // Value lists not loaded (or failed): the filter icon does nothing.
    QVERIFY(!f.openFilter(QStringLiteral("网络状态"), QStringLiteral("network")));
    QVERIFY(f.bodies.isEmpty());
}

void TestListHeaderTools::valueFilterComparedOnDismissal()
{
    HeaderFixture f;
    // Work-mode values of mixed types. Each goes out with its own JSON type.
    f.options = json{{"network", json::array({"s", "f"})}, {"work_mode", json::array({0, 1, 21.5, "30"})}};
    const QString modeTitle = QStringLiteral("工作模式");

    // Opened and dismissed unchanged: nothing loads, nothing is stored.
    ListHeaderPopup *popup = f.openFilter(modeTitle, QStringLiteral("work_mode"));
    QVERIFY(popup);
    // A number with no name of its own is shown with the "档" suffix.
    QCOMPARE(HeaderFixture::box(popup, QStringLiteral("filterValue_2"))->text(), QStringLiteral("21.5档"));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.bodies.isEmpty());
    QVERIFY(f.filter.selector.empty());

    // Ticks in order; the values go out as the value list gave them.
    popup = f.openFilter(modeTitle, QStringLiteral("work_mode"));
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_3")));
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_0")));
    // Ticked in the order "30", 0, 21.5, and sent in that order, not in the options' order.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_2")));
    QVERIFY(f.bodies.isEmpty()); // nothing before the pop-up closes
    TestPictures::look(popup->grab(), QStringLiteral("header-filter"));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.bodies,
             QStringList{
                 R"({"page":1,"page_size":100,"filter":{"selector":{"work_mode":["30",0,21.5]},"source":"miner"}})"});
    // Applying the column's first choice adds its tag.
    QCOMPARE(f.tags, QStringList{QStringLiteral("工作模式,work_mode")});

    // The pop-up shows the current choice; "All" from mixed clears, then chooses all in the options' order.
    popup = f.openFilter(modeTitle, QStringLiteral("work_mode"));
    // Three of four values are chosen, so "All" is partly checked.
    QCOMPARE(HeaderFixture::box(popup, QStringLiteral("filterAll"))->checkState(), Qt::PartiallyChecked);
    QVERIFY(HeaderFixture::box(popup, QStringLiteral("filterValue_3"))->isChecked());
    // The first click clears the choice; the second chooses every value in the options' order.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterAll")));
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterAll")));
    QCOMPARE(HeaderFixture::box(popup, QStringLiteral("filterAll"))->checkState(), Qt::Checked);
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.bodies.last(),
             QStringLiteral(
                 R"({"page":1,"page_size":100,"filter":{"selector":{"work_mode":[0,1,21.5,"30"]},"source":"miner"}})"));

    // A second column keeps its place behind the first; unticking and ticking a value again moves
    // it to the end, which is a change.
    popup = f.openFilter(QStringLiteral("网络状态"), QStringLiteral("network"));
    // Ticks "s", the first network value.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_0")));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    popup = f.openFilter(modeTitle, QStringLiteral("work_mode"));
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_1")));
    // Value 1 is unticked and ticked again. It is now last, and since order counts, this is a
    // change.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_1")));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Four reloads: the first choice, "All", network, and the reordering.
    QCOMPARE(f.bodies.size(), 4);
    QCOMPARE(f.bodies.last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"selector":{"work_mode":[0,21.5,"30",1],)"
                            R"("network":["s"]},"source":"miner"}})"));
    // Work mode keeps its first place in the tags and the selector, even though it changed after
    // network.
    QCOMPARE(f.tags, (QStringList{QStringLiteral("工作模式,work_mode"), QStringLiteral("网络状态,network")}));

    // Unticking a changed value and back in place leaves the choice as it was: nothing loads.
    popup = f.openFilter(QStringLiteral("网络状态"), QStringLiteral("network"));
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_0")));
    // Unticking and ticking the only value gives ["s"] again, which equals the stored choice.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_0")));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.bodies.size(), 4);

    // Unticking everything removes the column's values and its tag.
    popup = f.openFilter(modeTitle, QStringLiteral("work_mode"));
    // All four values are chosen, so one click on "All" clears them.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterAll")));
    QCOMPARE(HeaderFixture::box(popup, QStringLiteral("filterAll"))->checkState(), Qt::Unchecked);
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // An empty choice removes the key from the selector.
    QCOMPARE(f.bodies.last(),
             QStringLiteral(R"({"page":1,"page_size":100,"filter":{"selector":{"network":["s"]},"source":"miner"}})"));
    QCOMPARE(f.tags, QStringList{QStringLiteral("网络状态,network")});
}

void TestListHeaderTools::valueFilterWithoutOptions()
{
    HeaderFixture f;
    // The options are loaded but have no work_mode entry, so that filter still opens.
    f.options = json{{"network", json::array({"s"})}};
    // A column the value lists lack: only the "All" box, and nothing to choose.
    ListHeaderPopup *popup = f.openFilter(QStringLiteral("工作模式"), QStringLiteral("work_mode"));
    QVERIFY(popup);
    QVERIFY(HeaderFixture::box(popup, QStringLiteral("filterAll")));
    QVERIFY(!HeaderFixture::box(popup, QStringLiteral("filterValue_0")));
    // Toggling "All" with no values to choose leaves the choice empty, which is no change.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterAll")));
    HeaderFixture::escape(popup);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.bodies.isEmpty());
}

void TestListHeaderTools::clickOutsideDismisses()
{
    HeaderFixture f;
    f.options = json{{"network", json::array({"s", "f"})}};
    ListHeaderPopup *popup = f.openFilter(QStringLiteral("网络状态"), QStringLiteral("network"));
    QVERIFY(popup);
    // Ticks "f", the second value.
    HeaderFixture::tick(HeaderFixture::box(popup, QStringLiteral("filterValue_1")));
    // A click on the window outside the pop-up closes it, and the choice is applied.
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, QPoint(f.window.width() - 5, f.window.height() - 5));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(f.bodies,
             QStringList{R"({"page":1,"page_size":100,"filter":{"selector":{"network":["f"]},"source":"miner"}})"});
}

QTEST_MAIN(TestListHeaderTools)
#include "tst_list_header_tools.moc"
