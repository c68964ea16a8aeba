#include "pages/ipranges/ip_config_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/list_grid_host.h"
#include "pages/ipranges/ip_config_page_state.h"
#include "widgets/pill_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

IpConfigPage::IpConfigPage(QWidget *parent) : QWidget(parent), m_state(new IpConfigPageState(this))
{
    // The class name, as the placeholder it replaces was named.
    setObjectName(QStringLiteral("IpConfigPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(12);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    m_batchAdd = new PillButton(this);
    m_batchAdd->setObjectName(QStringLiteral("batchAddButton"));
    m_batchAdd->lookFor = [this] {
        const bool hover = m_state->buttonHover;
        return PillButton::toolLook(hover,
                                    hover ? QStringLiteral("images/icon_ip_more_add_sel.png")
                                          : QStringLiteral("images/icon_ip_more_add.png"),
                                    10);
    };
    m_batchAdd->onHover = [this](bool inside) {
        m_state->buttonHover = inside;
        m_batchAdd->refreshLook();
    };
    connect(m_batchAdd, &QAbstractButton::clicked, this, [this] { m_state->openBatchAdd(); });
    bar->addWidget(m_batchAdd);
    root->addLayout(bar);

    auto *gridLayout = new QVBoxLayout;
    gridLayout->setContentsMargins(0, 0, 0, 0);
    root->addLayout(gridLayout, 1);
    m_gridHost = new ListGridHost(m_state, this, gridLayout, {QStringLiteral("ipRangeGrid"), true});

    connect(m_state, &IpConfigPageState::changed, this, &IpConfigPage::refresh);
    m_gridHost->followLanguageAndColour([this] { refresh(); });

    refresh();
    // Loads once the page sits in its frame.
    QMetaObject::invokeMethod(m_state, &IpConfigPageState::initState, Qt::QueuedConnection);
}

IpConfigPage::~IpConfigPage() = default;

TvItemsView<MinerListPageItemsPtr> *IpConfigPage::grid() const
{
    return m_gridHost ? m_gridHost->grid() : nullptr;
}

void IpConfigPage::refresh()
{
    m_state->isChinese = !Localization::instance().isEnglish();
    m_batchAdd->setText(lz(QStringLiteral("Batch_Add")));
    m_batchAdd->refreshLook();
    m_gridHost->refreshGrid();
}
