#pragma once

#include "app/even/events.h"
#include "tv_items_view/tv_items_view.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class CounterChipBar;
class FilterTagStrip;
class ListGridHost;
class MmMoniterPageState;
class PillButton;
class QLabel;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;
class FlowLayout;

// The miners page: filter tags, counter chips, the tool row with the batch operations and the
// export, and the table of the selected site's miners, loaded page by page.
class MmMoniterPage : public QWidget
{
    Q_OBJECT

public:
    explicit MmMoniterPage(QWidget *parent = nullptr);
    ~MmMoniterPage() override;

    MmMoniterPageState *state() const { return m_state; }
    // The table while rows are held, else null.
    TvItemsView<MinerListPageItemsPtr> *grid() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Brings the view in line with the state ("rebuild").
    void refresh();
    void buildToolRow(QHBoxLayout *row);

    MmMoniterPageState *m_state = nullptr;

    FilterTagStrip *m_tagBar = nullptr;
    QWidget *m_divider = nullptr;
    CounterChipBar *m_chipBar = nullptr;

    PillButton *m_batch = nullptr;
    PillButton *m_export = nullptr;

    ListGridHost *m_gridHost = nullptr;
};
