/*
 * Builds the operations daily report page: a vertically scrolling page that holds a report card
 * and an event card, each a white rounded card with segmented tab controls and a frozen table.
 * ReportPageState holds the rows, the selected tab and the failures. Its rowsChanged signal leads
 * to relayoutTables and its changed signal to rebuild, which shows or hides the parts for the tab,
 * moves each table between its card's layout and its own scroll area, stretches the event columns
 * to the page width and fixes both cards' sizes from their row heights. Scrolling near the end of
 * the history or the event log asks the state or the event records for more rows, and
 * pull-to-refresh reloads them. The window's state changes are watched through an event filter
 * that reapplies the state's window rule.
 */
#include "pages/report/operation_maintenance_daily_report_page.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "frozen_table/frozen_table_view.h"
#include "frozen_table/text_measurer.h"
#include "list_page/list_page_support.h"
#include "list_page/load_failure_notice.h"
#include "pages/report/event_editors.h"
#include "pages/report/event_records.h"
#include "pages/report/event_table.h"
#include "pages/report/report_page_state.h"
#include "pages/report/report_table_style.h"
#include "shell/window_shell.h"
#include "ui/app_images.h"
#include "widgets/app_srollbar.h"
#include "widgets/pill_button.h"
#include "widgets/pull_to_refresh.h"
#include "widgets/rounded_card.h"
#include "widgets/segmented_control.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace ReportColumns;

namespace {

constexpr int headerBarHeight = 55;

// The room a failure notice takes in its card, none while it is hidden.
int noticeRoom(const QWidget *notice)
{
    // The notice's height counts only while it is shown, so both card heights grow by exactly the
    // notice.
    return notice->isHidden() ? 0 : notice->sizeHint().height();
}
constexpr int tableGap = 10;
constexpr int cardMargin = 16;
constexpr QRgb reportBackground = 0xFFF3F4F6;

// A white card with rounded corners, named for tests.
RoundedCard *whiteCard(const QString &name)
{
    auto *card = new RoundedCard;
    card->setObjectName(name);
    return card;
}

QList<SegmentedControl::Segment> tabSegments()
{
    // Each key is the tab's index as text; switchTab turns it back with toInt, and rebuild selects
    // it with QString::number.
    return {{QStringLiteral("0"), lz(QStringLiteral("Operations_Daily_Reports"))},
            {QStringLiteral("1"), lz(QStringLiteral("Daily_Report_Record"))},
            {QStringLiteral("2"), lz(QStringLiteral("Event_Log"))}};
}

QWidget *headerBar(QWidget *parent)
{
    // The bar's QHBoxLayout is fetched again through layout() and a static_cast by its callers, so
    // the bar must keep this layout type.
    auto *bar = new QWidget(parent);
    bar->setFixedHeight(headerBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    return bar;
}

} // namespace

OperationMaintenanceDailyReportPage::OperationMaintenanceDailyReportPage(QWidget *parent)
    : QWidget(parent), m_state(new ReportPageState(this)),
      m_metrics(std::make_unique<FrozenTableMetrics>(TextMeasurer::platform())),
      m_eventMetrics(std::make_unique<EventTableMetrics>(TextMeasurer::platform()))
{
    setObjectName(QStringLiteral("OperationMaintenanceDailyReportPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(reportBackground));
    setPalette(palette);
    // Both styles keep a pointer to selectedTab and read it at paint time, so a tab switch needs
    // no call to them.
    m_reportStyle = std::make_unique<ReportTableStyle>(&m_state->selectedTab);
    m_eventStyle = std::make_unique<EventTableStyle>(&m_state->selectedTab, &m_state->events, m_state->eventRecords());

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("reportPageContent"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    // The scroll area is handed to m_pageBar, which is the root layout's only widget; the whole
    // page scrolls inside it.
    m_pageScroll = new QScrollArea;
    m_pageScroll->setObjectName(QStringLiteral("reportPageScroll"));
    m_pageScroll->setFrameShape(QFrame::NoFrame);
    m_pageScroll->setWidgetResizable(true);
    m_pageScroll->setWidget(m_content);
    m_pageScroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_pageBar = new AppSrollbar(m_pageScroll);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_pageBar);

    // Both cards must be built before the connections below, since m_historyScroll and the event
    // records' signals are used there.
    buildReportCard();
    m_tabGap = new QWidget;
    m_tabGap->setFixedHeight(cardMargin);
    buildEventCard();
    m_contentLayout->addWidget(m_reportCard, 0, Qt::AlignLeft);
    m_contentLayout->addWidget(m_tabGap);
    m_contentLayout->addWidget(m_eventCard, 0, Qt::AlignLeft);
    m_contentLayout->addStretch(1);

    // Changed rows need new widths and heights, and relayoutTables ends with a rebuild; other
    // state changes need only the rebuild.
    connect(m_state, &ReportPageState::rowsChanged, this, &OperationMaintenanceDailyReportPage::relayoutTables);
    connect(m_state, &ReportPageState::changed, this, &OperationMaintenanceDailyReportPage::rebuild);
    connect(&Localization::instance(), &Localization::languageChanged, this, [this] {
        // Row keys are labels: the tables start again from their blank rows.
        m_state->initEditableColumns();
        // Both tables' columns and blank rows are built again before the texts are retranslated
        // and the page rebuilt.
        m_state->initTableData();
        m_state->initEditableColumns1();
        m_state->initTableData1();
        scrollTablesHome();
        retranslate();
    });
    // The page's own scroll bar and the history's both feed onHistoryScrolled, since either one
    // can reach the end first.
    connect(m_pageScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OperationMaintenanceDailyReportPage::onHistoryScrolled);
    connect(m_historyScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OperationMaintenanceDailyReportPage::onHistoryScrolled);
    // The log's loading flag decides the ring's visibility and the card's height, so each change
    // of it rebuilds.
    connect(m_state->eventRecords(), &EventRecords::logLoadingChanged, this,
            &OperationMaintenanceDailyReportPage::rebuild);

    // The state opens before the first retranslate, and its rebuild reads the state's rows and
    // tab.
    m_state->open();
    retranslate();
    relayoutTables();
}

OperationMaintenanceDailyReportPage::~OperationMaintenanceDailyReportPage()
{
    // The window can outlive the page, so its filter must not point at a deleted object.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    // The tables read the state and the styles while they go.
    delete m_pageBar;
    m_pageBar = nullptr;
}

void OperationMaintenanceDailyReportPage::buildReportCard()
{
    m_reportCard = whiteCard(QStringLiteral("reportCard"));
    m_reportCardLayout = new QVBoxLayout(m_reportCard);
    m_reportCardLayout->setContentsMargins(0, 0, 0, 0);
    m_reportCardLayout->setSpacing(0);

    QWidget *bar = headerBar(m_reportCard);
    // headerBar made this layout, so the cast holds.
    auto *row = static_cast<QHBoxLayout *>(bar->layout());
    m_reportTabs = new SegmentedControl(bar);
    m_reportTabs->setObjectName(QStringLiteral("reportTabs"));
    m_reportTabs->setSegments(tabSegments());
    connect(m_reportTabs, &SegmentedControl::selectionChanged, this, [this](const QString &key) { switchTab(key); });
    row->addWidget(m_reportTabs);
    row->addSpacing(8);
    m_calendarIcon = new QLabel(bar);
    m_calendarIcon->setObjectName(QStringLiteral("reportCalendarIcon"));
    m_calendarIcon->setFixedSize(15, 15);
    row->addWidget(m_calendarIcon);
    row->addSpacing(5);
    m_dateLabel = new QLabel(bar);
    m_dateLabel->setObjectName(QStringLiteral("reportDate"));
    m_dateLabel->setTextFormat(Qt::PlainText);
    m_dateLabel->setStyleSheet(QStringLiteral("color: #333333; font-size: 14px;"));
    row->addWidget(m_dateLabel);
    row->addStretch(1);
    m_reportCardLayout->addWidget(bar);
    // The table goes in at index 2, after the bar and this spacing; placeReportTable puts it back
    // there.
    m_reportCardLayout->addSpacing(tableGap);

    m_reportTable = new FrozenTableView(&m_state->report, m_metrics.get(), m_reportStyle.get());
    m_reportTable->setObjectName(QStringLiteral("reportTable"));
    // The report table asks the state for each row's id.
    m_reportTable->setRowId([this](int r) { return m_state->rowId(r); });
    connect(m_reportTable, &FrozenTableView::editLeft, m_state, &ReportPageState::handleEditComplete);
    connect(m_reportTable, &FrozenTableView::copied, this, [this] { ListPageSupport::showToastCellText(this); });

    m_historyScroll = new QScrollArea;
    m_historyScroll->setObjectName(QStringLiteral("historyScroll"));
    m_historyScroll->setFrameShape(QFrame::NoFrame);
    m_historyScroll->setWidgetResizable(true);
    auto *historyBar = new AppSrollbar(m_historyScroll);
    // Pulling the history reloads it through the state; done is passed on so the indicator stops
    // when the load ends.
    m_historyRefresh = new PullToRefresh(historyBar, m_historyScroll,
                                         [this](std::function<void()> done) { m_state->refreshData(std::move(done)); });
    m_historyRefresh->setObjectName(QStringLiteral("historyRefresh"));
    m_historyRefresh->setStrokeWidth(2.5);
    m_reportCardLayout->addWidget(m_reportTable);
    m_reportCardLayout->addWidget(m_historyRefresh, 1);
    m_reportNotice = new LoadFailureNotice(m_reportCard);
    m_reportCardLayout->addWidget(m_reportNotice);
    // This trailing stretch is the last layout item whose stretch placeReportTable sets per tab.
    m_reportCardLayout->addStretch(1);
}

void OperationMaintenanceDailyReportPage::buildEventCard()
{
    m_eventCard = whiteCard(QStringLiteral("eventCard"));
    auto *layout = new QVBoxLayout(m_eventCard);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_eventTitle = headerBar(m_eventCard);
    auto *titleRow = static_cast<QHBoxLayout *>(m_eventTitle->layout());
    auto *mark = new QWidget(m_eventTitle);
    mark->setObjectName(QStringLiteral("eventTitleMark"));
    mark->setFixedSize(4, 14);
    mark->setAutoFillBackground(true);
    titleRow->addWidget(mark);
    titleRow->addSpacing(5);
    m_eventTitleText = new QLabel(m_eventTitle);
    m_eventTitleText->setObjectName(QStringLiteral("eventTitle"));
    titleRow->addWidget(m_eventTitleText);
    titleRow->addStretch(1);
    layout->addWidget(m_eventTitle);

    m_eventTabsBar = headerBar(m_eventCard);
    m_eventTabs = new SegmentedControl(m_eventTabsBar);
    m_eventTabs->setObjectName(QStringLiteral("eventTabs"));
    m_eventTabs->setSegments(tabSegments());
    connect(m_eventTabs, &SegmentedControl::selectionChanged, this, [this](const QString &key) { switchTab(key); });
    static_cast<QHBoxLayout *>(m_eventTabsBar->layout())->addWidget(m_eventTabs);
    static_cast<QHBoxLayout *>(m_eventTabsBar->layout())->addStretch(1);
    layout->addWidget(m_eventTabsBar);

    m_eventTable = new FrozenTableView(&m_state->events, m_eventMetrics.get(), m_eventStyle.get());
    // Leaving the table ends an edit, which lets the edit's value be sent.
    m_eventTable->setEndEditOnFocusLoss(true);
    m_eventTable->setObjectName(QStringLiteral("eventTable"));
    m_eventTable->setRowId([this](int r) {
        if (m_state->selectedTab != Today)
            return QStringLiteral("event-log-row"); // names no event; nothing is sent off tab 0
        // Today's rows carry their event id under "id"; a row without one gets "0".
        const QString *id = m_state->events.rows.value(r).find(QStringLiteral("id"));
        return id ? *id : QStringLiteral("0");
    });
    connect(m_eventTable, &FrozenTableView::copied, this, [this] { ListPageSupport::showToastCellText(this); });
    // The editors work on this table and the state; the page is their parent, so they are deleted
    // with it.
    m_eventEditors = new EventEditors(m_eventTable, m_state, this);
    layout->addWidget(m_eventTable);
    m_eventCardLayout = layout;

    // The event log scrolls under pull-to-refresh, with a ring under the rows while a further
    // page loads.
    m_eventLogContent = new QWidget;
    m_eventLogContent->setObjectName(QStringLiteral("eventLogContent"));
    auto *logLayout = new QVBoxLayout(m_eventLogContent);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->setSpacing(0);
    // The ring stays hidden until rebuild finds a further log page loading.
    m_eventLogRing = new RefreshRing(m_eventLogContent);
    m_eventLogRing->setObjectName(QStringLiteral("eventLogRing"));
    logLayout->addWidget(m_eventLogRing, 0, Qt::AlignHCenter);
    logLayout->addStretch(1);
    m_eventLogRing->hide();
    m_eventLogScroll = new QScrollArea;
    m_eventLogScroll->setObjectName(QStringLiteral("eventLogScroll"));
    m_eventLogScroll->setFrameShape(QFrame::NoFrame);
    m_eventLogScroll->setWidgetResizable(true);
    m_eventLogScroll->setWidget(m_eventLogContent);
    auto *logBar = new AppSrollbar(m_eventLogScroll);
    // Pulling the log reloads its first page through the records; done ends the pull when the load
    // finishes.
    m_eventLogRefresh = new PullToRefresh(logBar, m_eventLogScroll, [this](std::function<void()> done) {
        m_state->eventRecords()->reloadLog(std::move(done));
    });
    m_eventLogRefresh->setObjectName(QStringLiteral("eventLogRefresh"));
    m_eventLogRefresh->setStrokeWidth(2.5);
    // Hidden until the event log tab; placeEventTable shows it.
    m_eventLogRefresh->hide();
    layout->addWidget(m_eventLogRefresh, 1);
    m_eventNotice = new LoadFailureNotice(m_eventCard);
    layout->addWidget(m_eventNotice);
    // Scrolling inside the log view also drives loading more pages.
    connect(m_eventLogScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OperationMaintenanceDailyReportPage::onHistoryScrolled);

    // The button's row goes with it, margins and all.
    auto *addBar = new QWidget(m_eventCard);
    auto *addRow = new QHBoxLayout(addBar);
    addRow->setContentsMargins(cardMargin, 12, 0, 12);
    m_addEvent = new PillButton(addBar);
    m_addEvent->setObjectName(QStringLiteral("addEvent"));
    m_addEvent->setCursor(Qt::PointingHandCursor);
    // The look is a function so that refreshLook, which rebuild calls, picks up the current main
    // colour.
    m_addEvent->lookFor = [] {
        PillButton::Look look;
        look.fill = Qt::transparent;
        look.text = AppColor::main();
        look.image = QStringLiteral("images/icon_pool_dialog_add.png");
        look.imageWidth = 16;
        look.gap = 6;
        look.leadingImage = true;
        look.fontPixelSize = 14;
        look.height = 28;
        look.padding = 0;
        return look;
    };
    // Adding an event goes straight to the records, without passing through the page.
    connect(m_addEvent, &PillButton::clicked, m_state->eventRecords(), &EventRecords::addEvent);
    addRow->addWidget(m_addEvent);
    addRow->addStretch(1);
    layout->addWidget(addBar);
    layout->addStretch(1);
}

int OperationMaintenanceDailyReportPage::pageWidth() const
{
    const QWidget *window = WindowShell::window();
    // Without a shell window the page's own width is used. Example: window 1400 gives 1243; a
    // viewport of 1200 narrows it to 1200, while a viewport of 0 leaves 1243.
    const int byWindow = window ? window->width() - 157 : width();
    // Never wider than the room the frame gives the page.
    const int room = m_pageScroll->viewport()->width();
    return std::max(0, room > 0 ? std::min(byWindow, room) : byWindow);
}

int OperationMaintenanceDailyReportPage::reportCardHeight() const
{
    const QList<qreal> &heights = m_reportTable->tableLayout().rowHeights;
    // A 58 px base, plus each row's height; with one to 10000 rows, 20 px per gap and 85 on
    // today's tab or 109 on the others. Example: three rows of 40 on today's tab give 58 + 120 +
    // 40 + 85 = 303. With no rows only the 58 px remains.
    qreal height = 58;
    for (qreal h : heights)
        height += h;
    const qsizetype n = heights.size();
    if (n >= 1 && n <= 10000)
        height += (n - 1) * 20 + (m_state->selectedTab == Today ? 85 : 109);
    return int(std::ceil(height)) + noticeRoom(m_reportNotice);
}

int OperationMaintenanceDailyReportPage::eventCardHeight() const
{
    if (m_state->selectedTab == EventLog) {
        // The tabs, the rows, the ring while a further page loads, a margin.
        const int ring = m_eventLogRing->isVisibleTo(m_eventLogContent) ? RefreshRing::diameter + 32 : 0;
        return headerBarHeight + m_eventTable->totalHeight() + ring + cardMargin + noticeRoom(m_eventNotice);
    }
    qreal height = 58;
    // Each event row adds its height plus 20 px.
    for (qreal h : m_eventTable->tableLayout().rowHeights)
        height += h + 20;
    // What is added follows the number of report rows.
    const qsizetype n = m_reportTable->tableLayout().rowHeights.size();
    // Examples: no report rows add 85, one adds 117, four add 160, and fifteen are capped at ten
    // and add 280.
    if (n == 0)
        height += 85;
    else if (n == 1)
        height += 117;
    else
        height += (std::min<qsizetype>(n, 10) - 1) * 20 + 100;
    return int(std::ceil(height)) + noticeRoom(m_eventNotice);
}

void OperationMaintenanceDailyReportPage::relayoutTables()
{
    // Width corrections apply only on today's tab; other tabs lay out with none.
    m_state->report.widthCorrection = m_state->selectedTab == Today ? m_state->reportWidthCorrection : 0;
    m_reportTable->relayout();
    m_state->events.widthCorrection = m_state->selectedTab == Today ? m_state->eventWidthCorrection : 0;
    m_eventMetrics->setPageWidth(pageWidth());
    // The event table is laid out at width 0 first; rebuild widens it to the room left by the
    // frozen column when its block is narrower.
    m_eventTable->relayout(0);
    rebuild();
}

void OperationMaintenanceDailyReportPage::rebuild()
{
    const int tab = m_state->selectedTab;
    const int w = pageWidth();
    m_reportTabs->setSelectedKey(QString::number(tab));
    m_eventTabs->setSelectedKey(QString::number(tab));
    const QDate today = QDate::currentDate();
    // The date shows year, month and day with no zero padding.
    m_dateLabel->setText(QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()));
    m_calendarIcon->setPixmap(AppImages::tinted(QStringLiteral("images/icon_rl.png"), QSize(15, 15), AppColor::main()));
    m_calendarIcon->setVisible(tab == Today);
    m_dateLabel->setVisible(tab == Today);

    // The report card shows except on the event log, the event card except on the history, and the
    // 16 px gap only on the history.
    m_reportCard->setVisible(tab != EventLog);
    m_tabGap->setVisible(tab == History);
    m_eventCard->setVisible(tab != History);
    placeReportTable();
    placeEventTable();
    // A failed load keeps the rows held (the blank ones at first) and says so under them.
    m_reportNotice->setFailure(m_state->reportFailure);
    m_eventNotice->setFailure(m_state->eventFailure);
    // The ring shows only while a page after the first is loading, which puts it under rows
    // already shown.
    m_eventLogRing->setVisible(tab == EventLog && m_state->eventRecords()->logLoading() &&
                               m_state->eventRecords()->logPage() > 1);
    // The ring spins only while it is visible, so a hidden ring does not keep animating.
    m_eventLogRing->setSpinning(m_eventLogRing->isVisibleTo(m_eventLogContent));

    // Corrections apply at the next rebuild; the event block never gets narrower than the room.
    const qreal reportCorrection = tab == Today ? m_state->reportWidthCorrection : 0;
    const qreal eventCorrection = tab == Today ? m_state->eventWidthCorrection : 0;
    // The report table is laid out again only when its correction really changed.
    if (m_state->report.widthCorrection != reportCorrection) {
        m_state->report.widthCorrection = reportCorrection;
        m_reportTable->relayout();
    }
    // The event columns stretch to the page: a new width measures them again.
    const bool widthChanged = m_eventMetrics->pageWidth() != w;
    m_eventMetrics->setPageWidth(w);
    if (widthChanged) {
        m_state->events.widthCorrection = eventCorrection;
        m_eventTable->relayout();
    }
    // Example: page 1200 and a 200 px frozen column give room 1000; an event block of 980 is laid
    // out again at 1000. A block within half a pixel of the room is left as it is.
    const qreal eventRoom = std::max<qreal>(w - m_eventTable->tableLayout().frozenWidth, 0);
    if (m_state->events.widthCorrection != eventCorrection ||
        m_eventTable->tableLayout().blockWidth < eventRoom - 0.5) {
        m_state->events.widthCorrection = eventCorrection;
        m_eventTable->relayout(eventRoom);
    }

    // Sizes are fixed last, since both heights read row heights from the layouts just computed.
    m_reportCard->setFixedSize(w, reportCardHeight());
    m_eventCard->setFixedSize(w, eventCardHeight());
    m_eventCard->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    // The event card stands 16 below the report on today's tab and 16 above the page's end.
    m_contentLayout->setSpacing(0);
    m_eventTitle->setVisible(tab == Today);
    m_eventTabsBar->setVisible(tab == EventLog);
    m_addEvent->parentWidget()->setVisible(tab == Today);
    m_tabGap->setFixedHeight(cardMargin);
    // Only on today's tab are the cards spaced 16 px apart; elsewhere they touch, and only the gap
    // widget separates them on the history.
    if (tab == Today)
        m_contentLayout->setSpacing(cardMargin);

    // The mark is found by the object name given in buildEventCard, so renaming it there makes
    // findChild return null.
    QPalette markPalette = m_eventTitle->findChild<QWidget *>(QStringLiteral("eventTitleMark"))->palette();
    markPalette.setColor(QPalette::Window, AppColor::main());
    m_eventTitle->findChild<QWidget *>(QStringLiteral("eventTitleMark"))->setPalette(markPalette);
    m_eventTitleText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(AppColor::main().name()));
    m_addEvent->refreshLook();
    // Both tables repaint so the styles' tab, colours and faces show at once.
    m_reportTable->refresh();
    m_eventTable->refresh();
}

void OperationMaintenanceDailyReportPage::switchTab(const QString &key)
{
    m_state->switchTab(key.toInt());
    // A new tab starts at the top and at each table's first column.
    scrollTablesHome();
}

void OperationMaintenanceDailyReportPage::scrollTablesHome()
{
    // New columns start from their first one.
    m_reportTable->horizontalBar()->setValue(0);
    m_eventTable->horizontalBar()->setValue(0);
    m_pageScroll->verticalScrollBar()->setValue(0);
}

void OperationMaintenanceDailyReportPage::placeReportTable()
{
    const bool history = m_state->selectedTab == History;
    // setWidget reparents the table into the history's scroll area; the else branch takes it back
    // with takeWidget and puts it at index 2, after the bar and the spacing.
    if (history && m_historyScroll->widget() != m_reportTable) {
        m_reportCardLayout->removeWidget(m_reportTable);
        m_historyScroll->setWidget(m_reportTable);
        m_reportTable->show();
    } else if (!history && m_historyScroll->widget() == m_reportTable) {
        QWidget *table = m_historyScroll->takeWidget();
        m_reportCardLayout->insertWidget(2, table);
        table->show();
    }
    m_historyRefresh->setVisible(history);
    // The history takes all the room the card's height leaves it, so every row of a short history
    // shows; below today's report the room stays empty.
    m_reportCardLayout->setStretch(m_reportCardLayout->count() - 1, history ? 0 : 1);
}

void OperationMaintenanceDailyReportPage::placeEventTable()
{
    const bool log = m_state->selectedTab == EventLog;
    auto *logLayout = static_cast<QVBoxLayout *>(m_eventLogContent->layout());
    // In the event card the table sits at index 2, after the title bar and the tabs bar, and it
    // goes back there when it leaves the log.
    if (log && m_eventTable->parentWidget() != m_eventLogContent) {
        m_eventCardLayout->removeWidget(m_eventTable);
        logLayout->insertWidget(0, m_eventTable);
        m_eventTable->show();
    } else if (!log && m_eventTable->parentWidget() == m_eventLogContent) {
        logLayout->removeWidget(m_eventTable);
        m_eventCardLayout->insertWidget(2, m_eventTable);
        m_eventTable->show();
    }
    m_eventLogRefresh->setVisible(log);
    // The log's view takes all the room the card's height leaves it, so the card holds every row
    // and nothing scrolls past the last; below today's events the room stays empty.
    m_eventCardLayout->setStretch(m_eventCardLayout->count() - 1, log ? 0 : 1);
}

void OperationMaintenanceDailyReportPage::retranslate()
{
    QStringList texts;
    // The texts are taken from tabSegments, so the labels follow the current language.
    for (const SegmentedControl::Segment &segment : tabSegments())
        texts << segment.text;
    m_reportTabs->setTexts(texts);
    m_eventTabs->setTexts(texts);
    m_eventTitleText->setText(lz(QStringLiteral("Event_Logs")));
    m_addEvent->setText(lz(QStringLiteral("Add_Event")));
    rebuild();
}

void OperationMaintenanceDailyReportPage::onHistoryScrolled()
{
    if (m_state->selectedTab == EventLog) {
        // On the log, being within 100 px of either bar's end asks for the next page. A bar with
        // maximum 0 has nothing to scroll and is skipped, so content that already fits asks for
        // nothing.
        for (QScrollBar *bar : {m_pageScroll->verticalScrollBar(), m_eventLogScroll->verticalScrollBar()}) {
            if (bar->maximum() > 0 && bar->value() >= bar->maximum() - 100) {
                m_state->eventRecords()->loadMoreLog();
                return;
            }
        }
        return;
    }
    if (m_state->selectedTab != History)
        return;
    // On the history the margin is 200 px, and reaching it calls the state's scrollNearEnd; the
    // other tabs ignore scrolling.
    for (QScrollBar *bar : {m_pageScroll->verticalScrollBar(), m_historyScroll->verticalScrollBar()}) {
        if (bar->maximum() > 0 && bar->value() >= bar->maximum() - 200) {
            m_state->scrollNearEnd();
            return;
        }
    }
}

void OperationMaintenanceDailyReportPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes the window lookup, the filter and the window rule happen on the first show
    // only.
    if (m_shown)
        return;
    m_shown = true;
    // The first show reloads the selected tab once; later only a change between maximised and
    // restored does (the tables' widths follow the window).
    QWidget *window = WindowShell::window();
    if (window) {
        m_watchedWindow = window;
        window->installEventFilter(this);
    }
    // The rule is told whether the window is maximised; with no window it is told false.
    m_state->applyWindowRule(window && window->isMaximized());
    rebuild();
}

void OperationMaintenanceDailyReportPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A plain resize keeps the rows; only the cards follow the new width.
    rebuild();
}

bool OperationMaintenanceDailyReportPage::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched and is still passed on to QWidget::eventFilter.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        m_state->applyWindowRule(m_watchedWindow->isMaximized());
    return QWidget::eventFilter(watched, event);
}
