#pragma once

#include "app/even/events.h"
#include "tv_items_view/tv_items_view.h"

#include <QWidget>

class DailyInspectionPageState;
class DailyInspectionSiteCard;
class ListGridHost;
class SegmentedControl;

// The daily inspection sheet: the daily/monthly segments, the site card, and the check list with
// one row per IP range of the site (no grid while there is none).
class DailyInspectionPage : public QWidget
{
    Q_OBJECT

public:
    explicit DailyInspectionPage(QWidget *parent = nullptr);
    ~DailyInspectionPage() override;

    DailyInspectionPageState *state() const { return m_state; }
    // The grid while rows are held, else null.
    TvItemsView<MinerListPageItemsPtr> *grid() const;
    SegmentedControl *segments() const { return m_segments; }
    DailyInspectionSiteCard *siteCard() const { return m_siteCard; }

private:
    // Brings the view in line with the state ("rebuild").
    void refresh();

    DailyInspectionPageState *m_state = nullptr;
    SegmentedControl *m_segments = nullptr;
    DailyInspectionSiteCard *m_siteCard = nullptr;
    QWidget *m_gridCard = nullptr;
    ListGridHost *m_gridHost = nullptr;
};
