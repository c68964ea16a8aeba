#pragma once

#include "list_page/list_page_view.h"
#include "pages/ipranges/ip_config_page_state.h"

class PillButton;

// The IP range page: the "Batch_Add" button over the grid of the selected site's IP ranges, loaded
// page by page; no grid while no range is held.
class IpConfigPage : public ListPageViewOf<IpConfigPageState>
{
    Q_OBJECT

public:
    explicit IpConfigPage(QWidget *parent = nullptr);

    PillButton *batchAddButton() const { return m_batchAdd; }

private:
    void refreshPage() override;

    PillButton *m_batchAdd = nullptr;
};
