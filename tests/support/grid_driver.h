#pragma once

// The grid of a grid page as an operator reaches it: scrolled to its end, a column found by its id,
// a cell's text read, a row's action icon pressed. A page's fixture takes it in beside its static
// page(), whose grid() is the grid on screen:
//
//     class IpRangeFixture : public ConsoleFixture, public GridDriver<IpRangeFixture> { … };
//     IpRangeFixture::scrollToEnd();
//     QCOMPARE(IpRangeFixture::text(0, "xuhao"), QStringLiteral("1"));
//     IpRangeFixture::clickAction(1, 1); // the delete icon of the second row

#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/tv_items_view_base.h"
#include "tv_items_view/utils/tv_cell_painter.h"

#include <QScrollBar>
#include <QStringList>
#include <QTest>

template <class Fixture> class GridDriver
{
public:
    // The action column of every grid page.
    static inline const QString actionColumn = QStringLiteral("caozuo");

    static TvItemsViewBase *gridOnScreen() { return Fixture::page() ? Fixture::page()->grid() : nullptr; }

    // Scrolls to the very end, as dragging the thumb there does; from a little before the end when
    // it is there already, so every call is a scroll of its own.
    static void scrollToEnd(QScrollBar *bar)
    {
        if (bar->value() == bar->maximum())
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    }
    static void scrollToEnd() { scrollToEnd(gridOnScreen()->verticalBar()); }

    // The position of the column with that id, or -1.
    static int column(const QString &id) { return int(columnIds().indexOf(id)); }
    static QStringList columnIds()
    {
        QStringList ids;
        TvItemsViewBase *grid = gridOnScreen();
        for (int i = 0; grid && i < grid->columnCount(); ++i)
            ids << grid->columnIdAt(i);
        return ids;
    }

    // What a cell shows.
    static TvCellContent cell(int row, const QString &id) { return gridOnScreen()->cellContent(row, column(id)); }
    static QString text(int row, const QString &id) { return cell(row, id).text; }

    // The centre of icon n (0 edit, 1 delete) of a row's action cell, in the grid body's viewport.
    static QPoint actionIcon(int row, int icon) { return actionLayout(row).iconRects.value(icon).center(); }
    // Whether icon n of a row's action cell stands in view (a wide grid shows it once scrolled there).
    static bool actionInView(int row, int icon)
    {
        return gridOnScreen()->body()->viewport()->rect().contains(actionIcon(row, icon));
    }
    // Points at icon n of a row's action cell and presses it.
    static void clickAction(int row, int icon)
    {
        const TvCellLayout layout = actionLayout(row);
        QVERIFY(layout.iconRects.size() == 2);
        QWidget *viewport = gridOnScreen()->body()->viewport();
        const QPoint centre = layout.iconRects.at(icon).center();
        QTest::mouseMove(viewport, centre);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
    }

private:
    static TvCellLayout actionLayout(int row)
    {
        TvItemsViewBase *grid = gridOnScreen();
        const int action = column(actionColumn);
        return TvCellPainter::layout(grid->cellRect(row, action), grid->cellContent(row, action), true);
    }
};
