/*
 * Holds the report page's data and loading state and talks to the back end for it. open() resets
 * both tables to blank rows, starts a timer that refetches today's data, and subscribes to site
 * and language events. Each tab loads along its own path (today's report, history pages, or the
 * event records), and every response carries a load token, so only the newest request's answer,
 * and only while its tab is still selected, touches the rows. initTableData and initTableData1
 * rebuild the report and event tables, and rowsChanged or changed tells the view what to redraw.
 * Edits end in handleEditComplete, which writes the cell and, on the Today tab, saves the row and
 * refetches on success.
 */
#include "pages/report/report_page_state.h"

#include "app/even/event_bus.h"
#include "app/localization.h"
#include "list_page/list_change.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "pages/report/event_records.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"
#include "shell/app.h"

#include <QTimer>
#include <QWidget>

using json = nlohmann::ordered_json;
using namespace ReportColumns;

namespace {

// A page count or page number: absent gives 1; anything but a whole number is unreadable.
std::optional<int> pageNumber(const json &object, const char *member)
{
    // Missing or null reads as 1, while a real such as 2.0 or a text is unreadable:
    // {"total_pages": 3} gives 3, and no current_page gives 1.
    const auto it = object.find(member);
    if (it == object.end() || it->is_null())
        return 1;
    if (!it->is_number_integer())
        return std::nullopt;
    return int(it->get<qint64>());
}

} // namespace

// The timer is a child of this object and this object a child of the host, so both go when the
// host does.
ReportPageState::ReportPageState(QWidget *host)
    : QObject(host), m_host(host), m_refreshTimer(new QTimer(this)), m_eventRecords(new EventRecords(this, host))
{
    m_refreshTimer->setInterval(refreshIntervalMs);
    // Each tick refetches only while Today is selected, so history pages and the event log are not
    // reloaded under the user.
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        if (selectedTab == Today)
            fetchData();
    });
}

ReportPageState::~ReportPageState() = default;

void ReportPageState::open()
{
    // Width corrections start at 0 and are set later, either by the site event or by a today
    // report that loads rows.
    reportWidthCorrection = 0;
    eventWidthCorrection = 0;
    Storage::setString(PrefKeys::appLeftSel, pageKey);
    // Editable sets and blank rows are in place before the first fetch, so the view has columns to
    // draw while requests run.
    initEditableColumns();
    initTableData();
    initEditableColumns1();
    initTableData1();
    fetchData();
    m_refreshTimer->start();
    eventBus().on<ChangePoolNewEven>(this, [this](const ChangePoolNewEven &e) { setSiteWidthCorrections(e.siteName); });
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &e) {
        if (e.pageKey == pageKey)
            handleLanguageChange();
    });
}

QString ReportPageState::getSiteid()
{
    // The stored site is read again on each call. A stored value that is not an object or does not
    // parse keeps the site read before. With no site at all the id is empty, and each fetch then
    // skips its request.
    if (const std::optional<json> stored = Storage::getData(); stored && stored->is_object()) {
        if (std::optional<SiteListSimpleEntity> entity = SiteListSimpleEntity::fromJson(*stored))
            site = std::move(*entity);
    }
    return site ? SelectedSite::idText(*site) : QString();
}

void ReportPageState::fetchData()
{
    // Today's report and events load whatever tab is selected; the report answer is dropped if
    // Today is no longer selected when it arrives.
    fetchOperationsDailyReportData();
    m_eventRecords->loadToday();
    m_eventRecords->loadCustomers();
}

void ReportPageState::reloadTab()
{
    if (selectedTab == Today) {
        fetchOperationsDailyReportData();
        m_eventRecords->loadToday();
        m_eventRecords->loadCustomers();
    } else if (selectedTab == History) {
        fetchRibaojilu(1, false);
    } else {
        m_eventRecords->reloadLog();
    }
}

void ReportPageState::switchTab(int tab)
{
    if (tab < Today || tab > EventLog)
        return;
    selectedTab = tab;
    // Failures belong to the old tab, so they are cleared before the new tab's blank rows and
    // editable sets are built, and paging restarts at page 1.
    reportFailure.reset();
    eventFailure.reset();
    initTableData();
    initTableData1();
    initEditableColumns();
    initEditableColumns1();
    currentPage = 1;
    hasMore = true;
    reloadTab();
}

bool ReportPageState::applyWindowRule(bool maximized)
{
    // Reloads once per switch between maximized and restored. Maximize reloads, maximize again
    // does nothing, and restore reloads.
    bool reload = false;
    if (maximized) {
        reload = !maximizedReloaded;
        maximizedReloaded = true;
        restoredReloaded = false;
    } else {
        reload = !restoredReloaded;
        restoredReloaded = true;
        maximizedReloaded = false;
    }
    if (reload)
        reloadTab();
    return reload;
}

void ReportPageState::handleLanguageChange()
{
    // Rows are keyed by translated labels, so they are rebuilt blank in the new language, and
    // reloadTab fills them again.
    initTableData();
    initTableData1();
    initEditableColumns();
    initEditableColumns1();
    reloadTab();
}

void ReportPageState::setSiteWidthCorrections(const QString &siteName)
{
    static const QHash<QString, std::pair<qreal, qreal>> corrections = {
        {QStringLiteral("Alder_Ridge"), {350, 350}},
        {QStringLiteral("KTR"), {0, 0}},
        {QStringLiteral("BoxTest"), {0, 290}},
        {QStringLiteral("Heron"), {0, 230}},
        {QStringLiteral("AR2-01"), {0, 363}},
        {QStringLiteral("VELM"), {0, 33}},
        {QStringLiteral("AR1"), {0, 0}},
        {QStringLiteral("AR2-TOLO"), {0, 0}},
        {QStringLiteral("测试矿场"), {350, 350}},
    };
    // A site name not in the table gives 0 for both the report and the event correction.
    const auto [report, event] = corrections.value(siteName, {0, 0});
    reportWidthCorrection = report;
    eventWidthCorrection = event;
}

void ReportPageState::initTableData()
{
    // A single blank row keeps the table's columns visible, and the scrolled columns follow
    // blankRow's order until real rows arrive.
    report.rows = {blankRow(selectedTab)};
    report.frozenColumn = frozenColumn(selectedTab);
    report.scrollableColumns = scrollableColumns(report.rows.first(), selectedTab);
    report.actionLabel = lz(QStringLiteral("Action"));
    report.actionWidth = 0;
    report.textEditing = selectedTab == Today;
    report.editing.reset();
    report.textControllers.clear();
    report.isDraggingColumn = false;
    report.draggingColumn.clear();
    Q_EMIT rowsChanged();
}

void ReportPageState::initEditableColumns()
{
    report.editableColumns = editableColumns(selectedTab);
    Q_EMIT changed();
}

void ReportPageState::initTableData1()
{
    events.rows = {EventColumns::blankRow(selectedTab)};
    events.frozenColumn = EventColumns::frozenColumn(selectedTab);
    events.scrollableColumns = EventColumns::scrollableColumns(events.rows.first(), selectedTab);
    events.actionLabel = lz(QStringLiteral("Action"));
    // Only Today gets an action column and text editing on the event table, as only that tab's
    // rows are edited.
    events.actionWidth = selectedTab == Today ? 60 : 0;
    events.textEditing = selectedTab == Today;
    events.unsplitColumns = {EventColumns::label("Event_Cause")};
    events.emptyMarker = EventColumns::emptyMarker;
    events.editing.reset();
    events.textControllers.clear();
    events.isDraggingColumn = false;
    events.draggingColumn.clear();
    Q_EMIT rowsChanged();
}

void ReportPageState::initEditableColumns1()
{
    events.editableColumns = EventColumns::editableColumns(selectedTab);
    Q_EMIT changed();
}

QString ReportPageState::rowId(int row) const
{
    if (selectedTab != Today)
        return QStringLiteral("history-row"); // names no report; nothing is saved off tab 0
    // A row out of range or without an id gives "0", which saveRow treats as naming no record.
    if (row < 0 || row >= report.rows.size())
        return QStringLiteral("0");
    const QString *id = report.rows.at(row).find(QStringLiteral("id"));
    return id ? *id : QStringLiteral("0");
}

void ReportPageState::showError(const QString &text)
{
    if (m_host)
        App::showError(m_host, text);
}

void ReportPageState::showUnusableId()
{
    // The edit may have ended in a dialog, which would take the notice with it.
    if (m_host)
        App::showErrorAfterDialog(m_host, DioUtils::unreadableText());
}

void ReportPageState::clearFailure(std::optional<LoadFailure> &failure)
{
    // changed is emitted only when a failure was actually cleared, so each new load does not
    // redraw for nothing.
    if (!failure)
        return;
    failure.reset();
    Q_EMIT changed();
}

void ReportPageState::tableLoadFailed(std::optional<LoadFailure> &failure, const QString &message, bool laterPage)
{
    // The toast shows at once, and the failure stays in state until the next load of that table
    // clears it.
    showError(message);
    failure = LoadFailure{message, laterPage};
    Q_EMIT changed();
}

// ---- today's report ----

void ReportPageState::fetchOperationsDailyReportData()
{
    const QString siteId = getSiteid();
    if (siteId.isEmpty()) {
        if (selectedTab == Today)
            initTableData();
        return;
    }
    // restart hands out a new token, so an answer from an older request is dropped and a slow
    // earlier response cannot overwrite a newer one; the tab is checked again because the user may
    // have left Today meanwhile.
    const quint64 load = m_todayLoads.restart();
    clearFailure(reportFailure);
    DioUtils::getInstance().getRequest(Endpoints::siteUrl(Endpoints::operateReportToday, siteId), json(), this,
                                       [this, load](const ResponseInfo &info) {
                                           if (!m_todayLoads.isCurrent(load) || selectedTab != Today)
                                               return;
                                           applyToday(info);
                                       });
}

void ReportPageState::applyToday(const ResponseInfo &info)
{
    // A failed request keeps the rows already shown, and a missing or null body changes nothing.
    if (!info.success) {
        tableLoadFailed(reportFailure, info.message, false);
        return;
    }
    if (!info.data || info.data->is_null())
        return;
    // A single object is treated as a list of one.
    const json list = info.data->is_array() ? *info.data : json::array({*info.data});
    if (list.empty()) {
        // An empty list shows the blank row and drops the width correction, while loaded rows set
        // a fixed one below.
        reportWidthCorrection = 0;
        initTableData();
        return;
    }
    TableRows rows;
    for (const json &element : list) {
        std::optional<TableRow> row = todayRow(element);
        if (!row)
            break; // the rows read so far stay
        rows.append(std::move(*row));
    }
    // If the first element is not an object, no rows are read and the current rows stay.
    if (rows.isEmpty())
        return;
    report.rows = std::move(rows);
    reportWidthCorrection = 350;
    rebindEdit();
    Q_EMIT rowsChanged();
}

void ReportPageState::rebindEdit()
{
    // The table gets a lookup from report id to the row's new index, or -1 when the id is gone or
    // Today is no longer selected, since a reload can move rows.
    report.rebindEdit([this](const QString &reportId) {
        if (selectedTab != Today)
            return -1;
        for (int r = 0; r < report.rows.size(); ++r) {
            const QString *id = report.rows.at(r).find(QStringLiteral("id"));
            if (id && *id == reportId)
                return r;
        }
        return -1;
    });
}

// ---- history ----

void ReportPageState::fetchRibaojilu(int page, bool refresh, std::function<void()> finished)
{
    const QString siteId = getSiteid();
    if (siteId.isEmpty()) {
        // finished runs on every path, including an empty site and a stale answer, so a caller
        // waiting on it is always released.
        if (finished)
            finished();
        return;
    }
    json body = json::object();
    body["site_id"] = siteId.toStdString();
    body["page"] = page;
    body["page_size"] = historyPageSize;
    const quint64 load = m_historyLoads.restart();
    // m_historyLoading keeps scrollNearEnd from asking for another page while this one is pending;
    // only the current load clears it.
    m_historyLoading = true;
    clearFailure(reportFailure);
    DioUtils::getInstance().postRequest(
        Endpoints::siteUrl(Endpoints::operateReportListPage, siteId), json(), body, this,
        [this, load, page, refresh, finished = std::move(finished)](const ResponseInfo &info) {
            if (m_historyLoads.isCurrent(load)) {
                m_historyLoading = false;
                if (selectedTab == History)
                    applyHistory(info, page, refresh);
            }
            if (finished)
                finished();
        });
}

void ReportPageState::applyHistory(const ResponseInfo &info, int page, bool refresh)
{
    if (!info.success) {
        tableLoadFailed(reportFailure, info.message, page > 1);
        return;
    }
    const json data = info.data.value_or(json());
    // Page 1 or a refresh replaces the rows, and later pages append to them.
    const bool replace = refresh || page == 1;
    json items = json::array();
    if (data.is_object()) {
        const std::optional<int> pages = pageNumber(data, "total_pages");
        const std::optional<int> current = pageNumber(data, "current_page");
        // Unreadable paging stops before the rows are touched.
        if (!pages || !current) {
            showError(QStringLiteral("数据加载失败"));
            return;
        }
        totalPages = *pages;
        currentPage = *current;
        // Items may come under "items" or "data"; with neither, the list stays empty.
        if (data.contains("items") && data.at("items").is_array())
            items = data.at("items");
        else if (data.contains("data") && data.at("data").is_array())
            items = data.at("data");
        if (replace)
            report.rows.clear();
        if (items.empty()) {
            // An empty first page shows the blank row and stops paging. An empty later page keeps
            // the rows, since replace is false, and only asks for a redraw.
            if (page == 1) {
                hasMore = false;
                initTableData();
            } else {
                Q_EMIT changed();
            }
            return;
        }
        // Current page 2 of 3 leaves more to load; 3 of 3 leaves none.
        hasMore = currentPage < totalPages;
    } else {
        // A bare list, or a single value wrapped as one, carries no paging, so more is assumed
        // while anything came back.
        items = data.is_array() ? data : json::array({data});
        if (replace)
            report.rows.clear();
        hasMore = !items.empty();
    }
    bool failed = false;
    for (const json &item : items) {
        std::optional<TableRow> row = historyRow(item);
        // Rows read before a non-object item stay, and the toast tells of the rest.
        if (!row) {
            failed = true;
            break;
        }
        report.rows.append(std::move(*row));
    }
    if (failed)
        showError(QStringLiteral("数据加载失败"));
    if (report.rows.isEmpty()) {
        initTableData();
        return;
    }
    // A history reload ends an edit: its rows name no report.
    report.editing.reset();
    report.textControllers.clear();
    report.scrollableColumns = scrollableColumns(report.rows.first(), selectedTab);
    Q_EMIT rowsChanged();
}

void ReportPageState::refreshData(std::function<void()> finished)
{
    // Only History refreshes this way; on other tabs finished runs at once.
    if (selectedTab != History) {
        if (finished)
            finished();
        return;
    }
    currentPage = 1;
    hasMore = true;
    // changed is emitted so the view sees the reset paging before the answer arrives.
    Q_EMIT changed();
    fetchRibaojilu(1, true, std::move(finished));
}

void ReportPageState::scrollNearEnd()
{
    // The next page is asked for only when one is left and none is loading.
    if (!hasMore || selectedTab != History || m_historyLoading)
        return;
    if (currentPage < totalPages)
        fetchRibaojilu(currentPage + 1, false);
}

// ---- edits and saves ----

void ReportPageState::handleEditComplete(int row, const QString &column, const QString &reportId)
{
    // An edit on a row that no longer exists is dropped.
    if (row < 0 || row >= report.rows.size()) {
        report.editing.reset();
        Q_EMIT changed();
        return;
    }
    // Each box's position is its item index in the comma-joined cell, the same index checkOffShelf
    // reads.
    const QList<std::pair<int, QString>> boxes = report.cellControllers(row, column);
    if (isOffShelfColumn(column)) {
        for (const auto &[position, text] : boxes) {
            const OffShelfCheck check = checkOffShelf(report.rows.at(row), column, enteredValue(text), position);
            if (!check.passed)
                showError(check.message); // a warning: the value is still written and saved
        }
    }
    QStringList texts;
    // Empty boxes become "0" so the positions stay aligned: boxes "4" and "" write "4,0".
    for (const auto &[position, text] : boxes)
        texts.append(text.isEmpty() ? QStringLiteral("0") : text);
    report.rows[row].set(column, texts.join(QLatin1Char(',')));
    report.editing.reset();
    report.textControllers.clear();
    Q_EMIT rowsChanged();
    // Only Today saves; an edit on another tab stays in the local rows.
    if (selectedTab == Today)
        saveRow(row, reportId);
}

void ReportPageState::saveRow(int row, const QString &reportId)
{
    const QString siteId = getSiteid();
    if (siteId.isEmpty() || row < 0 || row >= report.rows.size())
        return;
    // An id that names no record is reported before any body is built.
    if (!report.rows.at(row).idUsable) {
        showUnusableId();
        return;
    }
    const json body = saveBody(report.rows.at(row));
    // Dashes are removed from the id before it goes into the record's URL.
    const QString recordId = extractMadayId(reportId);
    // A blank row or a report without id names no record: say so rather than lose the edit quietly.
    if (recordId.isEmpty() || recordId == QLatin1String("0") || recordId == QLatin1String("null")) {
        showError(QStringLiteral("更新失败"));
        return;
    }
    // A refused save keeps the value in the row (no reload), so the next edit sends it again.
    putChange(m_host, Endpoints::recordUrl(Endpoints::operateReport, siteId, recordId), body,
              QStringLiteral("更新成功"), [self = QPointer<ReportPageState>(this)](const ResponseInfo &info) {
                  // The weak pointer covers an answer that arrives after the state is gone; on
                  // success today's report is fetched again so the row shows the stored values.
                  if (self && info.success)
                      self->fetchOperationsDailyReportData();
              });
}
