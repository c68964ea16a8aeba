#include "pages/inspection/daily_inspection_page.h"

#include "app/localization.h"
#include "pages/inspection/daily_inspection_page_state.h"
#include "pages/inspection/daily_inspection_site_card.h"
#include "widgets/rounded_card.h"
#include "widgets/segmented_control.h"

#include <QVBoxLayout>

namespace {

constexpr QRgb pageBackground = 0xFFF3F4F6;

// A white card with rounded corners, named for tests.
RoundedCard *card(const QString &name, QWidget *parent)
{
    auto *card = new RoundedCard(parent);
    card->setObjectName(name);
    return card;
}

} // namespace

// The class name, as the placeholder it replaces was named.
DailyInspectionPage::DailyInspectionPage(QWidget *parent)
    : ListPageViewOf(QStringLiteral("DailyInspectionPage"), {QColor::fromRgba(pageBackground), {0, 0, 0, 12}, 12},
                     parent)
{
    auto *segmentCard = card(QStringLiteral("inspectionSegmentCard"), this);
    auto *segmentRow = new QHBoxLayout(segmentCard);
    segmentRow->setContentsMargins(16, 12, 16, 12);
    m_segments = new SegmentedControl(segmentCard);
    m_segments->setObjectName(QStringLiteral("inspectionSegments"));
    m_segments->setSegments({{QString::number(DailyInspectionPageState::Daily), tabText("Daily_inspectionD")},
                             {QString::number(DailyInspectionPageState::Monthly), tabText("Monthly_inspection")}});
    connect(m_segments, &SegmentedControl::selectionChanged, this,
            [this](const QString &key) { m_state->switchTab(key.toInt()); });
    segmentRow->addWidget(m_segments);
    segmentRow->addStretch(1);
    pageLayout()->addWidget(segmentCard);

    m_siteCard = new DailyInspectionSiteCard(m_state, this);
    pageLayout()->addWidget(m_siteCard);

    m_gridCard = card(QStringLiteral("inspectionGridCard"), this);
    auto *gridLayout = new QVBoxLayout(m_gridCard);
    // The columns take shares of the window's width: the grid spans the card's full width.
    gridLayout->setContentsMargins(0, 8, 0, 8);
    pageLayout()->addWidget(m_gridCard, 1);
    // Keeps the cards above in place while the grid card is hidden.
    pageLayout()->addStretch(0);
    startList(m_state, {QStringLiteral("inspectionGrid"), true}, gridLayout, m_gridCard);
}

void DailyInspectionPage::refreshPage()
{
    m_segments->setTexts({tabText("Daily_inspectionD"), tabText("Monthly_inspection")});
    m_segments->setSelectedKey(QString::number(m_state->tabIndex));
    m_siteCard->refresh();
    // The card shows only while it holds a grid, or the notice of a list that failed to load; the
    // room stays below the site card either way.
    m_gridCard->setVisible(grid() != nullptr || m_state->loadFailure());
}
