/*
 * Builds the pool and customer page on its state object. A two-segment tab control switches the
 * state's tab, a tool row holds one add button per tab, and the grid is started on the same state.
 * A pool add goes straight to the state, while a customer add or edit passes through this page's
 * methods on its way to the state. refreshPage reads the tab index back from the state, so the
 * control's selection, the button texts and which add button shows all follow the state rather
 * than the last click.
 */
#include "pages/pools/mpool_config_page.h"

#include "app/app_string.h"
#include "app/localization.h"
#include "pages/pools/mpool_config_page_state.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QHBoxLayout>

MPoolConfigPage::MPoolConfigPage(QWidget *parent) : ListPageViewOf(QStringLiteral("MPoolConfigPage"), {}, parent)
{
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabs = new SegmentedControl(this);
    m_tabs->setObjectName(QStringLiteral("poolTabs"));
    // The segment keys are the tab indexes as text, so the handler below turns "1" back into tab 1
    // with toInt.
    m_tabs->setSegments({{QStringLiteral("0"), tabText("Pool")}, {QStringLiteral("1"), tabText("Pool_Customer")}});
    connect(m_tabs, &SegmentedControl::selectionChanged, m_state,
            [this](const QString &key) { m_state->switchTab(key.toInt()); });
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    pageLayout()->addLayout(tabRow);

    QHBoxLayout *bar = addToolRow();
    m_poolAdd = addButton(QStringLiteral("poolAddButton"));
    connect(m_poolAdd, &QAbstractButton::clicked, m_state, &MPoolConfigPageState::openPoolAdd);
    bar->addWidget(m_poolAdd);
    m_customerAdd = addButton(QStringLiteral("customerAddButton"));
    connect(m_customerAdd, &QAbstractButton::clicked, this, &MPoolConfigPage::openCustomerAdd);
    bar->addWidget(m_customerAdd);

    // The grid's edit icon on a customer row comes back to the page through this hook, and the
    // page hands it to the state with the row's own fields.
    m_state->onCustomerEdit = [this](const MinerListPageItems &row, qint64 id) { openCustomerEdit(row, id); };
    startList(m_state, {QStringLiteral("poolConfigGrid"), true});
}

void MPoolConfigPage::openCustomerAdd()
{
    m_state->openCustomerAdd();
}

void MPoolConfigPage::openCustomerEdit(const MinerListPageItems &row, qint64 id)
{
    // The edit dialog also needs the stored hosted rows, which the grid row does not carry. The
    // state fetches them for this id and opens the dialog with the row's name, real price text,
    // currency and contacts.
    m_state->getNetCustomerListInfo(id, row.name, AppString::realText(row.elec_price), row.currency,
                                    row.contact_person);
}

PillButton *MPoolConfigPage::addButton(const QString &name)
{
    auto *button = new PillButton(this);
    button->setObjectName(name);
    button->lookFor = [] { return PillButton::toolLook(true, QStringLiteral("images/icon_pool_add.png"), 8); };
    return button;
}

void MPoolConfigPage::refreshPage()
{
    m_tabs->setTexts({tabText("Pool"), tabText("Pool_Customer")});
    // The selection is set from the state's index because a tab change can also come from the
    // state itself.
    m_tabs->setSelectedKey(QString::number(m_state->tabIndex));
    const bool poolTab = m_state->tabIndex == MPoolConfigPageState::poolTab;
    m_poolAdd->setText(lz(QStringLiteral("Add_Pool")));
    m_customerAdd->setText(lz(QStringLiteral("Add_Customer")));
    // Exactly one add button is visible: the pool one on the pool tab, the customer one on any
    // other.
    m_poolAdd->setVisible(poolTab);
    m_customerAdd->setVisible(!poolTab);
    m_poolAdd->refreshLook();
    m_customerAdd->refreshLook();
}
