// The frozen-column table engine on a small fixture with a fixed measurer: column widths, row
// heights, the drag slots, and the painted table's taps, edits, copies and header drags.

#include "fixed_measurer.h"
#include "frozen_table/frozen_table_layout.h"
#include "frozen_table/frozen_table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Cells are appended in the given order. Column widths list the keys of the first row in this
// order.
TableRow row(std::initializer_list<std::pair<QString, QString>> cells)
{
    TableRow r;
    for (const auto &cell : cells)
        r.cells.append(cell);
    return r;
}

// With FixedMeasurer each x is 7 px, so repeat(n) is n × 7 px wide.
QString repeat(int n)
{
    return QString(n, QLatin1Char('x'));
}

// Three scrolled columns beside the frozen "acct": A, B (editable) and C.
FrozenTableData smallTable()
{
    FrozenTableData data;
    // Row 0 has two frozen items ("one", "two") and a 30-character C value, which makes C the one
    // column wider than 120. Row 1 has two B items to edit.
    data.rows = {
        row({{"id", "r-1"}, {"acct", "one,two"}, {"A", "1,2"}, {"B", "5"}, {"C", repeat(30)}}),
        row({{"id", "r-2"}, {"acct", "three"}, {"A", "3"}, {"B", "6,7"}, {"C", "c"}}),
    };
    data.frozenColumn = QStringLiteral("acct");
    data.scrollableColumns = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    data.editableColumns = {QStringLiteral("B")};
    data.actionLabel = QStringLiteral("Action");
    return data;
}

} // namespace

// Layout rules are checked with fixed 7 px characters and 20 px lines; the view tests show real
// widgets and drive them with mouse and key events.
class TstFrozenTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widths_data();
    void widths();
    void rowHeights_data();
    void rowHeights();
    void blockWidth();
    void dragSlots_data();
    void dragSlots();
    void tapEditsAndLeaveReports();
    void hoverCopiesOneItem();
    void headerDragMovesColumns();

private:
    // One fixed measurer is shared by every metrics object, so each expected pixel count below
    // follows from character counts alone.
    FixedMeasurer m_measurer;
};

// Width rules traced below: at least 120, the label's width + 32, or the widest comma-separated
// part + 38. For "ab" and "1,2", 14 + 32 and 7 + 38 both stay under 120.
void TstFrozenTable::widths_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qreal>("width");
    QTest::newRow("short label and values: at least 120") << "ab"
                                                          << "1,2" << qreal(120);
    // 20 × 7 + 32 = 172, above the 120 floor.
    QTest::newRow("long label: its width + 32") << repeat(20) << "1" << 20 * 7 + qreal(32);
    QTest::newRow("long comma part: its width + 38") << "ab" << QString("1," + repeat(20)) << 20 * 7 + qreal(38);
    // Parts are "", "", 17 x's and "": only the 119 px part matters, giving 119 + 38 = 157.
    QTest::newRow("empty parts between commas still count")
        << "ab" << QString(",," + repeat(17) + ",") << 17 * 7 + qreal(38);
    QTest::newRow("a value without comma is one part") << "ab" << repeat(16) << 16 * 7 + qreal(38);
}

void TstFrozenTable::widths()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(qreal, width);
    FrozenTableData data;
    // The first row's value is "0", so the width under test comes from the second row's value.
    data.rows = {row({{"k", "v"}, {label, "0"}}), row({{"k", "v"}, {label, value}})};
    data.actionLabel = QStringLiteral("Action");
    const FrozenTableMetrics metrics(m_measurer);
    const WidthTable table = metrics.columnWidths(data);
    QCOMPARE(table.value(label, -1), width);
    // Every key of the first row, then the action label at 0.
    QCOMPARE(table.keys(), QStringList({"k", label, "Action"}));
    QCOMPARE(table.value("Action", -1), qreal(0));
}

// Per item: one 20 px line + 8 = 28, items stacked 4 apart, then + 1 for the row. One item gives
// 29; two give 28 + 28 + 4 + 1 = 61.
void TstFrozenTable::rowHeights_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<qreal>("height");
    // One item at a wide column: one line of 20 + 8, then + 1.
    QTest::newRow("single items") << "5"
                                  << "x" << qreal(29);
    QTest::newRow("two items stack with 4 between") << "5,6"
                                                    << "x" << qreal(28 + 28 + 4 + 1);
    // A cell with no items at all takes 58 instead of 29.
    QTest::newRow("empty cell counts 58") << ""
                                          << "x" << qreal(58);
    QTest::newRow("only commas count 58") << ",,"
                                          << "x" << qreal(58);
    // The row's height is taken over every key, including the "id" column that is not shown; its
    // three items give 3 × 28 + 2 × 4 + 1 = 93.
    QTest::newRow("a key not shown still counts") << "5"
                                                  << "a,b,c" << qreal(3 * 28 + 2 * 4 + 1);
    // Here empty parts between commas are not counted as items: "1,,2,3" stacks three, unlike the
    // width rule where empty parts still count.
    QTest::newRow("three empty-separated items") << "1,,2,3"
                                                 << "x" << qreal(3 * 28 + 2 * 4 + 1);
}

void TstFrozenTable::rowHeights()
{
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    QFETCH(qreal, height);
    FrozenTableData data;
    data.rows = {row({{"id", hidden}, {"acct", "a"}, {"A", shown}})};
    data.frozenColumn = QStringLiteral("acct");
    data.scrollableColumns = {QStringLiteral("A")};
    const FrozenTableMetrics metrics(m_measurer);
    const FrozenTableLayout layout = FrozenTableLayout::compute(data, metrics);
    // With one row, rowHeights holds that row's height alone.
    QCOMPARE(layout.rowHeights, QList<qreal>({height}));
    // The box is 20 taller, below a 58 high header.
    QCOMPARE(layout.height(), 58 + height + 20);
}

// widthCorrection is taken off the scrolled block's width; the frozen width stays 120.
void TstFrozenTable::blockWidth()
{
    FrozenTableData data = smallTable();
    data.widthCorrection = 50;
    const FrozenTableMetrics metrics(m_measurer);
    const FrozenTableLayout layout = FrozenTableLayout::compute(data, metrics);
    // id, acct, A, B: 120 each; C: 30 × 7 + 38 = 248; Action 0.
    QCOMPARE(layout.frozenWidth, qreal(120));
    // All column widths (id, acct, A and B at 120, C at 248) minus the frozen 120 and the
    // correction 50 = 558.
    QCOMPARE(layout.blockWidth, 120 * 4 + 248 - 120 - qreal(50));
    // A, B and C start at 0, 120 and 240. The last entry, 488, is 240 plus C's 248.
    QCOMPARE(layout.columnX, QList<qreal>({0, 120, 240, 488}));

    // Without rows: the frozen column falls back to 150 and the block never goes below 0.
    data.rows.clear();
    // With no rows the frozen width falls back to 150. The block would be -50 after the correction
    // but is held at 0.
    const FrozenTableLayout empty = FrozenTableLayout::compute(data, metrics);
    QCOMPARE(empty.frozenWidth, qreal(150));
    QCOMPARE(empty.blockWidth, qreal(0));
    // With no rows the height is the 58 px header alone, without the 20 added below rows.
    QCOMPARE(empty.height(), qreal(58));
}

// The results below fit this rule: slot middles at 50.5, 161.5 and 262, and the target index
// counts the middles at or left of x. A at 161 has passed one middle and lands at index 1; A at
// 230 has passed two.
void TstFrozenTable::dragSlots_data()
{
    // Columns A 100, B 120, C 80: slots 101, 121 and 80 (the last without its divider).
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("left half of its own slot: stays") << "A" << qreal(50) << QStringList{"A", "B", "C"};
    QTest::newRow("past its own middle: one to the right") << "A" << qreal(50.5) << QStringList{"B", "A", "C"};
    QTest::newRow("right half of B's slot: still B's place") << "A" << qreal(161) << QStringList{"B", "A", "C"};
    // B at 51 is right of A's middle 50.5, so it keeps index 1. At 50 it is left of that middle
    // and takes index 0.
    QTest::newRow("left only past the neighbour's middle") << "B" << qreal(51) << QStringList{"A", "B", "C"};
    QTest::newRow("past the neighbour's middle: one left") << "B" << qreal(50) << QStringList{"B", "A", "C"};
    QTest::newRow("into C's first half") << "A" << qreal(230) << QStringList{"B", "C", "A"};
    QTest::newRow("beyond the last middle: to the end") << "A" << qreal(900) << QStringList{"B", "C", "A"};
    // Past every middle the target is the last place; C is already there, so the order is
    // unchanged.
    QTest::newRow("beyond the end, already last") << "C" << qreal(900) << QStringList{"A", "B", "C"};
}

void TstFrozenTable::dragSlots()
{
    QFETCH(QString, dragged);
    QFETCH(qreal, x);
    QFETCH(QStringList, order);
    WidthTable widths;
    widths.set("A", 100);
    widths.set("B", 120);
    widths.set("C", 80);
    QStringList columns{"A", "B", "C"};
    // targetIndex uses only widths and x; move then reorders columns in place.
    const int target = FrozenTableDrag::targetIndex(x, columns, widths);
    FrozenTableDrag::move(columns, dragged, target);
    QCOMPARE(columns, order);
}

void TstFrozenTable::tapEditsAndLeaveReports()
{
    FrozenTableData data = smallTable();
    const FrozenTableMetrics metrics(m_measurer);
    FrozenTableCellStyle style;
    // The view keeps pointers to data, metrics and style, which all outlive it here. Edits are
    // written into data.
    FrozenTableView view(&data, &metrics, &style);
    // The id column supplies the row id that editing and editLeft report ("r-2" for row 1).
    view.setRowId([&](int r) { return data.rows.at(r).value("id"); });
    view.resize(600, view.height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy tapped(&view, &FrozenTableView::itemTapped);
    QSignalSpy left(&view, &FrozenTableView::editLeft);
    FrozenTablePane *pane = view.scrolledPane();

    // The block (608 wide) scrolls sideways beside the frozen column (120) under the always-shown
    // bar, which floats over the table's bottom edge and moves the block.
    QCOMPARE(view.height(), int(view.tableLayout().height()));
    // Without a correction the block is 608 wide. A 600 px view minus the 120 frozen column shows
    // 480, so the bar's maximum is 128.
    QCOMPARE(view.horizontalBar()->maximum(), 608 - (600 - 120));
    QVERIFY(view.horizontalBar()->isVisible());
    // Moving the view's own bar must move the scroll area's bar to the same value; it is reset to
    // 0 so the item positions below are unscrolled.
    view.horizontalBar()->setValue(40);
    QCOMPARE(view.scrollArea()->horizontalScrollBar()->value(), 40);
    view.horizontalBar()->setValue(0);

    // A tap outside the editable columns does nothing.
    QTest::mouseClick(pane, Qt::LeftButton, {}, view.itemRect(0, "A", 1).center().toPoint());
    QVERIFY(tapped.isEmpty());
    QVERIFY(!view.editor());

    // Row 1 of B holds "6,7": tapping its second item edits that item, starting from its text.
    QTest::mouseClick(pane, Qt::LeftButton, {}, view.itemRect(1, "B", 1).center().toPoint());
    QCOMPARE(tapped.size(), 1);
    QVERIFY(data.editing);
    QCOMPARE(data.editing->rowId, QString("r-2"));
    QLineEdit *editor = view.editor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("7"));
    // Painted table: the text box is the one widget standing on an item.
    QCOMPARE(pane->findChildren<QWidget *>().size(), 1);

    // Replacing the text changes only item 1. cellControllers reports each item's index and
    // current text as typing goes on.
    editor->selectAll();
    QTest::keyClicks(editor, "42");
    QCOMPARE(data.cellControllers(1, "B"), (QList<std::pair<int, QString>>{{0, "6"}, {1, "42"}}));
    // Focus going elsewhere ends nothing; the pointer leaving does, once.
    editor->clearFocus();
    QVERIFY(left.isEmpty());
    // The pointer first enters the editor so that moving onto another item counts as leaving; QTRY
    // allows for the event being delivered later.
    QTest::mouseMove(editor, editor->rect().center());
    QTest::mouseMove(pane, view.itemRect(0, "A", 0).center().toPoint());
    QTRY_COMPARE(left.size(), 1);
    // editLeft carries row index, column and row id, in that order.
    QCOMPARE(left.first().at(0).toInt(), 1);
    QCOMPARE(left.first().at(1).toString(), QString("B"));
    QCOMPARE(left.first().at(2).toString(), QString("r-2"));
}

void TstFrozenTable::hoverCopiesOneItem()
{
    FrozenTableData data = smallTable();
    const FrozenTableMetrics metrics(m_measurer);
    FrozenTableCellStyle style;
    FrozenTableView view(&data, &metrics, &style);
    view.resize(600, view.height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy copied(&view, &FrozenTableView::copied);
    FrozenTablePane *frozen = view.frozenPane();

    // Item 1 of row 0's frozen cell is "two" of "one,two".
    const QRectF second = view.itemRect(0, "acct", 1);
    QTest::mouseMove(frozen, second.center().toPoint());
    QCOMPARE(frozen->hovered().item, 1);
    // Each hovered item gets its own 16 × 16 copy button.
    const QRectF copy = frozen->copyRect(second);
    QCOMPARE(copy.size(), QSizeF(16, 16));
    QTest::mouseClick(frozen, Qt::LeftButton, {}, copy.center().toPoint());
    QCOMPARE(copied.size(), 1);
    QCOMPARE(copied.first().first().toString(), QString("two"));
    // Only the hovered item's text reaches the clipboard, not the whole "one,two" cell.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("two"));
    // Moving to another item moves the hover; frozen items are no edit targets here.
    QTest::mouseMove(frozen, view.itemRect(1, "acct", 0).center().toPoint());
    QCOMPARE(frozen->hovered().row, 1);
    // Hovering and clicking in the frozen column never start an edit, since acct is not editable.
    QVERIFY(!data.editing);
}

// At 900 px wide the whole 608 px block is visible unscrolled, so pane x equals block x.
void TstFrozenTable::headerDragMovesColumns()
{
    FrozenTableData data = smallTable();
    const FrozenTableMetrics metrics(m_measurer);
    FrozenTableCellStyle style;
    FrozenTableView view(&data, &metrics, &style);
    view.resize(900, view.height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy moved(&view, &FrozenTableView::columnsMoved);
    FrozenTablePane *pane = view.scrolledPane();

    // Drag A (0..120) past the middle of its own slot (60.5): it moves one place right.
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(20, 20));
    // The move is sent directly with the left button held. Moving to x 40 alone starts the drag of
    // A.
    QMouseEvent step(QEvent::MouseMove, QPointF(40, 20), pane->mapToGlobal(QPointF(40, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &step);
    QVERIFY(data.isDraggingColumn);
    QCOMPARE(data.draggingColumn, QString("A"));
    QMouseEvent far(QEvent::MouseMove, QPointF(800, 20), pane->mapToGlobal(QPointF(800, 20)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    // x 800 is past every slot middle, so A goes to the end.
    QApplication::sendEvent(pane, &far);
    QCOMPARE(data.scrollableColumns, QStringList({"B", "C", "A"}));
    QVERIFY(!moved.isEmpty());
    // After the move A starts after B (120) and C (248), at 368.
    QCOMPARE(pane->headerRect("A").left(), qreal(120 + 248));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(800, 20));
    QVERIFY(!data.isDraggingColumn);

    // The frozen header cannot be dragged.
    QTest::mousePress(view.frozenPane(), Qt::LeftButton, {}, QPoint(20, 20));
    // Local and global positions are the same point here; the frozen pane ignores the drag either
    // way.
    QMouseEvent frozenMove(QEvent::MouseMove, QPointF(300, 20), QPointF(300, 20), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(view.frozenPane(), &frozenMove);
    QVERIFY(!data.isDraggingColumn);
}

// A full application is used because the views are shown and the clipboard is read.
QTEST_MAIN(TstFrozenTable)
#include "tst_frozen_table.moc"
