#pragma once

#include "app/even/events.h"
#include "tv_items_view/tv_items_view.h"

#include <QWidget>

class IpConfigPageState;
class ListGridHost;
class PillButton;

// The IP range page: the "Batch_Add" button over the grid of the selected site's IP ranges, loaded
// page by page; no grid while no range is held.
class IpConfigPage : public QWidget
{
    Q_OBJECT

public:
    explicit IpConfigPage(QWidget *parent = nullptr);
    ~IpConfigPage() override;

    IpConfigPageState *state() const { return m_state; }
    // The grid while rows are held, else null.
    TvItemsView<MinerListPageItemsPtr> *grid() const;
    PillButton *batchAddButton() const { return m_batchAdd; }

private:
    // Brings the view in line with the state ("rebuild").
    void refresh();

    IpConfigPageState *m_state = nullptr;
    PillButton *m_batchAdd = nullptr;
    ListGridHost *m_gridHost = nullptr;
};
