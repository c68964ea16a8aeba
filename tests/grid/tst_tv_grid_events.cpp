/*
 * Follows the event bus in both directions for grids. Clicks on a grid over miner rows fire
 * TavroTableSelectEven carrying the grid's own selectedItems list, and firing TavroTableEven makes
 * every grid still alive reread its rows. The helpers build miner rows numbered from a start with
 * matching IP texts, a single ip column with its own header and cell builders, and settings with
 * the select box shown, so column 0 is the check-box column and column 1 the IP. A grid over
 * TestRow shows that rows of another type fire no selection event.
 */
#include "grid_test_util.h"

#include "app/even/event_bus.h"
#include "models/miner_list_page_items.h"
#include "test_support.h"

#include <QTest>

// The selection event of a grid over miners: the grid's own list, the same object every time, in
// row-list order; and TavroTableEven refilling every live grid.
class TstTvGridEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionEventCarriesGridsOwnList();
    void everyLiveGridRefillsAndClosedGridsHearNothing();
    void otherRowTypesFireNoSelectionEvent();
};

namespace {

using MinerGrid = TvItemsView<MinerListPageItemsPtr>;

std::shared_ptr<MinerRowList> minerRows(int count, int from = 1)
{
    // index and the last part of ip both run from from: minerRows(2, 4) gives indexes 4 and 5 and
    // IPs ending in .4 and .5.
    auto rows = std::make_shared<MinerRowList>();
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<MinerListPageItems>();
        row->index = from + i;
        row->ip = QStringLiteral("10.0.0.") + QString::number(from + i);
        rows->append(row);
    }
    return rows;
}

std::shared_ptr<TvColumnList<MinerListPageItemsPtr>> minerColumns()
{
    auto columns = std::make_shared<TvColumnList<MinerListPageItemsPtr>>();
    TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
    // Own header and cell builders, so no getDisplayValue is needed; every cell shows the row's
    // ip.
    options.buildColumnHeader = [](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
        TvCellContent c;
        c.text = QStringLiteral("IP");
        return c;
    };
    options.buildDisplay = [](QWidget *, const MinerListPageItemsPtr &row, const TvItemsViewDisplayInfo &) {
        TvCellContent c;
        c.text = row->ip;
        return c;
    };
    columns->append(std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(QStringLiteral("ip"), 110, options));
    return columns;
}

TvItemsViewSettings<MinerListPageItemsPtr> minerSettings()
{
    TvItemsViewSelectionSettings selection;
    selection.showSelectBox = true;
    // Empty drag-drop settings, the select box on, and 40 px for header and rows.
    return TvItemsViewSettings<MinerListPageItemsPtr>({}, selection, 40, 40);
}

QList<qint64> indexes(const MinerRowList &rows)
{
    QList<qint64> out;
    for (const auto &row : rows)
        out.append(row->index);
    return out;
}

} // namespace

void TstTvGridEvents::selectionEventCarriesGridsOwnList()
{
    TempStore store;
    auto rows = minerRows(10);
    MinerGrid grid(minerColumns(), rows, minerSettings());
    showWithBody(grid, QSize(400, 500));
    QObject page;
    QList<std::shared_ptr<MinerRowList>> heard;
    // The handler is tied to page's lifetime and keeps the shared pointer each event carries, so
    // pointer identity can be compared below.
    eventBus().on<TavroTableSelectEven>(&page, [&](const TavroTableSelectEven &e) { heard.append(e.selectedItems); });

    clickCell(grid, 6, 1);
    clickCell(grid, 2, 1, Qt::ControlModifier); // added after 6, listed before it
    clickCell(grid, 4, 0);                      // the row's check box
    // Three clicks, three events; the wait covers any delivery that arrives later.
    QTRY_COMPARE(heard.size(), 3);
    // Every event carries one and the same list object, the grid's own selectedItems.
    QCOMPARE(heard.at(0).get(), grid.viewState().selectedItems.get());
    QCOMPARE(heard.at(1).get(), heard.at(0).get());
    QCOMPARE(heard.at(2).get(), heard.at(0).get());
    // Rows 2, 4 and 6 carry indexes 3, 5 and 7 since numbering starts at 1, listed in row order
    // although row 6 was picked first.
    QCOMPARE(indexes(*heard.last()), QList<qint64>({3, 5, 7}));
    QCOMPARE(heard.last()->at(0).get(), rows->at(2).get());

    // The list the page kept follows later changes; a plain tap on the only selected row empties it.
    const std::shared_ptr<MinerRowList> kept = heard.first();
    clickHeaderLabel(grid, 0); // mixed -> empty
    clickHeaderLabel(grid, 0); // empty -> all
    // The two header clicks add two events, five in all.
    QTRY_COMPARE(heard.size(), 5);
    // The list kept from the first event now holds all ten rows because it is the object the grid
    // keeps filling.
    QCOMPARE(kept->size(), 10);
    QCOMPARE(indexes(*kept), indexes(*rows));
    clickHeaderLabel(grid, 0); // all -> empty
    // Row 8 is tapped to select it alone and tapped again to clear it; with the header click that
    // makes eight events.
    clickCell(grid, 8, 1);
    clickCell(grid, 8, 1);
    QTRY_COMPARE(heard.size(), 8);
    QVERIFY(kept->isEmpty());
    QCOMPARE(heard.last().get(), kept.get());
}

void TstTvGridEvents::everyLiveGridRefillsAndClosedGridsHearNothing()
{
    TempStore store;
    auto rowsA = minerRows(3);
    auto rowsB = minerRows(2);
    MinerGrid a(minerColumns(), rowsA, minerSettings());
    // On the heap so it can be destroyed after the event is fired and before it is delivered.
    auto *b = new MinerGrid(minerColumns(), rowsB, minerSettings());
    // The rows are appended after the grids exist; only the event makes a grid show them.
    rowsA->append(minerRows(2, 4)->toList());
    rowsB->append(minerRows(1, 3)->toList());
    eventBus().fire(TavroTableEven{});
    delete b; // closed before delivery: must not act on it
    // a grows from 3 to 5 rows even though b was destroyed while the event was pending.
    QTRY_COMPARE(a.shownRowCount(), 5);

    auto rowsC = minerRows(1);
    MinerGrid c(minerColumns(), rowsC, minerSettings());
    rowsC->append(minerRows(4, 2)->toList());
    // Fired by another page: every live grid refills.
    eventBus().fire(TavroTableEven{});
    QTRY_COMPARE(c.shownRowCount(), 5);
    // Row 4 is index 5, since the appended rows run 2 to 5 after row 1.
    QCOMPARE(c.cellContent(4, 1).text, QStringLiteral("10.0.0.5"));
}

void TstTvGridEvents::otherRowTypesFireNoSelectionEvent()
{
    TempStore store;
    TestGrid grid(makeColumns(2), makeRows(3), makeSettings(true));
    showWithBody(grid, QSize(300, 300));
    QObject page;
    int heard = 0;
    eventBus().on<TavroTableSelectEven>(&page, [&](const TavroTableSelectEven &) { ++heard; });
    clickCell(grid, 1, 1);
    // Two passes give a queued event time to arrive before counting.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(heard, 0);
    // Selection itself works; the event is fired only for miner rows.
    QVERIFY(grid.rowSelected(1));
}

QTEST_MAIN(TstTvGridEvents)
#include "tst_tv_grid_events.moc"
