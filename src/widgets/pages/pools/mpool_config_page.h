#pragma once

#include "app/even/events.h"
#include "tv_items_view/tv_items_view.h"

#include <QWidget>

class ListGridHost;
class MPoolConfigPageState;
class PillButton;
class SegmentedControl;

// The pool and customer page: the two-segment tab control, the add button of the shown tab and
// the grid of its rows, loaded 20 at a time; no grid while the tab holds no row.
class MPoolConfigPage : public QWidget
{
    Q_OBJECT

public:
    explicit MPoolConfigPage(QWidget *parent = nullptr);
    ~MPoolConfigPage() override;

    MPoolConfigPageState *state() const { return m_state; }
    // The grid while rows are held, else null.
    TvItemsView<MinerListPageItemsPtr> *grid() const;
    SegmentedControl *tabs() const { return m_tabs; }
    PillButton *poolAddButton() const { return m_poolAdd; }
    PillButton *customerAddButton() const { return m_customerAdd; }

    // The customer tab's add button and a customer row's edit icon: filled by the customer dialog.
    void openCustomerAdd();
    void openCustomerEdit(const MinerListPageItems &row);

private:
    PillButton *addButton(const QString &name);
    // Brings the view in line with the state ("rebuild").
    void refresh();

    MPoolConfigPageState *m_state = nullptr;
    SegmentedControl *m_tabs = nullptr;
    PillButton *m_poolAdd = nullptr;
    PillButton *m_customerAdd = nullptr;
    ListGridHost *m_gridHost = nullptr;
};
