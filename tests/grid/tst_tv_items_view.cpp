/*
 * Drives TestGrid with real mouse events and the event bus, then checks view state, model signals,
 * scroll bars, pixels and the stored column order. The scripted selection test turns text such as
 * 2;ctrl 5 into clicks through parseScript and compares the selected row numbers as given by
 * numbers. PaintRecorder and RepaintPasses watch paint and update-request events to show what an
 * append repaints. Refill tests change the shared rows or columns list in place and fire
 * TavroTableEven, then wait with QTRY before checking whether the model emitted rowsInserted or
 * modelReset. Reorder tests seed or leave empty the list_my_def_Key entry in Storage and drag
 * header labels in eight steps.
 */
#include "grid_test_util.h"

#include "app/even/event_bus.h"
#include "services/storage.h"
#include "test_support.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/utils/tv_items_view_model.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The grid driven with the mouse: selection rules, refills, the check-box column, reordering,
// resizing, scroll ranges and the constant number of widgets.
class TstTvItemsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionRules_data();
    void selectionRules();
    void headerBoxShowsSelectionState();
    void emptyGridHeaderBoxAndNoDataText();
    void selectedRowsPaintSelectedColours();
    void refillAppendKeepsSelectionAndScroll();
    void appendRepaintsOnlyNewRowsInView_data();
    void appendRepaintsOnlyNewRowsInView();
    void appendedPageRedrawsHeaderBoxAsAFullPaint_data();
    void appendedPageRedrawsHeaderBoxAsAFullPaint();
    void refillReplacedRowsKeepsSelection();
    void refillAfterShrinkAppendsAgain();
    void announcedAppendIsTrustedOnlyForItsList_data();
    void announcedAppendIsTrustedOnlyForItsList();
    void checkBoxColumnInsertedAndRemoved();
    void reorderWideGridWithMouse_data();
    void reorderWideGridWithMouse();
    void reorderWithNothingStoredChangesOnlyGrid();
    void reorderRefusedOnNarrowGrid();
    void reorderStoresIdsEvenWithUnknownStoredId();
    void resizeFollowsPointerAboveTenPixels();
    void columnWidthRepairs();
    void scrollRanges();
    void scrollRangesOfColumns();
    void headerAndBodyShareHorizontalOffset();
    void alwaysVisibleThinScrollBars();
    void zeroRowHeightBecomes35();
    void tenThousandRowsKeepWidgetCount();
    void defaultBuilders();
};

namespace {

// "ctrl 5" -> modifiers and row; kinds: tap (default), box (the row's check box), header.
struct Step
{
    // kind stays tap unless box or header appears; row stays -1 for a header step, which names no
    // row.
    QString kind = QStringLiteral("tap");
    Qt::KeyboardModifiers modifiers;
    int row = -1;
};

// Splits on semicolons into steps and each step on spaces: ctrl and shift add to the modifiers,
// box or header sets the kind, any other word becomes the row through toInt, which yields 0 for a
// non-number. ctrl shift 6 becomes a tap on row 6 with both modifiers; empty parts are skipped.
QList<Step> parseScript(const QString &script)
{
    QList<Step> steps;
    for (const QString &part : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Step step;
        for (const QString &word : part.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == QLatin1String("ctrl"))
                step.modifiers |= Qt::ControlModifier;
            else if (word == QLatin1String("shift"))
                step.modifiers |= Qt::ShiftModifier;
            else if (word == QLatin1String("box") || word == QLatin1String("header"))
                step.kind = word;
            else
                step.row = word.toInt();
        }
        steps.append(step);
    }
    return steps;
}

// Row numbers joined by commas in the list's order; an empty list gives an empty string, matching
// the empty expected selections.
QString numbers(const QList<TestRowPtr> &rows)
{
    QStringList out;
    for (const TestRowPtr &row : rows)
        out.append(QString::number(row->n));
    return out.join(QLatin1Char(','));
}

} // namespace

void TstTvItemsView::selectionRules_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("selected");

    QTest::newRow("plain tap selects the row alone") << "2;4"
                                                     << "4";
    QTest::newRow("plain tap on the only selected row clears") << "2;2"
                                                               << "";
    QTest::newRow("ctrl adds") << "2;ctrl 5"
                               << "2,5";
    QTest::newRow("ctrl on a selected row unselects it") << "2;ctrl 5;ctrl 2"
                                                         << "5";
    QTest::newRow("shift without selection selects the row") << "shift 4"
                                                             << "4";
    QTest::newRow("second shift tap selects the range") << "shift 4;shift 7"
                                                        << "4,5,6,7";
    QTest::newRow("shift range downwards") << "2;shift 5"
                                           << "2,3,4,5";
    QTest::newRow("shift range upwards, in row order") << "6;shift 3"
                                                       << "3,4,5,6";
    // Rows 1 and 8 stay; shift fills from the last selected row 8 to 5, giving 5 to 8.
    QTest::newRow("shift keeps rows outside the range") << "1;ctrl 8;shift 5"
                                                        << "1,5,6,7,8";
    QTest::newRow("ctrl+shift adds the row alone") << "2;ctrl shift 6"
                                                   << "2,6";
    // 2 then shift 5 selects 2 to 5; a shift tap on 3, already selected, unselects only 3.
    QTest::newRow("tap on a selected row unselects it, whatever keys") << "2;shift 5;shift 3"
                                                                       << "2,4,5";
    QTest::newRow("row boxes add and remove") << "box 3;box 5;box 3"
                                              << "5";
    QTest::newRow("row box adds to a tapped row") << "4;box 6"
                                                  << "4,6";
    // The first box tap is the range's anchor, so the shift box tap on 5 fills 2 to 5.
    QTest::newRow("shift row box adds the range") << "box 2;shift box 5"
                                                  << "2,3,4,5";
    QTest::newRow("header box selects every row") << "header"
                                                  << "0,1,2,3,4,5,6,7,8,9";
    QTest::newRow("tap after select all unselects that row") << "header;2"
                                                             << "0,1,3,4,5,6,7,8,9";
    QTest::newRow("header box on all clears") << "header;header"
                                              << "";
    // One selected row is a mixed state, so the header box clears rather than selecting all.
    QTest::newRow("header box on a mixed selection clears") << "3;header"
                                                            << "";
}

void TstTvItemsView::selectionRules()
{
    QFETCH(QString, script);
    QFETCH(QString, selected);
    TempStore store;
    auto rows = makeRows(10);
    TestGrid grid(makeColumns(3), rows, makeSettings(true));
    // Ten 40 px rows need 400 px, so all of them fit in the 500 px body and can be clicked without
    // scrolling.
    showWithBody(grid, QSize(600, 500));
    QSignalSpy changes(&grid, &TvItemsViewBase::selectionChanged);

    const QList<Step> steps = parseScript(script);
    for (const Step &step : steps) {
        if (step.kind == QLatin1String("header"))
            clickHeaderLabel(grid, 0, step.modifiers);
        else
            clickCell(grid, step.row, step.kind == QLatin1String("box") ? 0 : 1, step.modifiers);
    }
    QCOMPARE(numbers(*grid.viewState().selectedItems), selected);
    // Every step emits exactly one selectionChanged, including steps that clear.
    QCOMPARE(changes.size(), steps.size());
    // The three views of the selection agree.
    QCOMPARE(grid.viewState().selectedItemsMap.size(), size_t(grid.viewState().selectedItems->size()));
    QCOMPARE(grid.viewState().lastSelectedItems.size(), grid.viewState().selectedItems->size());
    for (int r = 0; r < rows->size(); ++r) {
        // For an empty expectation split yields one empty string, which matches no row number, so
        // every row must read unselected.
        const bool isSelected = selected.split(QLatin1Char(',')).contains(QString::number(r));
        QCOMPARE(grid.rowSelected(r), isSelected);
        QCOMPARE(grid.cellContent(r, 0).check, isSelected ? Qt::Checked : Qt::Unchecked);
    }
}

void TstTvItemsView::headerBoxShowsSelectionState()
{
    TempStore store;
    TestGrid grid(makeColumns(2), makeRows(4), makeSettings(true));
    showWithBody(grid, QSize(400, 300));
    QCOMPARE(grid.headerContent(0).check, Qt::Unchecked);
    clickCell(grid, 1, 1);
    // One row of four selected is a mixed state.
    QCOMPARE(grid.headerContent(0).check, Qt::PartiallyChecked);
    // From mixed the box goes empty (and clears), from empty it ticks every row.
    clickHeaderLabel(grid, 0);
    QCOMPARE(grid.headerContent(0).check, Qt::Unchecked);
    QVERIFY(grid.viewState().selectedItems->isEmpty());
    clickHeaderLabel(grid, 0);
    QCOMPARE(grid.headerContent(0).check, Qt::Checked);
    QCOMPARE(grid.viewState().selectedItems->size(), 4);
    // Selecting all follows shownItems, so the ordered selection equals the shown rows.
    QCOMPARE(grid.viewState().selectedItems->toList(), grid.viewState().shownItems);
}

void TstTvItemsView::emptyGridHeaderBoxAndNoDataText()
{
    TempStore store;
    auto rows = makeRows(0);
    TestGrid grid(makeColumns(2), rows, makeSettings(true));
    showWithBody(grid, QSize(400, 300));
    auto *label = grid.findChild<QLabel *>(QStringLiteral("tvNoDataText"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("No data to display..."));
    // No rows and no selection: ticked; a click clears, which changes nothing.
    QCOMPARE(grid.headerContent(0).check, Qt::Checked);
    clickHeaderLabel(grid, 0);
    QVERIFY(grid.viewState().selectedItems->isEmpty());
    QCOMPARE(grid.headerContent(0).check, Qt::Checked);

    // The rows are added to the same list object and announced; the label hides once rows show.
    rows->append(makeRows(3)->toList());
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.shownRowCount(), 3);
    QVERIFY(!label->isVisible());
}

void TstTvItemsView::selectedRowsPaintSelectedColours()
{
    TempStore store;
    TestGrid grid(makeColumns(2), makeRows(3), makeSettings(false));
    showWithBody(grid, QSize(400, 300));
    // The select box is off, so column 0 is the data column c0 and clickCell clicks its centre.
    clickCell(grid, 1, 0);
    const QImage image = grid.body()->viewport()->grab().toImage();
    const TvItemsViewTheme &theme = grid.viewState().theme;
    // Sample the blank left part of the cells: selected row tinted, others plain.
    const QRect selectedCell = grid.cellRect(1, 0);
    const QRect plainCell = grid.cellRect(2, 0);
    // 3 px inside each cell samples fill, away from the centred number.
    const QColor selected = image.pixelColor(selectedCell.left() + 3, selectedCell.top() + 3);
    const QColor plain = image.pixelColor(plainCell.left() + 3, plainCell.top() + 3);
    QCOMPARE(plain, theme.backgroundColor);
    QVERIFY(selected != plain);
    // The selected tint is expected to be bluish, with more blue than red.
    QVERIFY(selected.blue() > selected.red());
}

void TstTvItemsView::refillAppendKeepsSelectionAndScroll()
{
    TempStore store;
    auto rows = makeRows(100);
    TestGrid grid(makeColumns(3), rows, makeSettings(true));
    showWithBody(grid, QSize(500, 600));
    clickCell(grid, 2, 1);
    clickCell(grid, 4, 1, Qt::ControlModifier);
    // 1000 px is 25 rows of 40, so rows 25 to 39 fill the 600 px body and row 30 can be clicked.
    grid.verticalBar()->setValue(1000);
    clickCell(grid, 30, 1, Qt::ControlModifier);
    auto *model = qobject_cast<QAbstractItemModel *>(grid.body()->model());
    // The spies start after the selection clicks, so they see only the refill.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    rows->append(makeRows(100, 100)->toList());
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.shownRowCount(), 200);
    // One rowsInserted for rows 100 to 199 (arguments 1 and 2 of the signal are first and last)
    // and no reset: the append is inserted, not rebuilt.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 100);
    QCOMPARE(inserted.at(0).at(2).toInt(), 199);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(grid.verticalBar()->value(), 1000);
    // 200 rows of 40 px make 8000 px; less the 600 px body the maximum is 7400.
    QCOMPARE(grid.verticalBar()->maximum(), 200 * 40 - 600);
    QCOMPARE(numbers(*grid.viewState().selectedItems), QStringLiteral("2,4,30"));
    QVERIFY(grid.rowSelected(30));
    // The appended rows are there to be tapped.
    grid.verticalBar()->setValue(grid.verticalBar()->maximum());
    clickCell(grid, 199, 1, Qt::ControlModifier);
    QCOMPARE(numbers(*grid.viewState().selectedItems), QStringLiteral("2,4,30,199"));
}

namespace {

// Collects what a widget repaints.
class PaintRecorder : public QObject
{
public:
    // Watches the widget's events without taking them: each paint event's region is added to
    // painted, and returning false lets the widget paint as usual.
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// Counts a window's repaint passes and sees a scroll bar repainted.
class RepaintPasses : public QObject
{
public:
    // Installed on the application, so it sees events for every object: each UpdateRequest
    // reaching the window counts one repaint pass, and any Paint reaching the bar sets barPainted.
    RepaintPasses(QWidget *window, QWidget *bar) : m_window(window), m_bar(bar)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count = 0;
    bool barPainted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == m_window)
            ++count;
        else if (event->type() == QEvent::Paint && watched == m_bar)
            barPainted = true;
        return false;
    }

private:
    QWidget *m_window;
    QWidget *m_bar;
};

} // namespace

void TstTvItemsView::appendRepaintsOnlyNewRowsInView_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("scrolledToEnd");
    QTest::addColumn<int>("newRowsInView"); // rows of the appended page that stand in the 600 px body
    // 100 rows cover 4000 px, so the appended page starts below the 600 px body; scrolled to the
    // end the top is 3400 and the page starts at 4000 - 3400 = 600, still just below.
    QTest::newRow("below a full viewport") << 100 << false << 0;
    QTest::newRow("scrolled to the end, as paging does") << 100 << true << 0;
    // 5 rows cover 200 px, so the page shows from y 200 to 600: ten new 40 px rows.
    QTest::newRow("short list: the new rows show") << 5 << false << 10;
}

void TstTvItemsView::appendRepaintsOnlyNewRowsInView()
{
    QFETCH(int, held);
    QFETCH(bool, scrolledToEnd);
    QFETCH(int, newRowsInView);
    TempStore store;
    auto rows = makeRows(held);
    TestGrid grid(makeColumns(3), rows, makeSettings(true));
    showWithBody(grid, QSize(500, 600));
    if (scrolledToEnd)
        grid.verticalBar()->setValue(grid.verticalBar()->maximum());
    // Pending paints are flushed before recording so only the refill's painting is counted.
    QCoreApplication::processEvents();
    QWidget *viewport = grid.body()->viewport();
    PaintRecorder recorder(viewport);
    const int top = grid.verticalBar()->value();

    rows->append(makeRows(100, held)->toList());
    // Created after the append and before the event, so only the event's passes are counted.
    RepaintPasses passes(grid.window(), grid.verticalBar());
    eventBus().fire(TavroTableEven{});
    // The new scroll range is drawn in the one repaint that draws the rest of the change.
    QTRY_VERIFY(passes.barPainted);
    QCOMPARE(passes.count, 1);
    QTRY_COMPARE(grid.shownRowCount(), held + 100);
    QCoreApplication::processEvents();

    // In viewport coordinates row 0 sits at -top; the old rows span held times 40 px from there.
    const QRect oldRows(0, -top, viewport->width(), held * 40);
    QVERIFY2(!recorder.painted.intersects(oldRows.intersected(viewport->rect())), "rows already shown were repainted");
    const QRect newRows =
        QRect(0, held * 40 - top, viewport->width(), newRowsInView * 40).intersected(viewport->rect());
    // The painted area must be exactly the visible part of the new rows; when none are in view
    // both sides are empty rectangles.
    QCOMPARE(recorder.painted.boundingRect(), newRows);
    QCOMPARE(grid.verticalBar()->value(), top);
    // With 5 rows held, 105 rows make 4200 px, less 600 gives 3600.
    QCOMPARE(grid.verticalBar()->maximum(), qMax(0, (held + 100) * 40 - 600));
}

void TstTvItemsView::appendedPageRedrawsHeaderBoxAsAFullPaint_data()
{
    QTest::addColumn<int>("scrolledBy"); // header and body scrolled to the right, in px
    QTest::newRow("box whole") << 0;
    // 12 px cuts the left edge of the box column's label, which is the first label.
    QTest::newRow("box cut at the left edge") << 12;
}

// A page appended with every row ticked turns the select-all box from all to some: the header
// repaints the box's label alone, and what shows is what a full paint of the header shows.
void TstTvItemsView::appendedPageRedrawsHeaderBoxAsAFullPaint()
{
    QFETCH(int, scrolledBy);
    TempStore store;
    auto rows = makeRows(10);
    // Columns of 770 px plus the 50 px box column exceed the 400 px body, so the header can
    // scroll.
    TestGrid grid(makeColumns({90, 140, 120, 160, 110, 150}), rows, makeSettings(true));
    showWithBody(grid, QSize(400, 300));
    clickHeaderLabel(grid, 0);
    QCOMPARE(grid.headerContent(0).check, Qt::Checked);
    grid.horizontalBar()->setValue(scrolledBy);
    QCOMPARE(grid.horizontalBar()->value(), scrolledBy);
    QWidget *header = grid.header()->viewport();
    // The header viewport's area in grid coordinates, to cut it from a grab of the whole window.
    const QRect onScreen(header->mapTo(&grid, QPoint(0, 0)), header->size());
    // Waits until what the screen shows there equals a fresh full grab of the header.
    QTRY_COMPARE(grid.screen()->grabWindow(grid.winId()).toImage().copy(onScreen), header->grab().toImage());
    const QImage allTicked = header->grab().toImage();

    rows->append(makeRows(10, 10)->toList());
    eventBus().fire(TavroTableEven{});
    // The ten new rows are unticked, so the box moves from all to some.
    QTRY_COMPARE(grid.headerContent(0).check, Qt::PartiallyChecked);
    QVERIFY(header->grab().toImage() != allTicked);
    // After the partial repaint the screen must again match a full paint of the header.
    QTRY_COMPARE(grid.screen()->grabWindow(grid.winId()).toImage().copy(onScreen), header->grab().toImage());
}

void TstTvItemsView::refillReplacedRowsKeepsSelection()
{
    TempStore store;
    auto rows = makeRows(50);
    TestGrid grid(makeColumns(3), rows, makeSettings(true));
    showWithBody(grid, QSize(500, 600));
    clickCell(grid, 3, 1);
    clickCell(grid, 5, 1, Qt::ControlModifier);
    grid.verticalBar()->setValue(400);
    const TestRowPtr kept = rows->at(5);

    // The page takes row 3 out and puts a new row in front: not an append.
    rows->removeAt(3);
    rows->prepend(std::make_shared<TestRow>(TestRow{-1}));
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.viewState().shownItems.first()->n, -1);
    QCOMPARE(grid.verticalBar()->value(), 400);
    // The selection is kept; the row that left the list drops out of the ordered list.
    QVERIFY(grid.viewState().isSelected(kept));
    // The map still holds row 3 although it left the list, beside row 5.
    QCOMPARE(grid.viewState().selectedItemsMap.size(), size_t(2));
    grid.viewState().orderSelectedItems();
    // Reordering against the shown rows leaves only 5; row 3 is shown nowhere.
    QCOMPARE(numbers(*grid.viewState().selectedItems), QStringLiteral("5"));
    QVERIFY(grid.rowSelected(5));
}

// A refresh from the first page (fewer, new rows) followed by the next page: the shrink replaces
// the rows, the page after it is inserted, and nothing of the longer list shows again.
void TstTvItemsView::refillAfterShrinkAppendsAgain()
{
    TempStore store;
    auto rows = makeRows(60);
    TestGrid grid(makeColumns(3), rows, makeSettings(true));
    showWithBody(grid, QSize(500, 600));
    auto *model = qobject_cast<QAbstractItemModel *>(grid.body()->model());

    *rows = makeRows(20, 1000)->toList();
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.shownRowCount(), 20);
    // The spies start after the shrink so they see only the following page.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    rows->append(makeRows(20, 2000)->toList());
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.shownRowCount(), 40);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 20);
    QCOMPARE(inserted.at(0).at(2).toInt(), 39);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(grid.viewState().shownItems, *rows);
    // Row 19 is the last of the 1000 page and row 20 the first of the 2000 page, so none of the 60
    // old rows returns.
    QCOMPARE(model->data(model->index(19, 1)).toString(), QStringLiteral("1019"));
    QCOMPARE(model->data(model->index(20, 1)).toString(), QStringLiteral("2000"));
}

void TstTvItemsView::announcedAppendIsTrustedOnlyForItsList_data()
{
    QTest::addColumn<bool>("namesThisList");
    QTest::addColumn<int>("heldBefore");
    QTest::addColumn<bool>("frontChanged");
    QTest::addColumn<bool>("inserted");
    // This list, announced as 50 held while 50 show: the rows are inserted without a reset.
    QTest::newRow("an append of this list, from the rows shown") << true << 50 << false << true;
    QTest::newRow("another list's append: compared") << false << 50 << false << true;
    // Row 0 replaced on a list the announcement does not name: comparison finds the change and the
    // model resets.
    QTest::newRow("another list's append, this list changed in front") << false << 50 << true << false;
    // 49 announced while 50 show does not fit, so the grid compares, finds row 0 replaced and
    // resets.
    QTest::newRow("from another count than shown: compared") << true << 49 << true << false;
}

// A page that only appended says so, and the grid of that list adds the rows without comparing
// the ones it shows; an announcement that does not fit what the grid shows is not taken.
void TstTvItemsView::announcedAppendIsTrustedOnlyForItsList()
{
    QFETCH(bool, namesThisList);
    QFETCH(int, heldBefore);
    QFETCH(bool, frontChanged);
    QFETCH(bool, inserted);
    TempStore store;
    auto rows = makeRows(50);
    TestGrid grid(makeColumns(3), rows, makeSettings(true));
    showWithBody(grid, QSize(500, 600));
    auto *model = qobject_cast<QAbstractItemModel *>(grid.body()->model());
    QSignalSpy insertedRows(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    const auto otherList = makeRows(1);

    // Replacing row 0 in place is a change no append can explain.
    if (frontChanged)
        (*rows)[0] = std::make_shared<TestRow>(TestRow{-1});
    rows->append(makeRows(10, 500)->toList());
    eventBus().fire(
        TavroTableEven{namesThisList ? static_cast<const void *>(rows.get()) : otherList.get(), heldBefore});
    QTRY_COMPARE(grid.shownRowCount(), 60);
    QCOMPARE(grid.viewState().shownItems, *rows);
    QCOMPARE(insertedRows.size(), inserted ? 1 : 0);
    // A reset happens exactly when no insertion does.
    QCOMPARE(reset.size(), inserted ? 0 : 1);
    QCOMPARE(model->data(model->index(0, 1)).toString(), frontChanged ? QStringLiteral("-1") : QStringLiteral("0"));
    QCOMPARE(model->data(model->index(50, 1)).toString(), QStringLiteral("500"));
}

void TstTvItemsView::checkBoxColumnInsertedAndRemoved()
{
    TempStore store;
    // Both grids get this one columns object, so what the first grid does to it is seen by the
    // second.
    auto columns = makeColumns(3);
    {
        TestGrid grid(columns, makeRows(2), makeSettings(true));
        // The page's own list object gets the grid's column in front.
        QCOMPARE(columns->size(), 4);
        QCOMPARE(columns->first()->id, QStringLiteral("select__col_"));
        QCOMPARE(columns->first()->columnWidth(), 50.0);
        QVERIFY(columns->first()->columnType == QdItemsViewColumnTypes::select);
        QCOMPARE(grid.body()->model()->columnCount(), 4);

        // The page rebuilds its columns in place and announces it: the box comes back first.
        columns->clear();
        columns->append(makeColumns(2)->toList());
        eventBus().fire(TavroTableEven{});
        // Two columns plus the re-added box column make three.
        QTRY_COMPARE(grid.body()->model()->columnCount(), 3);
        QCOMPARE(columnIds(grid), QStringList({"select__col_", "c0", "c1"}));
        showWithBody(grid, QSize(400, 300));
        clickCell(grid, 1, 0);
        QVERIFY(grid.rowSelected(1));
    }
    // A grid without the box takes the grid's column out of a list that has it.
    TestGrid plain(columns, makeRows(2), makeSettings(false));
    QCOMPARE(columnIds(plain), QStringList({"c0", "c1"}));
    QCOMPARE(plain.body()->model()->columnCount(), 2);
}

void TstTvItemsView::reorderWideGridWithMouse_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<bool>("rightHalf");
    QTest::addColumn<int>("expectedAt");

    // Positions counted with the check-box column at 0.
    QTest::newRow("label 3 onto position 2") << 3 << 2 << false << 2;
    QTest::newRow("label 3 onto position 1: refused") << 3 << 1 << false << 3;
    QTest::newRow("label 3 onto position 0: refused") << 3 << 0 << false << 3;
    // The column at position 1 stays put, just as no label may be dropped on positions 0 or 1.
    QTest::newRow("label 1 cannot move") << 1 << 4 << true << 1;
    // Dropping on a target's right half places the label after it, taking that position.
    QTest::newRow("one place to the right") << 3 << 4 << true << 4;
    QTest::newRow("further to the right") << 2 << 6 << true << 6;
}

void TstTvItemsView::reorderWideGridWithMouse()
{
    QFETCH(int, from);
    QFETCH(int, toColumn);
    QFETCH(bool, rightHalf);
    QFETCH(int, expectedAt);
    TempStore store;
    // 50 columns plus the box column are more than 40, so reordering is allowed here.
    auto columns = makeColumns(50, 80);
    QStringList storedIds;
    for (const auto &column : *columns)
        storedIds.append(column->id);
    // The stored order lists every column without the box column, in the grid's order.
    Storage::setString(QStringLiteral("list_my_def_Key"), storedIds.join(QLatin1Char(',')));
    TestGrid grid(columns, makeRows(5), makeSettings(true));
    showWithBody(grid, QSize(900, 300));
    // The moving column's id is taken now because indexes shift during the drag.
    const QString moving = columnIds(grid).at(from);

    const QRect target = grid.headerLabelRect(toColumn);
    // 2 px inside the target's left or right edge picks its half.
    dragHeaderLabel(grid, from, rightHalf ? target.right() - 2 : target.left() + 2);

    // Read after the drag, so this is the grid's new order.
    QStringList expected = columnIds(grid);
    QCOMPARE(columnIds(grid).indexOf(moving), expectedAt);
    // The page's list and the stored order agree (without the check-box column).
    expected.removeFirst();
    QCOMPARE(Storage::getString(QStringLiteral("list_my_def_Key")), expected.join(QLatin1Char(',')));
    // The body shows the moved column's cells where its label is.
    QCOMPARE(grid.columnIdAt(expectedAt), moving);
    QCOMPARE(grid.body()->horizontalHeader()->sectionSize(expectedAt), 80);
}

void TstTvItemsView::reorderWithNothingStoredChangesOnlyGrid()
{
    TempStore store;
    TestGrid grid(makeColumns(45), makeRows(5), makeSettings(true));
    showWithBody(grid, QSize(900, 300));
    dragHeaderLabel(grid, 3, grid.headerLabelRect(2).left() + 2);
    // Position 3 held c2, since the box is 0 and c0 is 1; dropping it on c1's left half swaps the
    // two.
    QCOMPARE(columnIds(grid).at(2), QStringLiteral("c2"));
    QCOMPARE(columnIds(grid).at(3), QStringLiteral("c1"));
    // With nothing stored, the reorder writes nothing.
    QVERIFY(!Storage::contains(QStringLiteral("list_my_def_Key")));
}

void TstTvItemsView::reorderRefusedOnNarrowGrid()
{
    TempStore store;
    const QString stored = QStringLiteral("c0,c1,c2,c3,c4,c5,c6,c7,c8");
    Storage::setString(QStringLiteral("list_my_def_Key"), stored);
    // 39 columns and the check-box column: 40, not more.
    TestGrid grid(makeColumns(39, 60), makeRows(5), makeSettings(true));
    showWithBody(grid, QSize(900, 300));
    const QStringList before = columnIds(grid);
    QSignalSpy moved(&grid, &TvItemsViewBase::columnsReordered);
    // Both a rightward and a leftward drag are refused, with no signal and the stored string
    // untouched.
    dragHeaderLabel(grid, 3, grid.headerLabelRect(6).right() - 2);
    dragHeaderLabel(grid, 5, grid.headerLabelRect(2).left() + 2);
    QCOMPARE(columnIds(grid), before);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(Storage::getString(QStringLiteral("list_my_def_Key")), stored);
}

void TstTvItemsView::reorderStoresIdsEvenWithUnknownStoredId()
{
    TempStore store;
    auto columns = makeColumns(41, 60);
    // A stored order with an id that names no column must not be edited at wrong indexes.
    Storage::setString(QStringLiteral("list_my_def_Key"), QStringLiteral("gone,c0,c1,c2"));
    TestGrid grid(columns, makeRows(5), makeSettings(true));
    showWithBody(grid, QSize(900, 300));
    // Label 4 is c3; dropped on the left half of c1 at position 2, it lands at 2.
    dragHeaderLabel(grid, 4, grid.headerLabelRect(2).left() + 2);
    QStringList expected = columnIds(grid);
    QCOMPARE(expected.at(2), QStringLiteral("c3"));
    expected.removeFirst();
    // The whole stored string is written again from the grid's order, so gone is not kept.
    QCOMPARE(Storage::getString(QStringLiteral("list_my_def_Key")), expected.join(QLatin1Char(',')));
}

void TstTvItemsView::resizeFollowsPointerAboveTenPixels()
{
    TempStore store;
    TestGrid grid(makeColumns(3, 100), makeRows(5), makeSettings(false));
    showWithBody(grid, QSize(500, 300));
    // 300 px of columns fit the 500 px body, so the range starts at 0.
    const int rangeBefore = grid.viewportLayout().horizontalRange;
    QWidget *vp = grid.header()->viewport();
    const QRect handle = grid.header()->handleRect(1);
    const QPoint start(handle.center().x(), handle.center().y());
    const auto &column = grid.viewState().columnDefs->at(1);

    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    int x = start.x();
    for (int i = 0; i < 40; ++i) { // 200 px to the left, 5 px at a time
        x -= 5;
        QTest::mouseMove(vp, QPoint(x, start.y()));
    }
    // The width follows 100 plus the pointer's offset only while that stays above 10; with moves 5
    // px apart it stops somewhere above 10 and at most 15.
    QVERIFY(column->columnWidth() > 10);
    QVERIFY(column->columnWidth() <= 15);
    const double narrow = column->columnWidth();
    // Back by 150 px: unchanged for the first 110 px, then it follows.
    for (int i = 0; i < 22; ++i) {
        x += 5;
        QTest::mouseMove(vp, QPoint(x, start.y()));
    }
    // After 110 px back the offset is -90, a width of 10, not above 10, so nothing changes.
    QCOMPARE(column->columnWidth(), narrow);
    for (int i = 0; i < 8; ++i) {
        x += 5;
        QTest::mouseMove(vp, QPoint(x, start.y()));
    }
    // 40 px more gives an offset of -50 and a width of 50.
    QCOMPARE(column->columnWidth(), 50.0);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(x, start.y()));
    // Release sets resizeWidth to the dragged width.
    QCOMPARE(column->resizeWidth(), 50.0);
    QCOMPARE(grid.body()->horizontalHeader()->sectionSize(1), 50);
    // The column's JSON holds only its id and width.
    QCOMPARE(column->toJson().dump(), std::string(R"({"id":"c1","columnWidth":50.0})"));
    // Resized widths are not stored.
    QVERIFY(Storage::keys().isEmpty());

    // Widening a column grows the horizontal range by the same amount.
    QCOMPARE(grid.viewportLayout().horizontalRange, 0);
    QCOMPARE(rangeBefore, 0);
    const QRect handle2 = grid.header()->handleRect(2);
    QTest::mousePress(vp, Qt::LeftButton, {}, handle2.center());
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(vp, handle2.center() + QPoint(i * 20, 0));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, handle2.center() + QPoint(400, 0));
    // Dragging the third handle 400 px to the right widens it from 100 to 500.
    QCOMPARE(grid.viewState().columnDefs->at(2)->columnWidth(), 500.0);
    // Now 650 px of columns in a 500 px body leave 150 to scroll.
    QCOMPARE(grid.viewportLayout().horizontalRange, 100 + 50 + 500 - 500);
    QCOMPARE(grid.horizontalBar()->maximum(), grid.viewportLayout().horizontalRange);
}

void TstTvItemsView::columnWidthRepairs()
{
    TempStore store;
    {
        auto one = makeColumns(QList<double>{-5});
        TestGrid grid(one, makeRows(1), makeSettings(false));
        // A lone column keeps its negative width.
        QCOMPARE(one->first()->columnWidth(), -5.0);
    }
    auto two = makeColumns(QList<double>{-5, 70});
    TestGrid grid(two, makeRows(1), makeSettings(false));
    // Among several columns a negative width becomes 100, for columnWidth and resizeWidth alike,
    // while the valid 70 stays.
    QCOMPARE(two->first()->columnWidth(), 100.0);
    QCOMPARE(two->first()->resizeWidth(), 100.0);
    QCOMPARE(two->at(1)->columnWidth(), 70.0);
}

void TstTvItemsView::scrollRanges()
{
    TempStore store;
    auto rows = makeRows(100);
    TestGrid grid(makeColumns(3), rows, makeSettings(false));
    showWithBody(grid, QSize(300, 600));
    QCOMPARE(grid.body()->viewport()->height(), 600);
    grid.verticalBar()->setValue(1000);
    TvViewportLayout layout = grid.viewportLayout();
    // 1000 px down at 40 px a row puts row 25 first.
    QCOMPARE(layout.firstRow, 25);
    QCOMPARE(layout.lastRow, 47);
    // 4000 px of rows less the 600 px body.
    QCOMPARE(layout.verticalRange, 100 * 40 - 600);
    QCOMPARE(grid.verticalBar()->maximum(), layout.verticalRange);
    // The body paints the rows in view at their places.
    QCOMPARE(grid.cellRect(25, 0).top(), 0);
    // 1000 + 599 = 1599 px, which falls in row 39.
    QCOMPARE(grid.body()->rowAt(599), 39);

    rows->resize(5);
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.shownRowCount(), 5);
    layout = grid.viewportLayout();
    // Five rows take 200 px, which fits, so nothing scrolls.
    QCOMPARE(layout.verticalRange, 0);
    QCOMPARE(grid.verticalBar()->maximum(), 0);
    QCOMPARE(layout.firstRow, 0);
    QCOMPARE(layout.lastRow, 4);
}

void TstTvItemsView::scrollRangesOfColumns()
{
    TempStore store;
    TestGrid grid(makeColumns(QList<double>{100, 150, 50}), makeRows(3), makeSettings(false));
    showWithBody(grid, QSize(200, 300));
    QCOMPARE(grid.body()->viewport()->width(), 200);
    // Each left is the sum of the widths before it.
    QCOMPARE(grid.colLefts(), QList<double>({0, 100, 250}));
    QCOMPARE(grid.viewState().totalWidth, 300.0);
    // 300 px of columns in a 200 px body leave 100 to scroll.
    QCOMPARE(grid.viewportLayout().horizontalRange, 100);
    QCOMPARE(grid.horizontalBar()->maximum(), 100);
    grid.horizontalBar()->setValue(100);
    // Scrolled by 100, column 0 starts at -100 and column 1 at 0.
    QCOMPARE(grid.cellRect(0, 0).left(), -100);
    QCOMPARE(grid.cellRect(2, 1).left(), 0);
}

void TstTvItemsView::headerAndBodyShareHorizontalOffset()
{
    TempStore store;
    TestGrid grid(makeColumns(10, 120), makeRows(3), makeSettings(false));
    showWithBody(grid, QSize(400, 300));
    grid.horizontalBar()->setValue(170);
    // The header's offset follows the shared horizontal bar.
    QCOMPARE(grid.header()->offset(), 170);
    QCOMPARE(grid.headerLabelRect(1).left(), grid.cellRect(0, 1).left());
    // Turning the wheel over the header moves both.
    QWheelEvent wheel(QPointF(50, 10), grid.header()->mapToGlobal(QPointF(50, 10)), QPoint(), QPoint(-120, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.header()->viewport(), &wheel);
    QVERIFY(grid.horizontalBar()->value() > 170);
    QCOMPARE(grid.header()->offset(), grid.horizontalBar()->value());
}

void TstTvItemsView::alwaysVisibleThinScrollBars()
{
    TempStore store;
    TestGrid grid(makeColumns(2), makeRows(2), makeSettings(false));
    showWithBody(grid, QSize(400, 300));
    // Visible even with nothing to scroll.
    QVERIFY(grid.verticalBar()->isVisible());
    QVERIFY(grid.horizontalBar()->isVisible());
    // 12 px thick, the same thickness showWithBody allows for.
    QCOMPARE(grid.verticalBar()->width(), 12);
    QCOMPARE(grid.horizontalBar()->height(), 12);
}

void TstTvItemsView::zeroRowHeightBecomes35()
{
    TempStore store;
    TestGrid grid(makeColumns(2), makeRows(3), makeSettings(false, 40, 0));
    showWithBody(grid, QSize(300, 300));
    // A row height of 0 becomes 35, so row 1 starts at 35.
    QCOMPARE(grid.viewState().settings.rowHeight, 35.0);
    QCOMPARE(grid.cellRect(1, 0).top(), 35);
    QCOMPARE(grid.cellRect(1, 0).height(), 35);
}

void TstTvItemsView::tenThousandRowsKeepWidgetCount()
{
    TempStore store;
    auto rows = makeRows(10000);
    TestGrid grid(makeColumns(20, 90), rows, makeSettings(true));
    showWithBody(grid, QSize(800, 600));
    QCoreApplication::processEvents();
    const qsizetype widgets = grid.findChildren<QWidget *>().size();
    // Cells get no index widgets; painting does not create child widgets.
    QCOMPARE(grid.body()->indexWidget(grid.body()->model()->index(0, 1)), nullptr);

    // Values past the bars' ranges are clamped by QScrollBar; repaint paints at once, so any
    // widgets made while painting would be counted.
    for (int v : {4000, 200000, grid.verticalBar()->maximum()}) {
        grid.verticalBar()->setValue(v);
        grid.horizontalBar()->setValue(v / 100);
        grid.body()->viewport()->repaint();
        QCOMPARE(grid.findChildren<QWidget *>().size(), widgets);
    }
    grid.horizontalBar()->setValue(0);
    // The loop left the vertical bar at its maximum, so row 9999 is in view, and the horizontal
    // bar is back at 0 so column 1 is.
    clickCell(grid, 9999, 1);
    QVERIFY(grid.rowSelected(9999));
    clickHeaderLabel(grid, 0); // mixed -> empty
    clickHeaderLabel(grid, 0); // empty -> every row
    QCOMPARE(grid.viewState().selectedItems->size(), 10000);
    rows->append(makeRows(10000, 10000)->toList());
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(grid.shownRowCount(), 20000);
    grid.body()->viewport()->repaint();
    QCOMPARE(grid.findChildren<QWidget *>().size(), widgets);
    // Doubling the rows with only the first 10000 selected leaves the box mixed.
    QCOMPARE(grid.headerContent(0).check, Qt::PartiallyChecked);
}

void TstTvItemsView::defaultBuilders()
{
    TempStore store;
    auto columns = std::make_shared<TvColumnList<TestRowPtr>>();
    TestColumn::Options custom;
    custom.header = QStringLiteral("ignored");
    custom.buildColumnHeader = [](QWidget *, TvItemsViewState<TestRowPtr> &) {
        TvCellContent c;
        c.text = QStringLiteral("Own");
        return c;
    };
    columns->append(std::make_shared<TestColumn>(QStringLiteral("own"), 80, custom));
    columns->append(std::make_shared<TestColumn>(QStringLiteral("plain"), 80)); // no header, no value
    TestColumn::Options flag;
    flag.header = QStringLiteral("Flag");
    flag.columnType = QdItemsViewColumnTypes::boolean;
    flag.getDisplayValue = [](const TestRowPtr &row) {
        return row->n % 2 ? QVariant(true) : QVariant(QStringLiteral("x"));
    };
    columns->append(std::make_shared<TestColumn>(QStringLiteral("flag"), 80, flag));
    TestColumn::Options select;
    select.header = QStringLiteral("kept?");
    select.columnType = QdItemsViewColumnTypes::reorder;
    columns->append(std::make_shared<TestColumn>(QStringLiteral("handle"), 40, select));

    TestGrid grid(columns, makeRows(2), makeSettings(false));
    // A column with its own header builder reports an empty header(); the header text it was given
    // is dropped.
    QCOMPARE(columns->at(0)->header(), QString());
    QCOMPARE(grid.headerContent(0).text, QStringLiteral("Own"));
    QCOMPARE(grid.headerContent(1).text, QString());
    // A column with no display value shows tvRowTextOf of the row.
    QCOMPARE(grid.cellContent(1, 1).text, QStringLiteral("Row 1"));
    // A boolean column ticks for true; row 0's value x is no bool, so it has no check state at
    // all.
    QCOMPARE(grid.cellContent(1, 2).check, Qt::Checked);
    QVERIFY(!grid.cellContent(0, 2).check.has_value());
    QCOMPARE(columns->at(3)->header(), QString());
    // A reorder column loses its header and shows a drag handle in each cell.
    QVERIFY(grid.cellContent(0, 3).reorderHandle);
    QVERIFY(!columns->at(1)->canEdit(grid.viewState().shownItems.first()));
    QCOMPARE(toString(TvDropMode::notAllowed), QStringLiteral("TvDropMode.notAllowed"));
    // The boolean type's string reads bool, not boolean.
    QCOMPARE(toString(QdItemsViewColumnTypes::boolean), QStringLiteral("QdItemsViewColumnTypes.bool"));
}

QTEST_MAIN(TstTvItemsView)
#include "tst_tv_items_view.moc"
