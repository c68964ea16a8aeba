#include "pages/inspection/daily_inspection_page.h"

#include "app/localization.h"
#include "list_page/list_grid_host.h"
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

QString segmentText(const char *key)
{
    // Two blanks either side, as the sheet's tabs read.
    return QStringLiteral("  ") + lz(QString::fromLatin1(key)) + QStringLiteral("  ");
}

QList<SegmentedControl::Segment> segmentList()
{
    return {{QString::number(DailyInspectionPageState::Daily), segmentText("Daily_inspectionD")},
            {QString::number(DailyInspectionPageState::Monthly), segmentText("Monthly_inspection")}};
}

} // namespace

DailyInspectionPage::DailyInspectionPage(QWidget *parent) : QWidget(parent), m_state(new DailyInspectionPageState(this))
{
    // The class name, as the placeholder it replaces was named.
    setObjectName(QStringLiteral("DailyInspectionPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(pageBackground));
    setPalette(p);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(12);

    auto *segmentCard = card(QStringLiteral("inspectionSegmentCard"), this);
    auto *segmentRow = new QHBoxLayout(segmentCard);
    segmentRow->setContentsMargins(16, 12, 16, 12);
    m_segments = new SegmentedControl(segmentCard);
    m_segments->setObjectName(QStringLiteral("inspectionSegments"));
    m_segments->setSegments(segmentList());
    connect(m_segments, &SegmentedControl::selectionChanged, this,
            [this](const QString &key) { m_state->switchTab(key.toInt()); });
    segmentRow->addWidget(m_segments);
    segmentRow->addStretch(1);
    root->addWidget(segmentCard);

    m_siteCard = new DailyInspectionSiteCard(m_state, this);
    root->addWidget(m_siteCard);

    m_gridCard = card(QStringLiteral("inspectionGridCard"), this);
    auto *gridLayout = new QVBoxLayout(m_gridCard);
    // The columns take shares of the window's width: the grid spans the card's full width.
    gridLayout->setContentsMargins(0, 8, 0, 8);
    root->addWidget(m_gridCard, 1);
    // Keeps the cards above in place while the grid card is hidden.
    root->addStretch(0);
    m_gridHost = new ListGridHost(m_state, m_gridCard, gridLayout, {QStringLiteral("inspectionGrid"), true});

    connect(m_state, &DailyInspectionPageState::changed, this, &DailyInspectionPage::refresh);
    m_gridHost->followLanguageAndColour([this] { refresh(); });

    refresh();
    // Loads once the page sits in its frame.
    QMetaObject::invokeMethod(m_state, &DailyInspectionPageState::initState, Qt::QueuedConnection);
}

DailyInspectionPage::~DailyInspectionPage() = default;

TvItemsView<MinerListPageItemsPtr> *DailyInspectionPage::grid() const
{
    return m_gridHost ? m_gridHost->grid() : nullptr;
}

void DailyInspectionPage::refresh()
{
    m_state->isChinese = !Localization::instance().isEnglish();
    QStringList texts;
    for (const SegmentedControl::Segment &segment : segmentList())
        texts << segment.text;
    m_segments->setTexts(texts);
    m_segments->setSelectedKey(QString::number(m_state->tabIndex));
    m_siteCard->refresh();
    m_gridHost->refreshGrid();
    // The card shows only while it holds a grid; the room stays below the site card either way.
    m_gridCard->setVisible(grid() != nullptr);
}
