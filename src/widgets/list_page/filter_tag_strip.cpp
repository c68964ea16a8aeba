/*
 * Builds and updates a list page's filter-tag bar: a filtered-results caption, a horizontally
 * scrolling row of tag pills and a Clear pill, all driven by ListPageState. The constructor lays
 * out the fixed parts once. refresh() reads the state's tags, hover key and total count. It
 * rebuilds the tag pills only when the tag list changed, then renews every text and look.
 * fitToWindow() ties the strip's width to the window's. Clicks go back to the state through
 * clearFilterTags and removeFilterTag.
 */
#include "list_page/filter_tag_strip.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/list_page_state.h"
#include "ui/retire_widget.h"
#include "widgets/pill_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace {

// Plain text, so whatever is set is never read as markup.
QLabel *plainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

FilterTagStrip::FilterTagStrip(ListPageState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("filterTagBar"));
    auto *tagRow = new QHBoxLayout(this);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(0);
    m_filteredTitle = plainLabel(QStringLiteral("filteredResultsTitle"), this);
    m_filteredCount = plainLabel(QStringLiteral("filteredResultsCount"), this);
    m_filteredUnit = plainLabel(QStringLiteral("filteredResultsUnit"), this);
    tagRow->addWidget(m_filteredTitle);
    tagRow->addWidget(m_filteredCount);
    tagRow->addWidget(m_filteredUnit);
    m_tagStrip = new QScrollArea(this);
    m_tagStrip->setObjectName(QStringLiteral("filterTagStrip"));
    m_tagStrip->setFrameShape(QFrame::NoFrame);
    m_tagStrip->setFixedHeight(40);
    m_tagStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tagStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The inner widget is sized with the scroll area, so the scroll bar appears only once the
    // row's minimum width passes the fixed width.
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
    // The stretch keeps the pills packed to the left of the row.
    m_tagLayout->addStretch(1);
    m_tagStrip->setWidget(strip);
    tagRow->addWidget(m_tagStrip);
    tagRow->addStretch(1);
}

void FilterTagStrip::refresh()
{
    setVisible(!m_state->filterTags.isEmpty());

    const QColor main = AppColor::main();
    // Style sheets are parsed and applied anew at every set: only when the colour changed.
    if (main != m_sheetColor) {
        m_sheetColor = main;
        m_filteredTitle->setStyleSheet(QStringLiteral("color: #333333; font-size: 12px;"));
        m_filteredCount->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px; font-weight: bold;").arg(main.name()));
        m_filteredUnit->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(main.name()));
    }
    m_filteredTitle->setText(lz(QStringLiteral("Filtered_Results")));
    m_filteredCount->setText(QString::number(m_state->totalCount()));
    m_filteredUnit->setText(Localization::instance().format(QStringLiteral("Total_items"), {QString()}) +
                            QStringLiteral(": "));
    m_clear->setText(lz(QStringLiteral("Clear")));
    m_clear->refreshLook();

    if (m_builtTags != m_state->filterTags) {
        // Tags are made anew only when the list changed, so the one under the pointer keeps its hover.
        // A tag may be handling its own click right now.
        for (PillButton *old : std::as_const(m_tags))
            retireWidget(old);
        m_tags.clear();
        for (const QString &tag : std::as_const(m_state->filterTags)) {
            // Tags join the scroll area's inner widget, the parent of Clear, so they scroll with
            // it.
            auto *button = new PillButton(m_clear->parentWidget());
            // The name uses the tag's text after its last comma, so "a,b" becomes "filterTag_b"; a
            // tag with no comma is used whole, and two tags with the same tail share a name.
            button->setObjectName(QStringLiteral("filterTag_") + tag.section(QLatin1Char(','), -1));
            // The full tag rides on the button; the text loop below reads it back from there.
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
                // Only a press on the cancel image removes the tag; a click elsewhere on the pill
                // just refreshes the strip.
                if (button->lastPressOnImage())
                    m_state->removeFilterTag(tag);
                else
                    refresh();
            });
            // Inserting at the current count keeps tags in state order, ahead of Clear and the
            // stretch.
            m_tagLayout->insertWidget(int(m_tags.size()), button);
            m_tags.append(button);
        }
        m_builtTags = m_state->filterTags;
    }
    for (PillButton *button : std::as_const(m_tags)) {
        // Texts come from the state on every refresh, so labels update even when the tag list is
        // unchanged.
        button->setText(m_state->tagText(button->property("tag").toString()));
        button->refreshLook();
    }
    fitToWindow();
}

void FilterTagStrip::fitToWindow()
{
    const int window = this->window() ? this->window()->width() : width();
    // Leaves 300 px beside the strip in Chinese and 400 otherwise: a 1200 px window gives 900 or
    // 800, and a window narrower than that margin gives 0.
    m_tagStrip->setFixedWidth(qMax(0, window - (m_state->isChinese ? 300 : 400)));
}
