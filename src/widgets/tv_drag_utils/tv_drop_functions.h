#pragma once

#include "tv_drag_utils/tv_drag_state.h"
#include "tv_items_view/tv_items_view_settings.h"
#include "tv_items_view/tv_items_view_state.h"
#include "tv_items_view/tv_row_traits.h"

#include <QList>

#include <optional>

// The pure parts of dropping grid rows. No drag source for rows exists in the console, so these
// run only in a drop that someone else started.

// The dragged rows of this row type, or null.
template <class T> const QList<T> *tvDraggedRows(const TvDragState &state)
{
    return std::any_cast<QList<T>>(&state.dragItems);
}

// One row: its text form; several: "3 selected items".
template <class T> QString tvDropLabel(const QList<T> &dragged, const TvItemsViewTextSettings &texts)
{
    if (dragged.size() == 1)
        return tvRowText(dragged.constFirst());
    return QString::number(dragged.size()) + QLatin1Char(' ') + texts.selectedItemsText;
}

inline QString tvDropModeWord(TvDropMode mode, const TvItemsViewTextSettings &texts)
{
    return mode == TvDropMode::copy ? texts.copyText : texts.moveText;
}

// False without dragged rows or when the target is one of them; without a target true whenever
// rows are dragged.
template <class T> bool dropAllowedInternal(const QList<T> *dragged, const T *target)
{
    if (!dragged || dragged->isEmpty())
        return false;
    if (target && dragged->contains(*target))
        return false;
    return true;
}

// The borders a row shows while rows are dragged over it.
struct TvRowDropBorders
{
    double topBorderWidth = 0;
    double bottomBorderWidth = 0;
};

// A drag over a row: the line above or below it, the drop text and whether it may be dropped.
// y is the drag position's vertical coordinate less the row's top.
template <class T>
TvRowDropBorders tvDragOverRow(TvDragState &state, const T &target, double y, double rowHeight,
                               const TvItemsViewSettings<T> &settings, Qt::KeyboardModifiers modifiers)
{
    TvRowDropBorders borders;
    const QList<T> *dragged = tvDraggedRows<T>(state);
    if (!dragged)
        return borders;
    state.setDragMode(modifiers);
    const TvItemsViewTextSettings &texts = settings.textSettings;
    const QString lead =
        tvDropModeWord(state.dropMode(), texts) + QLatin1Char(' ') + tvDropLabel(*dragged, texts) + QLatin1Char(' ');
    if (y >= rowHeight / 2) {
        borders.bottomBorderWidth = settings.dragDropSettings.dropIndicatorWidth;
        state.setDisplayText(lead + texts.belowText + QLatin1Char(' ') + tvRowText(target));
        state.dropPosition = TvDropPosition::below;
    } else {
        borders.topBorderWidth = settings.dragDropSettings.dropIndicatorWidth;
        state.setDisplayText(lead + texts.aboveText + QLatin1Char(' ') + tvRowText(target));
        state.dropPosition = TvDropPosition::above;
    }
    state.setIsDropAllowed(dropAllowedInternal(dragged, &target));
    return borders;
}

// A drag over a grid's body, around its rows.
template <class T> void tvDragOverBody(TvDragState &state, const TvItemsViewTextSettings &texts)
{
    const QList<T> *dragged = tvDraggedRows<T>(state);
    if (!dropAllowedInternal<T>(dragged, nullptr))
        return;
    state.setDisplayText(tvDropModeWord(state.dropMode(), texts) + QLatin1Char(' ') + tvDropLabel(*dragged, texts) +
                         QStringLiteral(" here"));
    state.setIsDropAllowed(true);
}

// Puts the dragged rows into the grid's row list: taken out first in move mode, then inserted
// in their order above or below the target (at the end without one), and the shown rows refilled.
template <class T> void insertDroppedItems(TvItemsViewState<T> &model, const TvDragState &state, const T *target)
{
    const QList<T> *draggedPtr = tvDraggedRows<T>(state);
    if (!dropAllowedInternal(draggedPtr, target))
        return;
    const QList<T> dragged = *draggedPtr;
    QList<T> &items = *model.items;
    if (state.dropMode() == TvDropMode::move) {
        for (const T &row : dragged)
            items.removeOne(row);
    }
    qsizetype at;
    if (!target) {
        at = items.size();
    } else {
        const qsizetype index = items.indexOf(*target);
        const bool above = state.dropPosition == TvDropPosition::above;
        at = index < 0 ? items.size() : (above ? index : index + 1);
    }
    for (const T &row : dragged)
        items.insert(at++, row);
    model.refreshFilter();
}

// A drop on a grid: taken only when the rows are of this grid's type and come from its list.
template <class T> bool tvDropAccepted(TvItemsViewState<T> &model, const TvDragState &state, const T *target)
{
    const QList<T> *dragged = tvDraggedRows<T>(state);
    if (!dragged || dragged->isEmpty() || !model.items->contains(dragged->constFirst()))
        return false;
    insertDroppedItems(model, state, target);
    return true;
}
