#pragma once

#include "frozen_table/frozen_table_data.h"
#include "list_page/load_failure.h"
#include "models/site_list_simple_entity.h"
#include "net/load_generation.h"
#include "net/response_info.h"
#include "pages/report/report_columns.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class EventRecords;
class QTimer;
class QWidget;

// Everything the operations daily-report page shows: the selected tab, today's report or the
// history in the report table, the event table's columns, the width corrections, the history's
// paging and the reloads.
//
// Each table applies only the reply of its newest load for the tab shown, so a late history reply
// never lands in today's table (nor the reverse) and no edit is ever saved under a history row.
class ReportPageState : public QObject
{
    Q_OBJECT

public:
    static constexpr int historyPageSize = 20;
    static constexpr int refreshIntervalMs = 300 * 1000;
    static inline const QString pageKey = QStringLiteral("operation_maintenance_daily_report");

    // host shows the toasts.
    explicit ReportPageState(QWidget *host);
    ~ReportPageState() override;

    int selectedTab = ReportColumns::Today;
    FrozenTableData report; // _tableData, _scrollableColumns, _editableColumns, marks, controllers
    FrozenTableData events; // _tableData1, _scrollableColumns1, _editableColumns1
    qreal reportWidthCorrection = 0;
    qreal eventWidthCorrection = 0;
    int currentPage = 1;
    int totalPages = 1;
    bool hasMore = true;
    bool maximizedReloaded = false;
    bool restoredReloaded = false;
    std::optional<SiteListSimpleEntity> site;
    // The last load of each table failed (today's report or a history page; today's events or a log
    // page): said under its rows until the next load of that table.
    std::optional<LoadFailure> reportFailure;
    std::optional<LoadFailure> eventFailure;

    // The opening steps before the first rebuild: page key stored, today's report asked for, the
    // timer started, the blank tables set up, the events subscribed.
    void open();
    QTimer *refreshTimer() const { return m_refreshTimer; }
    // Today's events, the event log and the customers of the event editors.
    EventRecords *eventRecords() const { return m_eventRecords; }

    QString getSiteid();

    // _fetchData: today's report (the timer runs it on tab 0 only).
    void fetchData();
    // The loads of a tab: today's report on tab 0, the first history page on tab 1.
    void reloadTab();
    void switchTab(int tab);
    // Reloads the selected tab once per change between maximised and restored; true when it did.
    bool applyWindowRule(bool maximized);
    void handleLanguageChange();
    void setSiteWidthCorrections(const QString &siteName);

    // Today's report and the history.
    void fetchOperationsDailyReportData();
    void fetchRibaojilu(int page, bool refresh, std::function<void()> finished = {});
    void refreshData(std::function<void()> finished);
    // Scrolled within 200 px of the end of the history.
    void scrollNearEnd();
    bool historyLoading() const { return m_historyLoading; }

    void initTableData();
    void initTableData1();
    void initEditableColumns();
    void initEditableColumns1();

    // The pointer left the edited item of the report table.
    void handleEditComplete(int row, const QString &column, const QString &reportId);
    // The id an edit of a row is bound to ("0" when the row has none).
    QString rowId(int row) const;
    // A failed reply of a table's load: the toast, and the notice under the table.
    void tableLoadFailed(std::optional<LoadFailure> &failure, const QString &message, bool laterPage);
    // A table's next load starts: its failure notice goes.
    void clearFailure(std::optional<LoadFailure> &failure);
    // A change asked for a row whose id names no record: nothing is sent, and the toast says so.
    void showUnusableId();

Q_SIGNALS:
    // The rows changed: measure again, then show.
    void rowsChanged();
    // Marks, tab or corrections changed: show again.
    void changed();

private:
    void applyToday(const ResponseInfo &info);
    void applyHistory(const ResponseInfo &info, int page, bool refresh);
    // After new rows: the edit follows its report or ends unsaved; no other typed text survives.
    void rebindEdit();
    void saveRow(int row, const QString &reportId);
    void showError(const QString &text);

    QPointer<QWidget> m_host;
    QTimer *m_refreshTimer;
    EventRecords *m_eventRecords;
    LoadGeneration m_todayLoads;
    LoadGeneration m_historyLoads;
    bool m_historyLoading = false;
};
