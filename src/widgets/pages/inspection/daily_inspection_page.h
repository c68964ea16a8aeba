#pragma once

#include "list_page/list_page_view.h"
#include "pages/inspection/daily_inspection_page_state.h"

class DailyInspectionSiteCard;
class SegmentedControl;

// The daily inspection sheet: the daily/monthly segments, the site card, and the check list with
// one row per IP range of the site (no grid while there is none; a list that failed to load says so
// in its place).
class DailyInspectionPage : public ListPageViewOf<DailyInspectionPageState>
{
    Q_OBJECT

public:
    explicit DailyInspectionPage(QWidget *parent = nullptr);

    SegmentedControl *segments() const { return m_segments; }
    DailyInspectionSiteCard *siteCard() const { return m_siteCard; }

private:
    void refreshPage() override;

    SegmentedControl *m_segments = nullptr;
    DailyInspectionSiteCard *m_siteCard = nullptr;
    QWidget *m_gridCard = nullptr;
};
