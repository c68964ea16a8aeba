#pragma once

#include "app/even/events.h"
#include "tv_items_view/tv_items_view.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ListPageState;
class LoadFailureNotice;
class QVBoxLayout;

// Shows the grid of a list page in a layout: one grid, made with the first rows and kept for the
// page's life. A new row list (after a reload) goes into that grid, which starts over with it as a
// grid made for it would; pages appended go into the same list. A page that shows no grid while
// its list is empty hides it meanwhile, as does a failed first page: the grid and the accessible
// cells a screen reader has read stay, so a reload never tears them down and builds them again.
// Scrolling the grid to its end asks the state for the next page; the state takes its selection
// from the grid on screen only. A failed load is said in place: a failed first page in the grid's
// room, a failed later page under the rows held ("loadFailureNotice").
class ListGridHost : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // objectName of the grid.
        QString gridName;
        // No grid at all while the list is empty (else an empty grid with its header).
        bool hideWhileEmpty = false;
    };

    ListGridHost(ListPageState *state, QWidget *page, QVBoxLayout *layout, Options options);

    // Brings the grid in line with the state's row list.
    void refreshGrid();
    // The grid on screen, or null (none made yet, or hidden).
    TvItemsView<MinerListPageItemsPtr> *grid() const { return m_grid && !m_grid->isHidden() ? m_grid : nullptr; }
    // After a language or colour switch: refresh (the page's own texts and looks), then the grid's
    // cells drawn anew. Ends with the page.
    void followLanguageAndColour(std::function<void()> refresh);

private:
    void makeGrid(const std::shared_ptr<MinerRowList> &rows);

    ListPageState *m_state;
    QPointer<QWidget> m_page;
    QVBoxLayout *m_layout;
    Options m_options;
    QPointer<TvItemsView<MinerListPageItemsPtr>> m_grid;
    std::weak_ptr<MinerRowList> m_gridRows;
    QPointer<QWidget> m_emptyRoom;
    LoadFailureNotice *m_notice = nullptr;
};
