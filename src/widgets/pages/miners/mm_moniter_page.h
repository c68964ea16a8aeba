#pragma once

#include "list_page/list_page_view.h"
#include "pages/miners/mm_moniter_page_state.h"

class CounterChipBar;
class FilterTagStrip;
class PillButton;

// The miners page: filter tags, counter chips, the tool row with the batch operations and the
// export, and the table of the selected site's miners, loaded page by page.
class MmMoniterPage : public ListPageViewOf<MmMoniterPageState>
{
    Q_OBJECT

public:
    explicit MmMoniterPage(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshPage() override;
    void buildToolRow(QHBoxLayout *row);

    FilterTagStrip *m_tagBar = nullptr;
    QWidget *m_divider = nullptr;
    CounterChipBar *m_chipBar = nullptr;

    PillButton *m_batch = nullptr;
    PillButton *m_export = nullptr;
};
