/*
 * Builds the IP range page on the generic list page view. A batch-add pill button sits in the tool
 * row. Its look is recomputed from the page state's hover flag, which its hover handler sets
 * before asking for a new look. A click asks the state to open the batch-add dialog. The grid is
 * then started on the same state.
 */
#include "pages/ipranges/ip_config_page.h"

#include "app/localization.h"
#include "pages/ipranges/ip_config_page_state.h"
#include "widgets/pill_button.h"

#include <QHBoxLayout>

// The class name, as the placeholder it replaces was named.
IpConfigPage::IpConfigPage(QWidget *parent) : ListPageViewOf(QStringLiteral("IpConfigPage"), {}, parent)
{
    m_batchAdd = new PillButton(this);
    m_batchAdd->setObjectName(QStringLiteral("batchAddButton"));
    // The icon switches to its "_sel" image while the pointer is over the button.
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
    addToolRow()->addWidget(m_batchAdd);

    startList(m_state, {QStringLiteral("ipRangeGrid"), true});
}

void IpConfigPage::refreshPage()
{
    m_batchAdd->setText(lz(QStringLiteral("Batch_Add")));
    // Recomputes the look after the text changes, with the icon chosen by the current hover flag.
    m_batchAdd->refreshLook();
}
