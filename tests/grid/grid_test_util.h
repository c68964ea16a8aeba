#pragma once

#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/grid_views/tv_items_header_view.h"
#include "tv_items_view/tv_items_view.h"

#include <QAbstractItemView>
#include <QTest>

#include <memory>

// A plain row for grid tests.
struct TestRow
{
    int n = 0;
};
using TestRowPtr = std::shared_ptr<TestRow>;

inline QString tvRowTextOf(const TestRow &row)
{
    return QStringLiteral("Row ") + QString::number(row.n);
}

using TestGrid = TvItemsView<TestRowPtr>;
using TestColumn = TvItemsViewColumnDef<TestRowPtr>;

inline std::shared_ptr<QList<TestRowPtr>> makeRows(int count, int from = 0)
{
    auto rows = std::make_shared<QList<TestRowPtr>>();
    for (int i = 0; i < count; ++i)
        rows->append(std::make_shared<TestRow>(TestRow{from + i}));
    return rows;
}

// Columns "c0", "c1", ... showing the row's number, with the given widths.
inline std::shared_ptr<TvColumnList<TestRowPtr>> makeColumns(const QList<double> &widths)
{
    auto columns = std::make_shared<TvColumnList<TestRowPtr>>();
    for (int i = 0; i < widths.size(); ++i) {
        TestColumn::Options options;
        options.header = QStringLiteral("H") + QString::number(i);
        options.getDisplayValue = [](const TestRowPtr &row) { return QVariant(row->n); };
        columns->append(std::make_shared<TestColumn>(QStringLiteral("c") + QString::number(i), widths.at(i), options));
    }
    return columns;
}

inline std::shared_ptr<TvColumnList<TestRowPtr>> makeColumns(int count, double width = 100)
{
    return makeColumns(QList<double>(count, width));
}

inline TvItemsViewSettings<TestRowPtr> makeSettings(bool showSelectBox, double headerHeight = 40, double rowHeight = 40)
{
    TvItemsViewSelectionSettings selection;
    selection.showSelectBox = showSelectBox;
    return TvItemsViewSettings<TestRowPtr>(TvItemsViewDragDropSettings<TestRowPtr>{}, selection, headerHeight,
                                           rowHeight);
}

// A grid whose body viewport is exactly bodySize (header and 12 px bars around it).
template <class T> void showWithBody(TvItemsView<T> &grid, QSize bodySize)
{
    grid.resize(bodySize.width() + TvItemsViewBase::scrollBarThickness,
                bodySize.height() + qRound(grid.headerHeight()) + 1 + TvItemsViewBase::scrollBarThickness);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

// Clicks a row's cell (column 1 unless told) as a user would.
template <class T> void clickCell(TvItemsView<T> &grid, int row, int column, Qt::KeyboardModifiers modifiers = {})
{
    const QRect rect = grid.cellRect(row, column);
    QVERIFY2(rect.isValid() && grid.body()->viewport()->rect().intersects(rect), "cell not in view");
    // Away from the centre, where a check box or an icon could stand.
    const QPoint at = column == 0 ? rect.center() : QPoint(rect.left() + 4, rect.center().y());
    QTest::mouseClick(grid.body()->viewport(), Qt::LeftButton, modifiers, at);
}

template <class T> void clickHeaderLabel(TvItemsView<T> &grid, int column, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, modifiers, grid.headerLabelRect(column).center());
}

// Presses a header label and drags it to x (header viewport coordinates) in small steps.
template <class T> void dragHeaderLabel(TvItemsView<T> &grid, int column, int toX)
{
    QWidget *vp = grid.header()->viewport();
    const QPoint from = grid.headerLabelRect(column).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(vp, QPoint(from.x() + (toX - from.x()) * i / steps, from.y()));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(toX, from.y()));
}

template <class T> QStringList columnIds(const TvItemsView<T> &grid)
{
    QStringList ids;
    for (const auto &column : *grid.viewState().columnDefs)
        ids.append(column->id);
    return ids;
}
