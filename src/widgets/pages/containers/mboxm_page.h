#pragma once

#include "tv_items_view/tv_items_view.h"

#include <QWidget>

class BoxDetailView;
class ListGridHost;
class LoadFailureNotice;
class MBoxMPageState;
class PillButton;
class QLabel;
class QVBoxLayout;

// The container page: a notice, the site's container summary, the batch-add button and the grid
// of the site's containers, loaded page by page; a tap on a container opens its detail view.
class MBoxMPage : public QWidget
{
    Q_OBJECT

public:
    explicit MBoxMPage(QWidget *parent = nullptr);
    ~MBoxMPage() override;

    MBoxMPageState *state() const { return m_state; }
    // The grid while rows are held and the list is shown, else null.
    TvItemsView<MinerListPageItemsPtr> *grid() const;
    QWidget *listView() const { return m_list; }
    BoxDetailView *detailView() const { return m_detail; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Brings the view in line with the state.
    void refresh();
    QWidget *buildSummary();

    MBoxMPageState *m_state = nullptr;
    QWidget *m_list = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_summary = nullptr;
    LoadFailureNotice *m_summaryFailure = nullptr;
    QLabel *m_values[4] = {};
    QLabel *m_captions[4] = {};
    PillButton *m_batchAdd = nullptr;
    ListGridHost *m_gridHost = nullptr;
    BoxDetailView *m_detail = nullptr;
};
