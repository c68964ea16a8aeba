#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class AppSrollbar;
class EventEditors;
class EventTableMetrics;
class FrozenTableMetrics;
class LoadFailureNotice;
class PillButton;
class RefreshRing;
class FrozenTableView;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ReportPageState;
class ReportTableStyle;
class FrozenTableCellStyle;
class SegmentedControl;

// The operations daily-report page: today's report (editable) above today's events, the report
// history, and the event log, in three tabs. Both tables keep their first column while the others
// scroll sideways.
class OperationMaintenanceDailyReportPage : public QWidget
{
    Q_OBJECT

public:
    explicit OperationMaintenanceDailyReportPage(QWidget *parent = nullptr);
    ~OperationMaintenanceDailyReportPage() override;

    ReportPageState *state() const { return m_state; }
    FrozenTableView *reportTable() const { return m_reportTable; }
    FrozenTableView *eventTable() const { return m_eventTable; }
    QWidget *reportCard() const { return m_reportCard; }
    QWidget *eventCard() const { return m_eventCard; }
    QScrollArea *pageScroll() const { return m_pageScroll; }
    PullToRefresh *historyRefresh() const { return m_historyRefresh; }
    PullToRefresh *eventLogRefresh() const { return m_eventLogRefresh; }
    RefreshRing *eventLogRing() const { return m_eventLogRing; }
    PillButton *addEventButton() const { return m_addEvent; }
    EventEditors *eventEditors() const { return m_eventEditors; }

    // The page's width W: the window's width less the menu and margins.
    int pageWidth() const;
    // The card heights for the present rows and tab.
    int reportCardHeight() const;
    int eventCardHeight() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildReportCard();
    void buildEventCard();
    // Measures both tables again (rows changed), then shows.
    void relayoutTables();
    // Brings the view in line with the state ("rebuild"): tab, texts, date, card sizes.
    void rebuild();
    void placeReportTable();
    void placeEventTable();
    // Measures the event table again when the page's width changed its stretch.
    void followPageWidth();
    void switchTab(const QString &key);
    void scrollTablesHome();
    void retranslate();
    void onHistoryScrolled();

    ReportPageState *m_state;
    std::unique_ptr<FrozenTableMetrics> m_metrics;
    std::unique_ptr<EventTableMetrics> m_eventMetrics;
    std::unique_ptr<ReportTableStyle> m_reportStyle;
    std::unique_ptr<FrozenTableCellStyle> m_eventStyle;

    QScrollArea *m_pageScroll = nullptr;
    AppSrollbar *m_pageBar = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;

    QWidget *m_reportCard = nullptr;
    QVBoxLayout *m_reportCardLayout = nullptr;
    SegmentedControl *m_reportTabs = nullptr;
    QLabel *m_calendarIcon = nullptr;
    QLabel *m_dateLabel = nullptr;
    FrozenTableView *m_reportTable = nullptr;
    QScrollArea *m_historyScroll = nullptr;
    PullToRefresh *m_historyRefresh = nullptr;
    LoadFailureNotice *m_reportNotice = nullptr;
    QWidget *m_tabGap = nullptr;

    QWidget *m_eventCard = nullptr;
    QWidget *m_eventTitle = nullptr;
    QLabel *m_eventTitleText = nullptr;
    QWidget *m_eventTabsBar = nullptr;
    SegmentedControl *m_eventTabs = nullptr;
    FrozenTableView *m_eventTable = nullptr;
    QVBoxLayout *m_eventCardLayout = nullptr;
    QScrollArea *m_eventLogScroll = nullptr;
    QWidget *m_eventLogContent = nullptr;
    PullToRefresh *m_eventLogRefresh = nullptr;
    RefreshRing *m_eventLogRing = nullptr;
    LoadFailureNotice *m_eventNotice = nullptr;
    PillButton *m_addEvent = nullptr;
    EventEditors *m_eventEditors = nullptr;

    QPointer<QWidget> m_watchedWindow;
    bool m_shown = false;
};
