#include "list_page/list_grid_host.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/list_page_state.h"
#include "list_page/load_failure_notice.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"

#include <QVBoxLayout>

ListGridHost::ListGridHost(ListPageState *state, QWidget *page, QVBoxLayout *layout, Options options)
    : QObject(page), m_state(state), m_page(page), m_layout(layout), m_options(std::move(options))
{
    if (m_options.hideWhileEmpty && page) {
        // Holds the grid's room while no grid is shown, so what stands above keeps its place.
        m_emptyRoom = new QWidget(page);
        m_emptyRoom->setObjectName(QStringLiteral("emptyListRoom"));
        m_emptyRoom->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_layout->addWidget(m_emptyRoom);
    }
    m_notice = new LoadFailureNotice(page);
    m_layout->addWidget(m_notice);
}

void ListGridHost::refreshGrid()
{
    const std::optional<LoadFailure> &failure = m_state->loadFailure();
    // A failed first page takes the grid's room; an empty grid would read as an empty list.
    const bool firstPageFailed = failure && !failure->laterPage;
    m_notice->setFailure(failure);
    m_notice->setSizePolicy(QSizePolicy::Preferred, firstPageFailed ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    const std::shared_ptr<MinerRowList> &rows = m_state->rowList();
    const bool wanted = !firstPageFailed && !(m_options.hideWhileEmpty && rows->isEmpty());
    if (m_emptyRoom)
        m_emptyRoom->setVisible(!wanted && !firstPageFailed);
    if (!m_grid) {
        if (wanted && m_page)
            makeGrid(rows);
        return;
    }
    const bool shown = !m_grid->isHidden();
    if (m_gridRows.lock() == rows && shown == wanted)
        return;
    // The grid takes the new list, shown or not: making a grid anew would make its whole accessible
    // tree again as well, and a grid that goes takes every cell read so far down with it at once.
    if (!wanted)
        m_grid->hide();
    m_grid->showRows(rows);
    m_gridRows = rows;
    if (wanted)
        m_grid->show();
    // A hidden grid holds no selection, and the next one shown starts with the columns' own widths.
    m_state->gridReplaced(wanted ? m_grid->viewState().selectedItems : std::shared_ptr<MinerRowList>());
}

void ListGridHost::makeGrid(const std::shared_ptr<MinerRowList> &rows)
{
    auto *grid = new TvItemsView<MinerListPageItemsPtr>(m_state->columnDefs, rows, m_state->gridSettings, m_page);
    grid->setObjectName(m_options.gridName);
    m_layout->insertWidget(m_layout->indexOf(m_notice), grid);
    m_grid = grid;
    m_gridRows = rows;
    m_state->gridReplaced(grid->viewState().selectedItems);
    ListPageState *state = m_state;
    new ScrollEndWatcher(grid->body(), [state](bool laterInGesture) { state->onScrolledToEnd(laterInGesture); });
}

void ListGridHost::followLanguageAndColour(std::function<void()> refresh)
{
    const auto restyle = [this, refresh = std::move(refresh)] {
        refresh();
        if (m_grid)
            m_grid->rebuild();
    };
    connect(&Localization::instance(), &Localization::languageChanged, this, restyle);
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, restyle);
}
