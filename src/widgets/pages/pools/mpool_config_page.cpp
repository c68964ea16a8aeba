#include "pages/pools/mpool_config_page.h"

#include "app/app_color.h"
#include "app/app_string.h"
#include "app/localization.h"
#include "list_page/list_grid_host.h"
#include "pages/pools/mpool_config_page_state.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The segments' texts stand between two spaces on either side.
QString segmentText(const char *key)
{
    return QStringLiteral("  %1  ").arg(lz(QString::fromLatin1(key)));
}

} // namespace

MPoolConfigPage::MPoolConfigPage(QWidget *parent) : QWidget(parent), m_state(new MPoolConfigPageState(this))
{
    setObjectName(QStringLiteral("MPoolConfigPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(12);

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabs = new SegmentedControl(this);
    m_tabs->setObjectName(QStringLiteral("poolTabs"));
    m_tabs->setSegments(
        {{QStringLiteral("0"), segmentText("Pool")}, {QStringLiteral("1"), segmentText("Pool_Customer")}});
    connect(m_tabs, &SegmentedControl::selectionChanged, m_state,
            [this](const QString &key) { m_state->switchTab(key.toInt()); });
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    root->addLayout(tabRow);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    m_poolAdd = addButton(QStringLiteral("poolAddButton"));
    connect(m_poolAdd, &QAbstractButton::clicked, m_state, &MPoolConfigPageState::openPoolAdd);
    bar->addWidget(m_poolAdd);
    m_customerAdd = addButton(QStringLiteral("customerAddButton"));
    connect(m_customerAdd, &QAbstractButton::clicked, this, &MPoolConfigPage::openCustomerAdd);
    bar->addWidget(m_customerAdd);
    root->addLayout(bar);

    auto *gridLayout = new QVBoxLayout;
    gridLayout->setContentsMargins(0, 0, 0, 0);
    root->addLayout(gridLayout, 1);
    m_gridHost = new ListGridHost(m_state, this, gridLayout, {QStringLiteral("poolConfigGrid"), true});

    m_state->onCustomerEdit = [this](const MinerListPageItems &row) { openCustomerEdit(row); };
    connect(m_state, &MPoolConfigPageState::changed, this, &MPoolConfigPage::refresh);
    m_gridHost->followLanguageAndColour([this] { refresh(); });

    refresh();
    // Loads once the page sits in its frame.
    QMetaObject::invokeMethod(m_state, &MPoolConfigPageState::initState, Qt::QueuedConnection);
}

MPoolConfigPage::~MPoolConfigPage() = default;

TvItemsView<MinerListPageItemsPtr> *MPoolConfigPage::grid() const
{
    return m_gridHost ? m_gridHost->grid() : nullptr;
}

void MPoolConfigPage::openCustomerAdd()
{
    m_state->openCustomerAdd();
}

void MPoolConfigPage::openCustomerEdit(const MinerListPageItems &row)
{
    m_state->getNetCustomerListInfo(row.id, row.name, AppString::realText(row.elec_price), row.currency,
                                    row.contact_person);
}

PillButton *MPoolConfigPage::addButton(const QString &name)
{
    auto *button = new PillButton(this);
    button->setObjectName(name);
    button->lookFor = [] { return PillButton::toolLook(true, QStringLiteral("images/icon_pool_add.png"), 8); };
    return button;
}

void MPoolConfigPage::refresh()
{
    m_state->isChinese = !Localization::instance().isEnglish();
    m_tabs->setTexts({segmentText("Pool"), segmentText("Pool_Customer")});
    m_tabs->setSelectedKey(QString::number(m_state->tabIndex));
    const bool poolTab = m_state->tabIndex == MPoolConfigPageState::poolTab;
    m_poolAdd->setText(lz(QStringLiteral("Add_Pool")));
    m_customerAdd->setText(lz(QStringLiteral("Add_Customer")));
    m_poolAdd->setVisible(poolTab);
    m_customerAdd->setVisible(!poolTab);
    m_poolAdd->refreshLook();
    m_customerAdd->refreshLook();
    m_gridHost->refreshGrid();
}
