#pragma once

#include "list_page/list_page_view.h"
#include "pages/containers/mboxm_page_state.h"

class BoxDetailView;
class LoadFailureNotice;
class PillButton;
class QLabel;

// The container page: a notice, the site's container summary, the batch-add button and the grid
// of the site's containers, loaded page by page; a tap on a container opens its detail view.
class MBoxMPage : public ListPageViewOf<MBoxMPageState>
{
    Q_OBJECT

public:
    explicit MBoxMPage(QWidget *parent = nullptr);

    QWidget *listView() const { return m_list; }
    BoxDetailView *detailView() const { return m_detail; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshPage() override;
    QWidget *buildSummary();

    QWidget *m_list = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_summary = nullptr;
    // The four figures of the summary card; the failure notice takes their room.
    QWidget *m_figures = nullptr;
    LoadFailureNotice *m_summaryFailure = nullptr;
    QLabel *m_values[4] = {};
    QLabel *m_captions[4] = {};
    PillButton *m_batchAdd = nullptr;
    BoxDetailView *m_detail = nullptr;
};
