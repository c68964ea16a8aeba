#pragma once

#include "tv_items_view/tv_items_view_enums.h"

#include <QPoint>
#include <QString>

// Handed to every cell builder.
struct TvItemsViewDisplayInfo
{
    double cellHeight = 0; // row height - 1
    double cellWidth = 0;  // column width - 2
    // Column 0 and the row's index among the shown rows.
    QPoint vicinity;
    // Whether the row was selected when the cell was built.
    bool rowSelected = false;
};

struct TvItemsViewSelectionSettings
{
    TvItemsViewSelectionTypes selectionType = TvItemsViewSelectionTypes::fullRow;
    TvItemsViewSelectionModes selectionMode = TvItemsViewSelectionModes::multiple;
    // The grid adds its own check-box column in front of the page's columns.
    bool showSelectBox = false;
    // Carried for the pages; the grid does not read it.
    bool further = false;
};

struct TvItemsViewTextSettings
{
    QString noDataText = QStringLiteral("No data to display...");
    QString selectedItemsText = QStringLiteral("selected items");
    QString copyText = QStringLiteral("Copy");
    QString moveText = QStringLiteral("Move");
    QString belowText = QStringLiteral("below");
    QString aboveText = QStringLiteral("above");
};

// Every grid gives the same values: no row can be dragged, drops land above or below a row.
template <class T> struct TvItemsViewDragDropSettings
{
    double dropIndicatorWidth = 5;
    bool first = true;
    bool second = false;
    bool third = false;
    TvItemsViewDragDropModes dragMode = TvItemsViewDragDropModes::fullRow;
    TvDropMode defaultDropMode = TvDropMode::move;
};

// Optional callbacks; no grid of the program sets one and the grid runs none.
template <class T> struct TvItemsViewEvents
{
};

template <class T> struct TvItemsViewSettings
{
    TvItemsViewSettings(TvItemsViewDragDropSettings<T> dragDrop, TvItemsViewSelectionSettings selection,
                        double headerHeight_, double rowHeight_, TvItemsViewTextSettings text = {})
        : headerHeight(headerHeight_), rowHeight(rowHeight_), selectionSettings(selection), dragDropSettings(dragDrop),
          textSettings(std::move(text))
    {
    }

    double headerHeight = 40;
    // Not positive: replaced when the grid is made.
    double rowHeight = 40;
    // Rows grow past rowHeight to hold every line of their wrapped texts. Each row is measured at
    // every refill: meant for grids of a few pages of rows.
    bool rowsFitText = false;
    bool displayHeader = true;
    bool multiLineEdit = true;
    TvItemsViewEvents<T> events;
    TvItemsViewSelectionSettings selectionSettings;
    TvItemsViewDragDropSettings<T> dragDropSettings;
    TvItemsViewTextSettings textSettings;
};
