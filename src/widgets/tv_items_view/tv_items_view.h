#pragma once

#include "app/even/event_bus.h"
#include "services/storage.h"
#include "tv_items_view/tv_items_view_base.h"
#include "tv_items_view/tv_items_view_state.h"

#include <QApplication>

#include <memory>
#include <type_traits>

// The data grid over rows of type T (rows are usually held by std::shared_ptr). It keeps the
// page's column list, row list and settings for its whole life: the page changes the lists in
// place and fires TavroTableEven, and every live grid refills. The grid reports its selection
// with TavroTableSelectEven when its rows are miners (MinerListPageItemsPtr).
template <class T> class TvItemsView : public TvItemsViewBase
{
public:
    using RowList = QList<T>;

    // The stored column order of the one reorderable table.
    static constexpr const char *columnOrderKey = "list_my_def_Key";

    TvItemsView(std::shared_ptr<TvColumnList<T>> columnDefs, std::shared_ptr<RowList> items,
                TvItemsViewSettings<T> settings, QWidget *parent = nullptr)
        : TvItemsViewBase(settings.headerHeight, fixedRowHeight(settings.rowHeight), settings.textSettings, parent),
          m_state(std::move(columnDefs), std::move(items), fixRowHeight(std::move(settings)))
    {
        applyTheme();
        m_state.checkColWidth();
        putSelectionHooks();
        setRowsFitText(m_state.settings.rowsFitText);
        initialise();
    }

    ~TvItemsView() override
    {
        // The page may keep the columns after the grid is gone; the body goes before the state.
        m_hookToken.reset();
        teardown();
    }

    // Shows another list of rows as a grid made for it would: from the top-left corner, nothing
    // selected, in the colours of now. The columns and every part of the grid stay.
    void showRows(std::shared_ptr<RowList> rows)
    {
        startOver();
        m_state.items = rows ? std::move(rows) : std::make_shared<RowList>();
        m_state.clearSelectedItems();
        m_state.editRequestRow.reset();
        m_state.editRequestCol.reset();
        m_state.editingCol.reset();
        applyTheme();
        applyBackground();
        refill({});
    }

    TvItemsViewState<T> &viewState() { return m_state; }
    const TvItemsViewState<T> &viewState() const { return m_state; }

    // The column edges and the full width, as the body's layout uses them.
    const QList<double> &colLefts()
    {
        if (m_state.colLefts.isEmpty())
            m_state.fillColLeft();
        return m_state.colLefts;
    }

    int shownRowCount() const override { return int(m_state.shownItems.size()); }
    int columnCount() const override { return int(m_state.columnDefs->size()); }
    double columnWidthAt(int column) const override { return m_state.columnDefs->at(column)->columnWidth(); }
    QString columnIdAt(int column) const override { return m_state.columnDefs->at(column)->id; }
    bool rowSelected(int row) const override
    {
        return row >= 0 && row < m_state.shownItems.size() && m_state.isSelected(m_state.shownItems.at(row));
    }

    TvCellContent cellContent(int row, int column) override
    {
        if (row < 0 || row >= m_state.shownItems.size() || column < 0 || column >= columnCount())
            return {};
        const TvColumnDefPtr<T> &def = m_state.columnDefs->at(column);
        const T &item = m_state.shownItems.at(row);
        TvItemsViewDisplayInfo info;
        info.cellHeight = rowHeight() - 1;
        info.cellWidth = def->columnWidth() - 2;
        info.vicinity = QPoint(0, row);
        info.rowSelected = m_state.isSelected(item);
        return def->buildValue(this, item, info);
    }

    TvCellContent headerContent(int column) override
    {
        if (column < 0 || column >= columnCount())
            return {};
        return m_state.columnDefs->at(column)->buildColumnHeader(this, m_state);
    }

protected:
    void onRowTapped(int row, Qt::KeyboardModifiers modifiers) override
    {
        m_state.tapRow(m_state.shownItems.at(row), modifiers);
    }

    // The first two positions stay put, and only a grid of more than 40 columns is reordered.
    // The stored order, when there is one, becomes the grid's column ids in their new order.
    bool moveColumn(int from, int to) override
    {
        TvColumnList<T> &columns = *m_state.columnDefs;
        if (from <= 1 || to <= 1 || columns.size() <= reorderMinColumns)
            return false;
        if (from >= columns.size() || to >= columns.size())
            return false;
        columns.move(from, to);
        m_state.colLefts.clear();
        const QString key = QString::fromLatin1(columnOrderKey);
        if (!Storage::getString(key).isEmpty()) {
            QStringList ids;
            for (const TvColumnDefPtr<T> &column : columns) {
                if (column->id != QLatin1String(TvItemsViewState<T>::selectColumnId))
                    ids.append(column->id);
            }
            Storage::setString(key, ids.join(QLatin1Char(',')));
        }
        return true;
    }

    void setColumnResizeWidth(int column, double width, bool commit) override
    {
        const TvColumnDefPtr<T> &def = m_state.columnDefs->at(column);
        def->setResizeWidth(width);
        if (commit) {
            m_state.colLefts.clear();
            def->setColumnWidth(width);
        }
    }
    double columnResizeWidth(int column) const override { return m_state.columnDefs->at(column)->resizeWidth(); }

    void fireSelectionEvent() override
    {
        if constexpr (std::is_same_v<T, MinerListPageItemsPtr>)
            eventBus().fire(TavroTableSelectEven{m_state.selectedItems});
    }

    void invalidateColumnEdges() override { m_state.colLefts.clear(); }

    void refill(const TavroTableEven &change) override
    {
        // An append announced for this very list and from the rows shown now.
        const bool appendedOnly =
            change.appendedTo == m_state.items.get() && change.heldBefore == m_state.shownItems.size();
        const TvRefillResult result = m_state.refreshFilter(appendedOnly);
        m_state.checkColWidth();
        m_state.checkSelectionState();
        putSelectionHooks();
        m_state.colLefts.clear();
        syncColumns();
        applyRefill(result);
    }

private:
    static double fixedRowHeight(double rowHeight)
    {
        // No data-table row height is set by the toolkit theme here.
        return rowHeight > 0 ? rowHeight : 35;
    }
    static TvItemsViewSettings<T> fixRowHeight(TvItemsViewSettings<T> settings)
    {
        settings.rowHeight = fixedRowHeight(settings.rowHeight);
        return settings;
    }

    void applyTheme()
    {
        const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        m_state.theme = TvItemsViewTheme::resolve(dark ? m_state.themeDark : m_state.themeLight);
        setTheme(m_state.theme);
    }

    // The grid's selection hooks on its check-box column (the first column of type select).
    void putSelectionHooks()
    {
        const int index = m_state.firstColumnOfType(QdItemsViewColumnTypes::select);
        if (index < 0)
            return;
        TvItemsViewColumnDef<T> &column = *m_state.columnDefs->at(index);
        // Hooks left behind on a page's column by a grid that is gone do nothing.
        const std::weak_ptr<int> token = m_hookToken;
        column.getSelected = [this, token](const T &row) { return !token.expired() && m_state.isSelected(row); };
        column.setSelected = [this, token](const T &row, bool value, Qt::KeyboardModifiers modifiers) {
            if (token.expired())
                return;
            if (value)
                m_state.addSelectedItem(row, TvSelectFlags{.fromSelectBox = true}, modifiers);
            else
                m_state.removeSelectedItem(row);
            selectionChangedByUser();
        };
        column.getAllSelected = [this, token] {
            return token.expired() ? std::optional<bool>(false) : m_state.allSelectedState();
        };
        column.setAllSelected = [this, token](bool value) {
            if (token.expired())
                return;
            m_state.setAllSelected(value);
            selectionChangedByUser();
        };
    }

    TvItemsViewState<T> m_state;
    std::shared_ptr<int> m_hookToken = std::make_shared<int>(0);
};
