#include "list_page/list_grid_host.h"

#include "list_page/list_page_state.h"

#include <QScrollBar>
#include <QVBoxLayout>

ListGridHost::ListGridHost(ListPageState *state, QWidget *page, QVBoxLayout *layout, Options options)
    : QObject(page), m_state(state), m_page(page), m_layout(layout), m_options(std::move(options))
{
}

void ListGridHost::refreshGrid()
{
    const std::shared_ptr<MinerRowList> &rows = m_state->rowList();
    const bool current = m_grid && m_gridRows.lock() == rows;
    const bool wanted = !(m_options.hideWhileEmpty && rows->isEmpty());
    if (current && wanted)
        return;
    if (m_grid) {
        m_layout->removeWidget(m_grid);
        m_grid->hide();
        m_grid->deleteLater();
        m_grid = nullptr;
        m_gridRows.reset();
        m_state->gridReplaced({});
    }
    if (!wanted || !m_page)
        return;
    auto *grid = new TvItemsView<MinerListPageItemsPtr>(m_state->columnDefs, rows, m_state->gridSettings, m_page);
    grid->setObjectName(m_options.gridName);
    m_layout->addWidget(grid);
    m_grid = grid;
    m_gridRows = rows;
    m_state->gridReplaced(grid->viewState().selectedItems);
    ListPageState *state = m_state;
    new ScrollEndWatcher(grid, {grid->verticalBar(), grid->horizontalBar()}, [state] { state->onScrolledToEnd(); });
}
