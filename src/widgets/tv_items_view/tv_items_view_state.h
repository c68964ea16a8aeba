#pragma once

#include "tv_items_view/tv_items_view_column_def.h"
#include "tv_items_view/tv_items_view_settings.h"
#include "tv_items_view/tv_items_view_theme.h"

#include <QList>

#include <memory>
#include <optional>
#include <unordered_set>

// How the shown rows changed at a refill.
struct TvRefillResult
{
    enum Kind { unchanged, appended, replaced };
    Kind kind = unchanged;
    qsizetype oldCount = 0;
    qsizetype newCount = 0;
};

// Flags of addSelectedItem; fromDragDrop changes nothing, it is kept for the callers' sake.
struct TvSelectFlags
{
    bool fromDragDrop = false;
    bool fromEditBox = false;
    bool fromSelectBox = false;
};

// The model of one grid: the rows as shown, the selection and the layout caches. Rows compare by
// equality, which for rows held by pointer is identity.
template <class T> class TvItemsViewState
{
public:
    using RowList = QList<T>;

    TvItemsViewState(std::shared_ptr<TvColumnList<T>> columnDefs_, std::shared_ptr<RowList> items_,
                     TvItemsViewSettings<T> settings_)
        : items(std::move(items_)), columnDefs(std::move(columnDefs_)), settings(std::move(settings_))
    {
        if (!items)
            items = std::make_shared<RowList>();
        if (!columnDefs)
            columnDefs = std::make_shared<TvColumnList<T>>();
        if (settings.selectionSettings.showSelectBox) {
            if (firstColumnOfType(QdItemsViewColumnTypes::select) < 0)
                columnDefs->insert(0, makeSelectColumn());
        } else {
            removeFirst(QdItemsViewColumnTypes::select, QString::fromLatin1(selectColumnId));
        }
        removeFirst(QdItemsViewColumnTypes::reorder, QString::fromLatin1(reorderColumnId));
        refreshFilter();
    }

    static constexpr const char *selectColumnId = "select__col_";
    static constexpr const char *reorderColumnId = "reorder__col_";
    static constexpr double selectColumnWidth = 50;

    std::shared_ptr<RowList> items;
    std::shared_ptr<TvColumnList<T>> columnDefs;
    TvItemsViewSettings<T> settings;
    RowList shownItems;
    // Membership of the selection.
    std::unordered_set<T> selectedItemsMap;
    // The selected rows in row-list order; this very object goes out with every selection event.
    std::shared_ptr<RowList> selectedItems = std::make_shared<RowList>();
    // The selected rows in the order they were added; the last one anchors a Shift-tap.
    RowList lastSelectedItems;
    TvItemsViewTheme theme;
    TvItemsViewTheme themeLight;
    TvItemsViewTheme themeDark;
    // Left edge of every column; empty means "recompute at the next layout".
    QList<double> colLefts;
    double totalWidth = 0;
    std::optional<int> editRequestRow;
    std::optional<int> editRequestCol;
    std::optional<int> editingCol;

    // The shown rows become the rows of the list, in order. Rows appended to the list since the
    // last refill are appended (the common paging case); anything else replaces the shown rows.
    // appendedOnly: the list's owner says the shown rows are still its first rows, so they are not
    // compared.
    TvRefillResult refreshFilter(bool appendedOnly = false)
    {
        TvRefillResult result;
        result.oldCount = shownItems.size();
        result.newCount = items->size();
        const RowList &rows = *items;
        const qsizetype old = shownItems.size();
        bool prefixKept = rows.size() >= old;
        // Rows are usually held by pointer, so the comparison of the kept part is a tight loop.
        for (qsizetype i = 0; prefixKept && !appendedOnly && i < old; ++i)
            prefixKept = shownItems.at(i) == rows.at(i);
        // The shown list keeps its own buffer and its spare room: appending a page copies only
        // the page, and a replacement refills the buffer in place instead of allocating anew.
        if (prefixKept) {
            if (rows.size() == old)
                return result;
            shownItems.append(rows.cbegin() + old, rows.cend());
            result.kind = TvRefillResult::appended;
            return result;
        }
        shownItems.clear();
        shownItems.append(rows.cbegin(), rows.cend());
        result.kind = TvRefillResult::replaced;
        return result;
    }

    bool isSelected(const T &row) const { return selectedItemsMap.count(row) != 0; }

    void addSelectedItemInner(const T &row)
    {
        selectedItemsMap.insert(row);
        lastSelectedItems.append(row);
        selectedItems->append(row);
    }

    void removeSelectedItem(const T &row)
    {
        if (!isSelected(row))
            return;
        selectedItemsMap.erase(row);
        selectedItems->removeOne(row);
        lastSelectedItems.removeOne(row);
    }

    void clearSelectedItems()
    {
        selectedItemsMap.clear();
        selectedItems->clear();
        lastSelectedItems.clear();
    }

    // selectedItems again in row-list order; selected rows no longer in the list drop out of it
    // (they stay in the map). The list object stays the same.
    void orderSelectedItems()
    {
        const std::unordered_set<T> before(selectedItems->cbegin(), selectedItems->cend());
        RowList ordered;
        ordered.reserve(qsizetype(before.size()));
        for (const T &row : *items) {
            if (before.count(row) != 0)
                ordered.append(row);
        }
        *selectedItems = std::move(ordered);
    }

    // The selection rule of a tap or a check box, with the modifiers held at the time.
    void addSelectedItem(const T &row, TvSelectFlags flags = {}, Qt::KeyboardModifiers modifiers = {})
    {
        const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
        const bool shift = modifiers.testFlag(Qt::ShiftModifier);
        if (flags.fromEditBox) {
            if (isSelected(row))
                return;
        } else if (shift) {
            if (ctrl || lastSelectedItems.isEmpty()) {
                addIfUnselected(row);
                orderSelectedItems();
                return;
            }
            const qsizetype a = shownItems.indexOf(lastSelectedItems.constLast());
            const qsizetype b = shownItems.indexOf(row);
            if (a < 0 || b < 0) {
                // No anchor among the shown rows: the row alone joins.
                addIfUnselected(row);
            } else {
                const qsizetype step = a <= b ? 1 : -1;
                for (qsizetype i = a;; i += step) {
                    addIfUnselected(shownItems.at(i));
                    if (i == b)
                        break;
                }
            }
            orderSelectedItems();
            return;
        }
        if (ctrl || flags.fromSelectBox) {
            addIfUnselected(row);
        } else {
            clearSelectedItems();
            addSelectedItemInner(row);
        }
        orderSelectedItems();
    }

    // A tap on a cell: a selected row leaves the selection, whatever keys are held.
    void tapRow(const T &row, Qt::KeyboardModifiers modifiers)
    {
        if (isSelected(row))
            removeSelectedItem(row);
        else
            addSelectedItem(row, {}, modifiers);
    }

    // The header check box: ticked when every shown row is selected, empty when none is, else
    // mixed.
    std::optional<bool> allSelectedState() const
    {
        if (selectedItemsMap.size() == size_t(shownItems.size()))
            return true;
        if (selectedItemsMap.empty())
            return false;
        return std::nullopt;
    }

    void setAllSelected(bool value)
    {
        clearSelectedItems();
        if (!value)
            return;
        for (const T &row : shownItems) {
            selectedItemsMap.insert(row);
            lastSelectedItems.append(row);
            selectedItems->append(row);
        }
        orderSelectedItems();
    }

    int firstColumnOfType(QdItemsViewColumnTypes type) const
    {
        for (qsizetype i = 0; i < columnDefs->size(); ++i) {
            if (columnDefs->at(i)->columnType == type)
                return int(i);
        }
        return -1;
    }

    // Keeps the check-box column in step with the settings; true when the columns changed.
    bool checkSelectionState()
    {
        const int select = firstColumnOfType(QdItemsViewColumnTypes::select);
        if (settings.selectionSettings.showSelectBox && select < 0) {
            columnDefs->insert(0, makeSelectColumn());
            colLefts.clear();
            return true;
        }
        if (!settings.selectionSettings.showSelectBox && select >= 0) {
            columnDefs->removeAt(select);
            colLefts.clear();
            return true;
        }
        return false;
    }

    // Columns of negative width become 100 px wide, when there are at least two columns.
    void checkColWidth()
    {
        if (columnDefs->size() < 2)
            return;
        for (const TvColumnDefPtr<T> &column : *columnDefs) {
            if (column->columnWidth() < 0)
                column->setColumnWidth(100);
        }
    }

    void fillColLeft()
    {
        colLefts.clear();
        double left = 0;
        for (const TvColumnDefPtr<T> &column : *columnDefs) {
            colLefts.append(left);
            left += column->columnWidth();
        }
        totalWidth = left;
    }

private:
    void addIfUnselected(const T &row)
    {
        if (!isSelected(row))
            addSelectedItemInner(row);
    }

    static TvColumnDefPtr<T> makeSelectColumn()
    {
        typename TvItemsViewColumnDef<T>::Options options;
        options.columnType = QdItemsViewColumnTypes::select;
        return std::make_shared<TvItemsViewColumnDef<T>>(QString::fromLatin1(selectColumnId), selectColumnWidth,
                                                         std::move(options));
    }

    void removeFirst(QdItemsViewColumnTypes type, const QString &id)
    {
        for (qsizetype i = 0; i < columnDefs->size(); ++i) {
            if (columnDefs->at(i)->columnType == type) {
                if (columnDefs->at(i)->id == id)
                    columnDefs->removeAt(i);
                return;
            }
        }
    }
};
