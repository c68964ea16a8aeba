#include "pages/miners/mm_moniter_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/counter_chip_bar.h"
#include "list_page/filter_tag_strip.h"
#include "pages/miners/mm_moniter_batch.h"
#include "pages/miners/mm_moniter_page_state.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/pill_button.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

MmMoniterPage::MmMoniterPage(QWidget *parent)
    : ListPageViewOf(QStringLiteral("mmMoniterPage"), {Qt::white, {16, 12, 16, 12}, 8}, parent)
{
    // Filter tags with the number of matching miners.
    m_tagBar = new FilterTagStrip(m_state, this);
    pageLayout()->addWidget(m_tagBar);

    m_divider = new QFrame(this);
    m_divider->setObjectName(QStringLiteral("filterTagDivider"));
    m_divider->setFixedHeight(1);
    m_divider->setStyleSheet(QStringLiteral("background: #E5E5E5;"));
    pageLayout()->addWidget(m_divider);

    CounterChipBar::Binding chips;
    chips.chips = [this] { return m_state->chipList; };
    chips.text = [this](const MinerAnggregationWorkmodeScan &chip) { return m_state->chipText(chip); };
    chips.clicked = [this](const MinerChip &chip) { m_state->onChipClicked(chip); };
    m_chipBar = new CounterChipBar(m_state, std::move(chips), this);
    pageLayout()->addWidget(m_chipBar);

    buildToolRow(addToolRow());

    // A dialog of the tool row took the pointer; the buttons look as it stands when it is back.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        m_batch->syncHover();
        m_export->syncHover();
    });

    // No grid while no miner is listed; the first load once the page sits in its frame, so the
    // loading dialog covers the right window.
    startList(m_state, {QStringLiteral("minersGrid"), true});
}

void MmMoniterPage::buildToolRow(QHBoxLayout *row)
{
    const auto toolLook = [](const char *image, const char *hoverImage, const bool &hover) {
        return [image, hoverImage, &hover] {
            return PillButton::toolLook(hover, QString::fromLatin1(hover ? hoverImage : image), 10);
        };
    };
    m_batch = new PillButton(this);
    m_batch->setObjectName(QStringLiteral("batchOperationButton"));
    m_batch->lookFor = toolLook("images/icon_kj_plcz.png", "images/icon_kj_plcz_sel.png", m_state->batchHover);
    m_batch->onHover = [this](bool inside) {
        m_state->batchHover = inside;
        m_batch->refreshLook();
    };
    // The menu opens when a mouse's pressed buttons are exactly the primary one; the click itself
    // does nothing.
    m_batch->onPress = [this](QMouseEvent *event) {
        if (event->buttons() != Qt::LeftButton || event->pointingDevice()->type() != QInputDevice::DeviceType::Mouse)
            return;
        const QPoint inWindow = m_batch->mapTo(window(), event->position().toPoint());
        if (QMenu *menu = MmMoniterBatch::openMenu(m_state->batchContext(), inWindow)) {
            // The menu (and a dialog it opens) had the pointer: the button looks as the pointer
            // stands once it is closed.
            connect(menu, &QMenu::aboutToHide, m_batch,
                    [this] { QTimer::singleShot(0, m_batch, [this] { m_batch->syncHover(); }); });
        }
    };
    row->addWidget(m_batch);
    row->addSpacing(8);

    m_export = new PillButton(this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->lookFor = toolLook("images/icon_kj_go.png", "images/icon_kj_go_sel.png", m_state->exportHover);
    m_export->onHover = [this](bool inside) {
        m_state->exportHover = inside;
        m_export->refreshLook();
    };
    connect(m_export, &QAbstractButton::clicked, this,
            [this] { MmMoniterBatch::exportMiners(m_state->batchContext()); });
    row->addWidget(m_export);
}

void MmMoniterPage::refreshPage()
{
    m_tagBar->refresh();
    m_divider->setVisible(!m_state->filterTags.isEmpty());
    m_chipBar->refresh();

    m_batch->setText(lz(QStringLiteral("Batch_Operation")));
    m_batch->refreshLook();
    m_export->setText(lz(QStringLiteral("Export")));
    m_export->refreshLook();
}

void MmMoniterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tagBar->fitToWindow();
}
