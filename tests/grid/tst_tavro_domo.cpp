/*
 * Checks the demo page reachable at /tavrodomo: its router entry, the hundred sample rows across
 * eleven columns, and the colour of the pos column, which differs for odd and even numbers and
 * changes while its row is selected. The tests that read the grid build the page themselves and
 * show it at 900 by 600, so that cells are laid out before their contents are read or their pixels
 * grabbed. pixelAt reads the body viewport's grab at a point just inside a cell, in the same
 * viewport coordinates that cellRect uses.
 */
#include "grid_test_util.h"

#include "pages/tavro_domo.h"
#include "router/app_router.h"
#include "test_pictures.h"
#include "test_support.h"
#include "tv_text/tv_title_medium.h"

#include <QTest>

// The grid's demo page: its rows, columns, cells and the "pos" colours.
class TstTavroDomo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routeBuildsThePage();
    void rowsColumnsAndCells();
    void posCellColours();
};

namespace {

QColor pixelAt(TvItemsView<ExampleItemPtr> *grid, int row, int column)
{
    // A grab of the viewport alone matches cellRect's coordinates, which are relative to that
    // viewport.
    const QImage image = grid->body()->viewport()->grab().toImage();
    const QRect rect = grid->cellRect(row, column);
    // 3 px in from the top-left corner lands in the cell's fill, away from its centred text.
    return image.pixelColor(rect.left() + 3, rect.top() + 3);
}

} // namespace

void TstTavroDomo::routeBuildsThePage()
{
    TempStore store;
    // Routes are searched by name; build returns a fresh page that the unique_ptr then deletes.
    for (const AppRouter::Route &route : router().shellRoutes()) {
        if (route.name == QLatin1String("tavrodomo")) {
            std::unique_ptr<QWidget> page(route.build());
            QVERIFY(qobject_cast<TavroDomo *>(page.get()));
            QCOMPARE(route.path(), QStringLiteral("/tavrodomo"));
            return;
        }
    }
    // Reached only when no route carries that name.
    QFAIL("no route tavrodomo");
}

void TstTavroDomo::rowsColumnsAndCells()
{
    TempStore store;
    TavroDomo page;
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *title = page.findChild<TvTitleMedium *>(QStringLiteral("tavroDomoTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Some Sample Data"));
    QCOMPARE(title->spaceAbove(), 8);
    auto *grid = page.grid();
    QCOMPARE(grid->shownRowCount(), 100);
    // select__col_ leads because the page's grid shows its check-box column ahead of the page's
    // ten columns.
    QCOMPARE(columnIds(*grid), QStringList({"select__col_", "pos", "index", "text", "calculated", "index1", "text1",
                                            "calculated1", "index2", "text2", "calculated2"}));
    QCOMPARE(grid->headerHeight(), 30.0);
    QCOMPARE(grid->rowHeight(), 25.0);
    QCOMPARE(grid->headerContent(3).text, QStringLiteral("Text"));
    QCOMPARE(grid->headerContent(10).text, QStringLiteral("Calculated2"));
    // Column 1 is pos and the numbering starts at 1 on row 0.
    QCOMPARE(grid->cellContent(0, 1).text, QStringLiteral("1"));
    QCOMPARE(grid->cellContent(0, 2).text, QStringLiteral("1"));
    QCOMPARE(grid->cellContent(0, 3).text, QStringLiteral("Example Item 1"));
    QCOMPARE(grid->cellContent(99, 4).text, QStringLiteral("10000"));
    QCOMPARE(grid->cellContent(99, 7).text, QStringLiteral("10000"));
    QCOMPARE(grid->cellContent(99, 10).text, QStringLiteral("10000"));
    // tvRowText gives Example item 7 with a small i while the text cell shows Example Item 1, so
    // the row text and the cell text are produced separately.
    QCOMPARE(tvRowText(grid->viewState().shownItems.at(6)), QStringLiteral("Example item 7"));
    // The model answers with the shown texts too.
    QCOMPARE(grid->body()->model()->index(1, 8).data().toString(), QStringLiteral("2"));
}

void TstTavroDomo::posCellColours()
{
    TempStore store;
    TavroDomo page;
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *grid = page.grid();
    // Row 6 holds number 7, which is odd; row 7 holds number 8, which is even.
    QCOMPARE(pixelAt(grid, 6, 1), QColor(TavroDomo::oddPosColor));  // number 7
    QCOMPARE(pixelAt(grid, 7, 1), QColor(TavroDomo::evenPosColor)); // number 8
    // A plain click on the text column selects row 6 alone and recolours only its own pos cell.
    clickCell(*grid, 6, 3);
    QVERIFY(grid->rowSelected(6));
    QCOMPARE(pixelAt(grid, 6, 1), QColor(TavroDomo::selectedPosColor));
    QCOMPARE(pixelAt(grid, 7, 1), QColor(TavroDomo::evenPosColor));
    // A second plain click on the only selected row clears it, and the odd colour comes back.
    clickCell(*grid, 6, 3);
    QCOMPARE(pixelAt(grid, 6, 1), QColor(TavroDomo::oddPosColor));

    TestPictures::look(grid->grab(), QStringLiteral("grid-tavrodomo"));
}

QTEST_MAIN(TstTavroDomo)
#include "tst_tavro_domo.moc"
