/*
 * Builds the container page's widgets once and fills in their texts from the page state each time
 * the page refreshes. The constructor stacks four parts inside the list widget: a notice row, the
 * summary card from buildSummary, a toolbar with the batch-add button, and the grid that startList
 * adds. The hidden detail view sits beside the list in the page layout. refreshPage reads the
 * state's summary, its summary failure and its mode, and runs on mode changes and on every resize.
 * The state's showList flag decides which of the list and the detail view is visible.
 */
#include "pages/containers/mboxm_page.h"

#include "app/app_color.h"
#include "app/app_string.h"
#include "app/localization.h"
#include "list_page/load_failure_notice.h"
#include "pages/containers/box_detail_view.h"
#include "pages/containers/mboxm_page_state.h"
#include "ui/app_images.h"
#include "widgets/dialog_kit.h"
#include "widgets/pill_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb pageBackground = 0xFFF3F3F3;
constexpr QRgb noticeColor = 0xFF999999;
constexpr QRgb captionColor = 0xFF333333;

// One summary figure: captionKey is looked up with lz for the caption text, name and captionName
// become the object names of the value and caption labels, and color is the value's text colour.
struct Figure
{
    const char *captionKey;
    const char *name;
    const char *captionName;
    QRgb color;
};

// The order matches how refreshPage fills m_values: 0 online, 1 offline, 2 fault_alter, 3
// total_power. Only the fourth caption gets a unit appended.
constexpr Figure figures[4] = {
    {"Online_Box", "boxOnlineValue", "boxOnlineCaption", 0xFF1D93FF},
    {"Offline_Box", "boxOfflineValue", "boxOfflineCaption", 0xFFFD6A5E},
    {"Abnormal_Alarm", "boxAlarmValue", "boxAlarmCaption", 0xFFFD6A5E},
    {"Total_Power_Consumption", "boxPowerValue", "boxPowerCaption", 0xFF69B784},
};

} // namespace

MBoxMPage::MBoxMPage(QWidget *parent)
    : ListPageViewOf(QStringLiteral("MBoxMPage"), {QColor(pageBackground), {}, 0}, parent)
{
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("boxListView"));
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(3, 8, 3, 8);
    list->setSpacing(8);
    pageLayout()->addWidget(m_list, 1);

    auto *noticeRow = new QHBoxLayout;
    noticeRow->setContentsMargins(8, 0, 0, 0);
    noticeRow->setSpacing(6);
    auto *icon = new QLabel(m_list);
    icon->setPixmap(AppImages::pixmap(QStringLiteral("images/iocn_box_warn.png"), QSize(16, 16)));
    noticeRow->addWidget(icon);
    // Created with no text; refreshPage sets it, so the notice follows language switches.
    m_notice = DialogKit::textLabel({}, m_list, 14, noticeColor);
    m_notice->setObjectName(QStringLiteral("boxNotice"));
    noticeRow->addWidget(m_notice, 1);
    list->addLayout(noticeRow);

    list->addWidget(buildSummary());

    auto *bar = new QWidget(m_list);
    bar->setObjectName(QStringLiteral("boxToolBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#boxToolBar { background: white; }"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    barLayout->addStretch(1);
    m_batchAdd = new PillButton(bar);
    m_batchAdd->setObjectName(QStringLiteral("boxBatchAddButton"));
    m_batchAdd->lookFor = [] {
        return PillButton::toolLook(true, QStringLiteral("images/icon_ip_more_add_sel.png"), 8);
    };
    // The click is only handed to the state, which opens the batch-add dialog with the site's
    // areas.
    connect(m_batchAdd, &QAbstractButton::clicked, m_state, &MBoxMPageState::openBatchAdd);
    barLayout->addWidget(m_batchAdd);
    list->addWidget(bar);

    // The detail view of one container, shown in place of the list.
    m_detail = new BoxDetailView(this);
    // Starts hidden so the page opens in list mode, matching the state's showList default of true.
    m_detail->hide();
    pageLayout()->addWidget(m_detail, 1);
    // The state calls this from openBoxDetails after it has left list mode. The view receives the
    // current site id and the container id as text.
    m_state->onDetailsRequested = [this](qint64 id) { m_detail->showBox(m_state->getSiteid(), QString::number(id)); };
    // Back returns to the list as it was, without a reload.
    connect(m_detail, &BoxDetailView::backRequested, m_state, &MBoxMPageState::backToList);
    // A mode change only swaps which half is visible, and refreshPage does that swap.
    connect(m_state, &MBoxMPageState::modeChanged, this, &MBoxMPage::refresh);

    // No grid at all while no container is listed.
    startList(m_state, {QStringLiteral("boxGrid"), true}, list);
}

QWidget *MBoxMPage::buildSummary()
{
    m_summary = new QWidget(m_list);
    m_summary->setObjectName(QStringLiteral("boxSummary"));
    m_summary->setAttribute(Qt::WA_StyledBackground);
    m_summary->setStyleSheet(QStringLiteral("#boxSummary { background: white; }"));
    auto *card = new QHBoxLayout(m_summary);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    m_figures = new QWidget(m_summary);
    auto *row = new QHBoxLayout(m_figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each figure gets one stretched column. The stretches above and below keep the value and
    // caption centred vertically in the card.
    for (int i = 0; i < 4; ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        column->addStretch(1);
        m_values[i] = DialogKit::textLabel({}, m_figures, 30, figures[i].color, true);
        m_values[i]->setObjectName(QString::fromLatin1(figures[i].name));
        m_values[i]->setAlignment(Qt::AlignCenter);
        column->addWidget(m_values[i]);
        m_captions[i] = DialogKit::textLabel({}, m_figures, 14, captionColor);
        m_captions[i]->setObjectName(QString::fromLatin1(figures[i].captionName));
        m_captions[i]->setAlignment(Qt::AlignCenter);
        column->addWidget(m_captions[i]);
        column->addStretch(1);
        row->addLayout(column, 1);
    }
    card->addWidget(m_figures, 1);
    // Shares the card with m_figures; refreshPage shows one or the other.
    m_summaryFailure = new LoadFailureNotice(m_summary);
    card->addWidget(m_summaryFailure, 1);
    return m_summary;
}

void MBoxMPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The summary's height follows the window's height, so every resize recomputes it.
    refresh();
}

void MBoxMPage::refreshPage()
{
    const QWidget *win = window();
    // The height is a seventh of the window's height times 1.2, never below 60. A 700 px window
    // gives 120; a 300 px one gives 51, which is raised to 60.
    m_summary->setFixedHeight(std::max(60, int(win->height() / 7.0 * 1.2)));
    m_notice->setText(lz(QStringLiteral("Coolvane_Monitoring_for_Coolvane_RV1_Only")));

    const std::optional<BoxAnggregationEntity> &summary = m_state->boxAnggregation;
    for (int i = 0; i < 4; ++i)
        m_captions[i]->setText(lz(QString::fromLatin1(figures[i].captionKey)));
    if (summary) {
        m_values[0]->setText(QString::number(summary->online));
        m_values[1]->setText(QString::number(summary->offline));
        m_values[2]->setText(QString::number(summary->fault_alter));
        m_values[3]->setText(AppString::realText(summary->total_power));
        m_captions[3]->setText(m_captions[3]->text() +
                               AppString::bracketedUnit(summary->total_power_unit, QStringLiteral("(")));
    } else {
        // Without a summary the values are blanked rather than left showing old numbers.
        for (QLabel *value : m_values)
            value->clear();
    }
    // Figures kept from before a failed request still show; with none, the failure is said in the
    // card rather than four empty figures.
    const std::optional<LoadFailure> failure = summary ? std::nullopt : m_state->summaryFailure;
    // When a summary is present the failure is nullopt, so the notice is cleared and the figures
    // stay visible.
    m_summaryFailure->setFailure(failure);
    m_figures->setVisible(!failure);

    m_batchAdd->setText(lz(QStringLiteral("Batch_Add")));
    m_batchAdd->refreshLook();

    m_list->setVisible(m_state->showList);
    m_detail->setVisible(!m_state->showList);
}
