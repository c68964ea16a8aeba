#pragma once

#include "list_page/list_page_view.h"
#include "pages/pools/mpool_config_page_state.h"

class PillButton;
class SegmentedControl;

// The pool and customer page: the two-segment tab control, the add button of the shown tab and
// the grid of its rows, loaded 20 at a time; no grid while the tab holds no row.
class MPoolConfigPage : public ListPageViewOf<MPoolConfigPageState>
{
    Q_OBJECT

public:
    explicit MPoolConfigPage(QWidget *parent = nullptr);

    SegmentedControl *tabs() const { return m_tabs; }
    PillButton *poolAddButton() const { return m_poolAdd; }
    PillButton *customerAddButton() const { return m_customerAdd; }

    // The customer tab's add button and a customer row's edit icon: filled by the customer dialog.
    void openCustomerAdd();
    void openCustomerEdit(const MinerListPageItems &row, qint64 id);

private:
    PillButton *addButton(const QString &name);
    void refreshPage() override;

    SegmentedControl *m_tabs = nullptr;
    PillButton *m_poolAdd = nullptr;
    PillButton *m_customerAdd = nullptr;
};
