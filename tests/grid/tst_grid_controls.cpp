/*
 * Tests the drag-and-drop context, the edge auto-scroller, the dashed lines and the wrapped scroll
 * bar, each alone with hand-built state rather than inside a full grid. The provider test builds a
 * small widget tree and sends real key events to it. The drop tests fill a TvDragState by hand and
 * pass it to the free drop functions; insertDroppedRows builds a TestGrid only to get a view state
 * to drop into. The remaining slots construct one control each and compare its computed geometry
 * with expected counts and sizes, so each slot stands on its own.
 */
#include "grid_test_util.h"

#include "test_support.h"
#include "tv_drag_utils/tv_drag_drop_provider.h"
#include "tv_drag_utils/tv_drop_functions.h"
#include "tv_items_view/utils/tv_items_view_scroll_controller.h"
#include "widgets/app_srollbar.h"
#include "widgets/separator_widget.h"
#include "widgets/vertical_dashed_line.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

// The drag-and-drop context with its keys and drop rules, the dashed lines and the scroll bar.
class TstGridControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void providerKeysSwitchDropMode();
    void dropModeReturnsWhenAllowedAgain();
    void dropTexts();
    void insertDroppedRows();
    void autoScrollNearEdges();
    void separatorDashes_data();
    void separatorDashes();
    void verticalDashes_data();
    void verticalDashes();
    void appScrollBarAlwaysVisible();
};

void TstGridControls::providerKeysSwitchDropMode()
{
    QWidget root;
    auto *field = new QLineEdit(&root);
    auto *provider = new TvDragDropProvider(&root);
    // The provider is found through of() with no argument once it exists; the end of the test
    // checks that of() returns null again after it is deleted.
    QCOMPARE(TvDragDropProvider::of(), provider);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // The reference is used only while provider lives; nothing reads it after the delete below.
    TvDragState &state = provider->dragState();
    QVERIFY(state.dropMode() == TvDropMode::move);

    // Pressing Ctrl alone selects copy; releasing it does not return to move, as the next check
    // shows.
    QTest::keyPress(&root, Qt::Key_Control);
    QVERIFY(state.dropMode() == TvDropMode::copy);
    QTest::keyRelease(&root, Qt::Key_Control);
    QTest::keyClick(&root, Qt::Key_A); // other keys leave it
    QVERIFY(state.dropMode() == TvDropMode::copy);
    // Shift selects move again, and modifiers carried on an ordinary key click count just as a
    // bare modifier key does.
    QTest::keyPress(&root, Qt::Key_Shift);
    QVERIFY(state.dropMode() == TvDropMode::move);
    QTest::keyClick(&root, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(state.dropMode() == TvDropMode::copy);
    QTest::keyClick(&root, Qt::Key_C, Qt::ShiftModifier);
    QVERIFY(state.dropMode() == TvDropMode::move);
    // A key a field below takes does not reach the listener; the Ctrl key it ignores does.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QVERIFY(state.dropMode() == TvDropMode::move);
    QCOMPARE(field->text(), QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(state.dropMode() == TvDropMode::copy);
    // Deleting the child by hand is fine before root goes out of scope, because a deleted QObject
    // leaves its parent's child list.
    delete provider;
    QCOMPARE(TvDragDropProvider::of(), nullptr);
}

void TstGridControls::dropModeReturnsWhenAllowedAgain()
{
    // A state with no provider: while drops are refused dropMode reads notAllowed, but the chosen
    // copy survives a drag leave as lastDropMode and comes back once drops are allowed.
    TvDragState state;
    state.setDropMode(TvDropMode::copy);
    state.setIsDropAllowed(false);
    QVERIFY(state.dropMode() == TvDropMode::notAllowed);
    state.onDragLeave();
    QVERIFY(state.lastDropMode() == TvDropMode::copy);
    state.setIsDropAllowed(true);
    QVERIFY(state.dropMode() == TvDropMode::copy);
}

void TstGridControls::dropTexts()
{
    auto rows = makeRows(10);
    TvDragState state;
    const auto settings = makeSettings(false);
    // Rows 0 to 4 are dragged, so the texts below count five items.
    state.dragItems = rows->mid(0, 5);
    // Five rows in move mode over the lower half of row 7.
    TvRowDropBorders borders = tvDragOverRow(state, rows->at(7), 30, 40, settings, {});
    QCOMPARE(state.displayText(), QStringLiteral("Move 5 selected items below Row 7"));
    QCOMPARE(borders.bottomBorderWidth, 5.0);
    QCOMPARE(borders.topBorderWidth, 0.0);
    QVERIFY(state.dropPosition == TvDropPosition::below);
    QVERIFY(state.dropMode() == TvDropMode::move);
    // Over one of the dragged rows itself, with Ctrl: not allowed, then copy again elsewhere.
    borders = tvDragOverRow(state, rows->at(2), 5, 40, settings, Qt::ControlModifier);
    QCOMPARE(state.displayText(), QStringLiteral("Copy 5 selected items above Row 2"));
    QCOMPARE(borders.topBorderWidth, 5.0);
    QVERIFY(state.dropMode() == TvDropMode::notAllowed);
    // No modifier here, yet the mode is copy: the copy chosen with Ctrl was kept while the drop
    // was refused and returns over an allowed row.
    tvDragOverRow(state, rows->at(8), 5, 40, settings, {});
    QVERIFY(state.dropMode() == TvDropMode::copy);

    state.dragItems = rows->mid(3, 1);
    // Hovering the body itself, not a row, gives the wording with here, and a single row is named
    // by tvRowTextOf instead of a count.
    tvDragOverBody<TestRowPtr>(state, settings.textSettings);
    QCOMPARE(state.displayText(), QStringLiteral("Copy Row 3 here"));
    // Rows of another type are no rows of this grid.
    state.dragItems = QList<int>{1, 2};
    // A list of ints yields no rows of this grid's type, and with no target row the drop is
    // refused.
    QVERIFY(!dropAllowedInternal(tvDraggedRows<TestRowPtr>(state), static_cast<const TestRowPtr *>(nullptr)));
}

void TstGridControls::insertDroppedRows()
{
    TempStore store;
    auto rows = makeRows(6);
    TestGrid grid(makeColumns(2), rows, makeSettings(false));
    TvDragState state;
    state.setDropMode(TvDropMode::move);
    state.dragItems = QList<TestRowPtr>{rows->at(1), rows->at(3)};
    state.dropPosition = TvDropPosition::below;
    const TestRowPtr last = rows->last();
    // The move rewrites the page's rows list: the dragged rows leave their places and follow row 5
    // in drag order.
    QVERIFY(tvDropAccepted(grid.viewState(), state, &last));
    QList<int> order;
    for (const auto &row : grid.viewState().shownItems)
        order.append(row->n);
    // Removing 1 and 3 from 0..5 leaves 0,2,4,5; putting them after 5 gives 0,2,4,5,1,3.
    QCOMPARE(order, QList<int>({0, 2, 4, 5, 1, 3}));
    // Copy above a row inserts the same records again.
    state.setDropMode(TvDropMode::copy);
    state.dropPosition = TvDropPosition::above;
    state.dragItems = QList<TestRowPtr>{rows->at(0)};
    const TestRowPtr target = rows->at(2);
    // The list now reads 0,2,4,5,1,3 and target is row 4, so copying row 0 above it gives
    // 0,2,0,4,5,1,3: seven entries, index 2 the very object at index 0, index 3 row 4.
    insertDroppedItems(grid.viewState(), state, &target);
    QCOMPARE(rows->size(), 7);
    QCOMPARE(rows->at(2).get(), rows->at(0).get());
    QCOMPARE(rows->at(3)->n, 4);
    // Rows from another list are not taken.
    state.dragItems = QList<TestRowPtr>{std::make_shared<TestRow>()};
    QVERIFY(!tvDropAccepted(grid.viewState(), state, static_cast<const TestRowPtr *>(nullptr)));
}

void TstGridControls::autoScrollNearEdges()
{
    QScrollBar bar(Qt::Vertical);
    // Starting at 200 of 1000 leaves room to see scrolling both up and down.
    bar.setRange(0, 1000);
    bar.setValue(200);
    TvItemsViewScrollController scroller;
    scroller.vertScrollController = &bar;
    // With gridTop at y 100 and parentHeight 600 the body spans y 100 to 700.
    scroller.gridTop = QPoint(100, 100);
    scroller.parentHeight = 600;

    scroller.onMove(QPoint(100, 110)); // 10 px below the body's top
    // The expected steps fit 70 minus the distance from the nearer edge: 10 px in gives 60
    // upwards, 20 px gives 50 downwards, and a point above the top counts as 0, giving 70.
    QCOMPARE(scroller.step(), -60);
    // The scrolling repeats on its own after onMove, so the test waits; the bar stops at its
    // minimum of 0.
    QTRY_COMPARE(bar.value(), 0);
    scroller.onMove(QPoint(100, 100 + 600 - 20)); // 20 px above the bottom
    QCOMPARE(scroller.step(), 50);
    // Only a lower bound, since the wait ends as soon as enough 50 px steps have run.
    QTRY_VERIFY(bar.value() >= 100);
    scroller.onMove(QPoint(100, 400)); // the middle: no scrolling
    QVERIFY(!scroller.isRunning());
    scroller.onMove(QPoint(100, 50)); // above the body counts as its top
    QCOMPARE(scroller.step(), -70);
    // Leaving the area stops the scroller just as the middle does.
    scroller.onLeave();
    QVERIFY(!scroller.isRunning());
}

void TstGridControls::separatorDashes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    // 5 px dashes: 100 px holds ten, 99 px one fewer and 9 px none at all.
    QTest::newRow("100 px") << 100 << 10;
    QTest::newRow("99 px") << 99 << 9;
    QTest::newRow("9 px") << 9 << 0;
}

void TstGridControls::separatorDashes()
{
    QFETCH(int, width);
    QFETCH(int, count);
    SeparatorWidget line(5, 1, Qt::gray);
    line.resize(width, 1);
    const QList<QRectF> dashes = line.dashRects(width);
    QCOMPARE(dashes.size(), count);
    // With two or more dashes the row must start at 0 and end exactly at the width while each dash
    // keeps 5 by 1.
    if (count > 1) {
        QCOMPARE(dashes.first().left(), 0.0);
        QCOMPARE(dashes.last().right(), double(width));
        QCOMPARE(dashes.first().size(), QSizeF(5, 1));
    }
    QCOMPARE(line.height(), 1);
}

void TstGridControls::verticalDashes_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("lastHeight");
    // 5 px dashes every 15 px: 150 px holds ten, the last at 135 ending at 140; 151 px adds an
    // eleventh at 150, cut to 1 px by the line's end.
    QTest::newRow("150 px") << 150.0 << 10 << 5.0;
    QTest::newRow("151 px") << 151.0 << 11 << 1.0;
}

void TstGridControls::verticalDashes()
{
    QFETCH(double, height);
    QFETCH(int, count);
    QFETCH(double, lastHeight);
    VerticalDashedLine line(height, 1, 5, 10, Qt::gray);
    const QList<QRectF> dashes = line.dashRects();
    QCOMPARE(dashes.size(), count);
    // The second dash at 15 shows the 10 px gap after a 5 px dash.
    QCOMPARE(dashes.at(1).top(), 15.0);
    QCOMPARE(dashes.first().size(), QSizeF(1, 5));
    QCOMPARE(dashes.last().height(), lastHeight);
    QCOMPARE(line.width(), 1);
}

void TstGridControls::appScrollBarAlwaysVisible()
{
    auto *list = new QListWidget;
    for (int i = 0; i < 3; ++i)
        list->addItem(QString::number(i));
    AppSrollbar wrapper(list);
    wrapper.resize(200, 300);
    wrapper.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
    // The wrapper's controller is the list's own vertical bar, so moving it scrolls the list with
    // no extra wiring.
    QCOMPARE(list->verticalScrollBar(), wrapper.controller());
    QVERIFY(wrapper.controller()->isVisible()); // nothing to scroll, still shown
    QCOMPARE(wrapper.controller()->width(), 12);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 3; i < 200; ++i)
        list->addItem(QString::number(i));
    // The range grows only after the list relays out, hence the wait.
    QTRY_VERIFY(wrapper.controller()->maximum() > 0);
    // Dragging the thumb scrolls the view.
    QTest::mousePress(wrapper.controller(), Qt::LeftButton, {}, QPoint(6, 20));
    QTest::mouseMove(wrapper.controller(), QPoint(6, 150));
    QTest::mouseRelease(wrapper.controller(), Qt::LeftButton, {}, QPoint(6, 150));
    QVERIFY(wrapper.controller()->value() > 0);
}

QTEST_MAIN(TstGridControls)
#include "tst_grid_controls.moc"
