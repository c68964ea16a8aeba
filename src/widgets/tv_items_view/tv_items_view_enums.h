#pragma once

#include <QString>

// Column kinds. The first two are the grid's own columns (check box and reorder handle).
enum class QdItemsViewColumnTypes { select, reorder, string, boolean };

// A tap on any cell selects or unselects the whole row.
enum class TvItemsViewSelectionTypes { fullRow };

// Any number of rows can be selected.
enum class TvItemsViewSelectionModes { multiple };

enum class TvItemsViewDragDropModes { fullRow };

enum class TvDropMode { copy, move, notAllowed };

enum class TvDropPosition { above, below, inside };

enum class TvItemsViewMoveFocusDirections { up, down, left, right };

// "TvDropMode.move" and the like.
QString toString(QdItemsViewColumnTypes value);
QString toString(TvItemsViewSelectionTypes value);
QString toString(TvItemsViewSelectionModes value);
QString toString(TvItemsViewDragDropModes value);
QString toString(TvDropMode value);
QString toString(TvDropPosition value);
QString toString(TvItemsViewMoveFocusDirections value);
