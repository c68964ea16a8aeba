#include "pages/miners/mm_moniter_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/list_grid_host.h"
#include "pages/miners/mm_moniter_batch.h"
#include "pages/miners/mm_moniter_page_state.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/pill_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr QRgb chipTextColor = 0xFF666666;
constexpr QRgb chipOutlineColor = 0xFFC4C4C4;

QLabel *plainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

MmMoniterPage::MmMoniterPage(QWidget *parent) : QWidget(parent), m_state(new MmMoniterPageState(this))
{
    setObjectName(QStringLiteral("mmMoniterPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(8);

    // Filter tags with the number of matching miners.
    m_tagBar = new QWidget(this);
    m_tagBar->setObjectName(QStringLiteral("filterTagBar"));
    auto *tagRow = new QHBoxLayout(m_tagBar);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(0);
    m_filteredTitle = plainLabel(QStringLiteral("filteredResultsTitle"), m_tagBar);
    m_filteredCount = plainLabel(QStringLiteral("filteredResultsCount"), m_tagBar);
    m_filteredUnit = plainLabel(QStringLiteral("filteredResultsUnit"), m_tagBar);
    tagRow->addWidget(m_filteredTitle);
    tagRow->addWidget(m_filteredCount);
    tagRow->addWidget(m_filteredUnit);
    m_tagStrip = new QScrollArea(m_tagBar);
    m_tagStrip->setObjectName(QStringLiteral("filterTagStrip"));
    m_tagStrip->setFrameShape(QFrame::NoFrame);
    m_tagStrip->setFixedHeight(40);
    m_tagStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tagStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tagStrip->setWidgetResizable(true);
    auto *strip = new QWidget(m_tagStrip);
    strip->setAutoFillBackground(false);
    m_tagLayout = new QHBoxLayout(strip);
    m_tagLayout->setContentsMargins(8, 0, 0, 0);
    m_tagLayout->setSpacing(8);
    m_clear = new PillButton(strip);
    m_clear->setObjectName(QStringLiteral("clearFilterTagsButton"));
    m_clear->lookFor = [] {
        PillButton::Look look;
        look.fill = Qt::white;
        look.outline = AppColor::main();
        look.text = AppColor::main();
        look.image = QStringLiteral("images/icon_kj_clean.png");
        look.imageWidth = 16;
        look.gap = 4;
        look.leadingImage = true;
        look.radius = 5;
        look.height = 28;
        look.padding = 10;
        return look;
    };
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_state->clearFilterTags(); });
    m_tagLayout->addWidget(m_clear);
    m_tagLayout->addStretch(1);
    m_tagStrip->setWidget(strip);
    tagRow->addWidget(m_tagStrip);
    tagRow->addStretch(1);
    root->addWidget(m_tagBar);

    m_divider = new QFrame(this);
    m_divider->setObjectName(QStringLiteral("filterTagDivider"));
    m_divider->setFixedHeight(1);
    m_divider->setStyleSheet(QStringLiteral("background: #E5E5E5;"));
    root->addWidget(m_divider);

    // Counter chips, wrapped into lines.
    m_chipBar = new QWidget(this);
    m_chipBar->setObjectName(QStringLiteral("counterChipBar"));
    m_chipLayout = new FlowLayout(m_chipBar, 8, 8);
    root->addWidget(m_chipBar);

    auto *toolRow = new QHBoxLayout;
    toolRow->setContentsMargins(0, 0, 0, 0);
    buildToolRow(toolRow);
    root->addLayout(toolRow);

    auto *gridLayout = new QVBoxLayout;
    gridLayout->setContentsMargins(0, 0, 0, 0);
    root->addLayout(gridLayout, 1);
    // No grid while no miner is listed.
    m_gridHost = new ListGridHost(m_state, this, gridLayout, {QStringLiteral("minersGrid"), true});

    connect(m_state, &MmMoniterPageState::changed, this, &MmMoniterPage::refresh);
    connect(&Localization::instance(), &Localization::languageChanged, this, [this] {
        refresh();
        if (grid())
            grid()->rebuild();
    });
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, [this] {
        refresh();
        if (grid())
            grid()->rebuild();
    });

    refresh();
    // Loads once the page sits in its frame, so the loading dialog covers the right window.
    QMetaObject::invokeMethod(m_state, &MmMoniterPageState::initState, Qt::QueuedConnection);
}

MmMoniterPage::~MmMoniterPage() = default;

TvItemsView<MinerListPageItemsPtr> *MmMoniterPage::grid() const
{
    return m_gridHost ? m_gridHost->grid() : nullptr;
}

void MmMoniterPage::buildToolRow(QHBoxLayout *row)
{
    const auto toolLook = [](const char *image, const char *hoverImage, const bool &hover) {
        return [image, hoverImage, &hover] {
            PillButton::Look look;
            look.fill = hover ? AppColor::main() : QColor(Qt::white);
            look.outline = AppColor::main();
            look.text = hover ? QColor(Qt::white) : AppColor::main();
            look.image = QString::fromLatin1(hover ? hoverImage : image);
            look.imageWidth = 16;
            look.gap = 10;
            look.leadingImage = true;
            look.radius = 4;
            look.fontPixelSize = 14;
            look.height = 32;
            look.padding = 14;
            return look;
        };
    };
    row->addStretch(1);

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
        MmMoniterBatch::openMenu(m_state->batchContext(), inWindow);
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

void MmMoniterPage::refresh()
{
    m_state->isChinese = !Localization::instance().isEnglish();
    refreshTags();
    refreshChips();

    m_batch->setText(lz(QStringLiteral("Batch_Operation")));
    m_batch->refreshLook();
    m_export->setText(lz(QStringLiteral("Export")));
    m_export->refreshLook();

    m_gridHost->refreshGrid();
}

void MmMoniterPage::refreshTags()
{
    const bool shown = !m_state->filterTags.isEmpty();
    m_tagBar->setVisible(shown);
    m_divider->setVisible(shown);

    const QColor main = AppColor::main();
    m_filteredTitle->setText(lz(QStringLiteral("Filtered_Results")));
    m_filteredTitle->setStyleSheet(QStringLiteral("color: #333333; font-size: 12px;"));
    m_filteredCount->setText(QString::number(m_state->totalCount()));
    m_filteredCount->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: bold;").arg(main.name()));
    m_filteredUnit->setText(Localization::instance().format(QStringLiteral("Total_items"), {QString()}) +
                            QStringLiteral(": "));
    m_filteredUnit->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(main.name()));
    m_clear->setText(lz(QStringLiteral("Clear")));
    m_clear->refreshLook();

    if (m_builtTags != m_state->filterTags) {
        // Tags are made anew only when the list changed, so the one under the pointer keeps its hover.
        // A tag may be handling its own click right now.
        for (PillButton *old : std::as_const(m_tags)) {
            m_tagLayout->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        m_tags.clear();
        for (const QString &tag : std::as_const(m_state->filterTags)) {
            auto *button = new PillButton(m_clear->parentWidget());
            button->setObjectName(QStringLiteral("filterTag_") + tag.section(QLatin1Char(','), -1));
            button->setProperty("tag", tag);
            button->lookFor = [this, tag] {
                const bool hover = m_state->hoverKey == tag;
                PillButton::Look look;
                look.fill = hover ? AppColor::main() : AppColor::mainBackgrd();
                look.text = hover ? QColor(Qt::white) : AppColor::main();
                look.image = hover ? QStringLiteral("images/icon_kj_cancel_sel.png")
                                   : QStringLiteral("images/icon_kj_cancel.png");
                look.imageWidth = 14;
                look.gap = 8;
                return look;
            };
            button->onHover = [this, tag](bool inside) {
                m_state->hoverKey = inside ? tag : QString();
                for (PillButton *t : std::as_const(m_tags))
                    t->update();
            };
            connect(button, &QAbstractButton::clicked, this, [this, button, tag] {
                if (button->lastPressOnImage())
                    m_state->removeFilterTag(tag);
                else
                    refresh();
            });
            m_tagLayout->insertWidget(int(m_tags.size()), button);
            m_tags.append(button);
        }
        m_builtTags = m_state->filterTags;
    }
    for (PillButton *button : std::as_const(m_tags)) {
        button->setText(m_state->tagText(button->property("tag").toString()));
        button->refreshLook();
    }
    fitTagStrip();
}

void MmMoniterPage::refreshChips()
{
    m_chipBar->setVisible(!m_state->chipList.isEmpty());
    QList<const void *> current;
    for (const MinerChip &chip : std::as_const(m_state->chipList))
        current.append(chip.get());
    if (current != m_builtChips) {
        // A chip may be handling its own click right now.
        for (PillButton *old : std::as_const(m_chips)) {
            m_chipLayout->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        m_chips.clear();
        for (const MinerChip &chip : std::as_const(m_state->chipList)) {
            auto *button = new PillButton(m_chipBar);
            button->setObjectName(QStringLiteral("chip_") + chip->key);
            const std::weak_ptr<MinerAnggregationWorkmodeScan> weak = chip;
            button->lookFor = [this, weak] {
                PillButton::Look look;
                const MinerChip c = weak.lock();
                const QString key = c ? c->key : QString();
                if (c && key == m_state->filter.label) {
                    look.fill = AppColor::main();
                    look.text = Qt::white;
                } else if (c && key == m_state->hoverKey) {
                    look.fill = AppColor::mainBackgrd();
                    look.text = QColor(chipTextColor);
                } else {
                    look.fill = Qt::white;
                    look.outline = QColor(chipOutlineColor);
                    look.text = QColor(chipTextColor);
                }
                return look;
            };
            button->onHover = [this, weak](bool inside) {
                const MinerChip c = weak.lock();
                if (!c || c->key == m_state->filter.label)
                    return;
                m_state->hoverKey = inside ? c->key : QString();
                for (PillButton *b : std::as_const(m_chips))
                    b->update();
            };
            connect(button, &QAbstractButton::clicked, this, [this, weak] {
                if (const MinerChip c = weak.lock())
                    m_state->onChipClicked(c);
            });
            m_chipLayout->addWidget(button);
            m_chips.append(button);
        }
        m_builtChips = current;
    }
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setText(m_state->chipText(*m_state->chipList.at(i)));
        m_chips.at(i)->refreshLook();
    }
    m_chipLayout->invalidate();
}

void MmMoniterPage::fitTagStrip()
{
    const int window = this->window() ? this->window()->width() : width();
    m_tagStrip->setFixedWidth(qMax(0, window - (m_state->isChinese ? 300 : 400)));
}

void MmMoniterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTagStrip();
}
