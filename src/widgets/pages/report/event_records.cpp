/*
 * Loads, edits and sends the event rows of the report page, keeping the rows in the shared page
 * state and signalling it to redraw. Today's tab is one list, reloaded after each add, delete or
 * update; the log is fetched page by page and appended. Load tokens tie each reply to the load
 * that asked for it, so a reply from an earlier load or another tab is dropped. Values entered on
 * today's tab are held per event until an update carrying them succeeds, and are laid over every
 * reload in the meantime. Each reply is read whole: one unreadable element leaves the shown rows
 * as they were.
 */
#include "pages/report/event_records.h"

#include "list_page/list_change.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "pages/report/report_page_state.h"
#include "shell/app.h"

#include <QWidget>

using json = nlohmann::ordered_json;
using namespace ReportColumns;

namespace {

// A `data` that is not a list counts as a list of that one element.
json asList(const json &data)
{
    // A reply with a single object therefore reads the same as a one-element list.
    return data.is_array() ? data : json::array({data});
}

json siteQuery(const QString &siteId)
{
    return json{{"site_id", siteId.toStdString()}};
}

QString textOf(const json &element, const char *member)
{
    const auto it = element.find(member);
    return it == element.end() || it->is_null() ? QString() : jsonText(*it);
}

} // namespace

EventRecords::EventRecords(ReportPageState *state, QWidget *host) : QObject(state), m_state(state), m_host(host) {}

QString EventRecords::siteId()
{
    return m_state->getSiteid();
}

void EventRecords::showError(const QString &text)
{
    // With no host, the error is not shown.
    if (m_host)
        App::showError(m_host, text);
}

int EventRecords::rowOf(const QString &eventId) const
{
    // Rows are looked up by their "id" text on each call, since indexes change with every reload;
    // the result is -1 when the event is no longer shown.
    const TableRows &rows = m_state->events.rows;
    for (int r = 0; r < rows.size(); ++r) {
        const QString *id = rows.at(r).find(QStringLiteral("id"));
        if (id && *id == eventId)
            return r;
    }
    return -1;
}

// ---- today's events ----

void EventRecords::loadToday()
{
    if (m_state->selectedTab != Today)
        return;
    const QString site = siteId();
    if (site.isEmpty())
        return;
    // restart() gives this load a new token, and a reply is applied only while its token is still
    // current and today's tab is still selected, so only the latest load can replace the rows.
    const quint64 load = m_todayLoads.restart();
    m_state->clearFailure(m_state->eventFailure);
    DioUtils::getInstance().getRequest(Endpoints::siteUrl(Endpoints::operateEventToday, site), siteQuery(site), this,
                                       [this, load](const ResponseInfo &info) {
                                           if (m_todayLoads.isCurrent(load) && m_state->selectedTab == Today)
                                               applyToday(info);
                                       });
}

void EventRecords::applyToday(const ResponseInfo &info)
{
    if (!info.success) {
        m_state->tableLoadFailed(m_state->eventFailure, info.message, false);
        return;
    }
    // A success without data keeps the shown rows.
    if (!info.data || info.data->is_null())
        return;
    const json list = asList(*info.data);
    if (list.empty()) {
        // No events: the held entries are dropped, since none of their events remain, and
        // initTableData1 sets up the empty table.
        m_unsaved.clear();
        m_state->eventWidthCorrection = 0;
        m_state->initTableData1();
        return;
    }
    TableRows rows;
    for (const json &element : list) {
        std::optional<TableRow> row = EventColumns::todayRow(element);
        if (!row)
            return; // unreadable: the shown rows stay
        rows.append(std::move(*row));
    }
    // Held values are laid on before these rows replace the old ones, so a reload that arrives
    // while an update is in flight still shows what was entered.
    showUnsaved(rows);
    m_state->events.rows = std::move(rows);
    m_state->eventWidthCorrection = 350;
    rebindEdit();
    Q_EMIT m_state->rowsChanged();
}

void EventRecords::showUnsaved(TableRows &rows)
{
    QHash<QString, Entered> held;
    // Only entries whose event is in this reply are kept; an event gone from the list loses its
    // held values.
    for (TableRow &row : rows) {
        const QString *id = row.find(QStringLiteral("id"));
        const auto it = id ? m_unsaved.constFind(*id) : m_unsaved.cend();
        if (it == m_unsaved.cend())
            continue;
        for (const auto &[key, value] : it.value()) {
            // Held keys are localisation keys, turned into current-language labels, and a value is
            // set only where the row has that column.
            if (const QString column = EventColumns::label(key.toLatin1().constData()); row.contains(column))
                row.set(column, value);
        }
        held.insert(*id, it.value());
    }
    m_unsaved = std::move(held);
}

void EventRecords::rebindEdit()
{
    const bool today = m_state->selectedTab == Today;
    // On the log, no id maps to a row.
    m_state->events.rebindEdit([this, today](const QString &id) { return today ? rowOf(id) : -1; });
}

void EventRecords::loadCustomers()
{
    const QString site = siteId();
    if (m_state->selectedTab != Today || site.isEmpty())
        return;
    DioUtils::getInstance().getRequest(Endpoints::siteUrl(Endpoints::operateEventCustomers, site), siteQuery(site),
                                       this, [this](const ResponseInfo &info) {
                                           if (!info.success) {
                                               showError(info.message);
                                               return;
                                           }
                                           if (!info.data || info.data->is_null())
                                               return;
                                           QList<EventColumns::Customer> customers;
                                           // One element that is not an object discards the whole
                                           // reply.
                                           for (const json &element : asList(*info.data)) {
                                               if (!element.is_object())
                                                   return;
                                               customers.append({textOf(element, "id"), textOf(element, "name")});
                                           }
                                           if (customers.isEmpty())
                                               return; // an empty list keeps the customers known so far
                                           m_customers = std::move(customers);
                                           Q_EMIT m_state->changed();
                                       });
}

void EventRecords::loadModels(const QString &customerId)
{
    const QString site = siteId();
    if (m_state->selectedTab != Today || site.isEmpty())
        return;
    DioUtils::getInstance().getRequest(Endpoints::recordUrl(Endpoints::operateEventCustomerModels, site, customerId),
                                       siteQuery(site), this, [this](const ResponseInfo &info) {
                                           if (!info.success) {
                                               showError(info.message);
                                               return;
                                           }
                                           if (!info.data || info.data->is_null())
                                               return;
                                           QStringList models;
                                           for (const json &element : asList(*info.data)) {
                                               if (!element.is_object())
                                                   return;
                                               models.append(textOf(element, "miner_type"));
                                           }
                                           // Unlike customers, an empty model list does replace
                                           // the known models.
                                           m_models = std::move(models);
                                           Q_EMIT m_state->rowsChanged();
                                       });
}

void EventRecords::addEvent()
{
    const QString site = siteId();
    // An add needs rows already shown; after it succeeds, today's list and the customers reload so
    // that the new row appears with its id.
    if (m_state->events.rows.isEmpty() || site.isEmpty())
        return;
    postChange(m_host, Endpoints::siteUrl(Endpoints::operateEvent, site), EventColumns::addBody(), QString(),
               [self = QPointer<EventRecords>(this)](const ResponseInfo &info) {
                   if (!self || !info.success)
                       return;
                   self->loadToday();
                   self->loadCustomers();
               });
}

void EventRecords::deleteEvent(const QString &id)
{
    const QString site = siteId();
    // The blank row stands for no event.
    if (m_state->selectedTab != Today || site.isEmpty() || id.isEmpty() || id == QLatin1String("0"))
        return;
    // An event not found among the rows is still sent for deletion; only a shown row whose id is
    // marked unusable is stopped.
    if (const int row = rowOf(id); row >= 0 && !m_state->events.rows.at(row).idUsable) {
        m_state->showUnusableId();
        return;
    }
    deleteChange(m_host, Endpoints::recordUrl(Endpoints::operateEventDelete, site, id), QString(),
                 [self = QPointer<EventRecords>(this)](const ResponseInfo &info) {
                     if (!self || !info.success)
                         return;
                     self->loadToday();
                     self->loadCustomers();
                 });
}

// ---- edits ----

void EventRecords::setCell(const QString &eventId, const QString &column, const QString &value,
                           const QString &fieldCode)
{
    const int row = rowOf(eventId);
    if (row < 0)
        return;
    // The row changes locally first, so the cell shows the new value before the reply arrives.
    m_state->events.rows[row].set(column, value);
    Q_EMIT m_state->rowsChanged();
    if (m_state->selectedTab == Today)
        sendUpdate(row, eventId, column, value, fieldCode);
}

void EventRecords::finishTextEdit(int row, const QString &column, const QString &eventId)
{
    FrozenTableData &events = m_state->events;
    // An editor left on a row that no longer exists only ends the edit.
    if (row < 0 || row >= events.rows.size()) {
        events.editing.reset();
        Q_EMIT m_state->changed();
        return;
    }
    QStringList texts;
    // The cell's pieces are joined with "," in controller order; an empty list means nothing was
    // edited.
    for (const auto &[position, text] : events.cellControllers(row, column))
        texts.append(text);
    // A cell that had no items was never edited: it keeps its text.
    if (!texts.isEmpty())
        events.rows[row].set(column, texts.join(QLatin1Char(',')));
    events.editing.reset();
    events.textControllers.clear();
    Q_EMIT m_state->rowsChanged();
    if (m_state->selectedTab == Today && !texts.isEmpty())
        sendUpdate(row, eventId, column, column, QString());
}

void EventRecords::sendUpdate(int row, const QString &eventId, const QString &column, const QString &value,
                              const QString &fieldCode)
{
    const QString site = siteId();
    if (site.isEmpty() || eventId.isEmpty() || eventId == QLatin1String("0") || row < 0 ||
        row >= m_state->events.rows.size())
        return;
    if (!m_state->events.rows.at(row).idUsable) {
        m_state->showUnusableId();
        return;
    }
    // The edited column's key and its current cell text replace any earlier held value for that
    // key, so a later edit of the same cell supersedes the first.
    if (const std::optional<QString> key = EventColumns::columnKey(column)) {
        Entered &entered = m_unsaved[eventId];
        entered.removeIf([&](const auto &e) { return e.first == *key; });
        entered.append({*key, m_state->events.rows.at(row).value(column)});
    }
    // A copy of what this update carries; the reply is compared against it.
    const Entered sent = m_unsaved.value(eventId);
    // Choosing a customer also fetches that customer's models for the model drop-down.
    if (fieldCode == EventColumns::Field::customer && !value.isEmpty()) {
        for (const EventColumns::Customer &customer : std::as_const(m_customers)) {
            if (customer.name == value) {
                loadModels(customer.id);
                break;
            }
        }
    }
    const EventColumns::UpdateBody update =
        EventColumns::updateBody(m_state->events.rows.at(row), value, fieldCode, m_customers);
    // A time that does not parse stops the send, and the list reloads.
    if (update.badTime) {
        showError(QStringLiteral("更新失败"));
        loadToday();
        return;
    }
    putChange(m_host, Endpoints::recordUrl(Endpoints::operateEvent, site, eventId), update.body, QString(),
              [self = QPointer<EventRecords>(this), eventId, sent](const ResponseInfo &info) {
                  if (!self)
                      return;
                  // Taken: the back end's values show again, unless the value was changed meanwhile.
                  if (info.success && self->m_unsaved.contains(eventId)) {
                      Entered &entered = self->m_unsaved[eventId];
                      // Only entries equal in both key and value to those sent are removed: if the
                      // cell was edited again before the reply, the newer value stays held.
                      entered.removeIf([&](const auto &e) { return sent.contains(e); });
                      if (entered.isEmpty())
                          self->m_unsaved.remove(eventId);
                  }
                  // The list also reloads on failure; held values then show over the back end's
                  // values.
                  self->loadToday();
              });
}

// ---- the log ----

void EventRecords::reloadLog(std::function<void()> finished)
{
    // Starts again from page 1 and restarts the token, so pages of an earlier reload are ignored.
    m_page = 1;
    m_hasMore = true;
    m_logLoads.restart();
    fetchLogPage(1, std::move(finished));
}

void EventRecords::loadMoreLog()
{
    // One page at a time, and none past the last page.
    if (m_logLoading || !m_hasMore || m_state->selectedTab != EventLog)
        return;
    fetchLogPage(m_page + 1, {});
}

void EventRecords::fetchLogPage(int page, std::function<void()> finished)
{
    const QString site = siteId();
    // Nothing to fetch: loading ends and finished still runs, so a caller waiting on it is
    // released.
    if (site.isEmpty() || m_state->selectedTab != EventLog) {
        m_logLoading = false;
        Q_EMIT logLoadingChanged();
        if (finished)
            finished();
        return;
    }
    m_page = page;
    m_logLoading = true;
    m_state->clearFailure(m_state->eventFailure);
    Q_EMIT logLoadingChanged();
    json body = json::object();
    body["site_id"] = site.toStdString();
    body["page"] = page;
    body["page_size"] = logPageSize;
    // current(), not restart(): every page of one reload shares the same token.
    const quint64 load = m_logLoads.current();
    DioUtils::getInstance().postRequest(Endpoints::siteUrl(Endpoints::operateEventListPage, site), json(), body, this,
                                        [this, load, page, finished = std::move(finished)](const ResponseInfo &info) {
                                            // A stale reply neither applies rows nor clears the
                                            // newer load's loading flag, but finished runs in
                                            // every case.
                                            if (m_logLoads.isCurrent(load)) {
                                                if (m_state->selectedTab == EventLog)
                                                    applyLogPage(info, page);
                                                m_logLoading = false;
                                                Q_EMIT logLoadingChanged();
                                            }
                                            if (finished)
                                                finished();
                                        });
}

void EventRecords::applyLogPage(const ResponseInfo &info, int page)
{
    if (!info.success) {
        // A failed later page is reported with the flag set, unlike page 1.
        m_state->tableLoadFailed(m_state->eventFailure, info.message, page > 1);
        return;
    }
    if (!info.data || !info.data->is_object())
        return;
    const json &data = *info.data;
    // A missing or null total_page counts as one page; a non-integer value discards the reply.
    int total = 1;
    if (const auto it = data.find("total_page"); it != data.end() && !it->is_null()) {
        if (!it->is_number_integer())
            return;
        total = int(it->get<qint64>());
    }
    json items = json::array();
    if (const auto it = data.find("items"); it != data.end() && !it->is_null()) {
        if (!it->is_array())
            return;
        items = *it;
    }
    TableRows rows;
    // One unreadable item discards the whole page before any state changes.
    for (const json &item : items) {
        std::optional<TableRow> row = EventColumns::logRow(item);
        if (!row)
            return;
        rows.append(std::move(*row));
    }
    m_totalPages = total;
    // Page 2 of 3 leaves more to load; page 3 of 3 does not.
    m_hasMore = page < m_totalPages;
    FrozenTableData &events = m_state->events;
    // Page 1 replaces the rows; later pages append to them.
    if (page == 1)
        events.rows.clear();
    events.rows.append(rows);
    events.editing.reset();
    events.textControllers.clear();
    if (events.rows.isEmpty()) {
        m_state->initTableData1();
        return;
    }
    // Taken from the first row's keys, less the frozen date column.
    events.scrollableColumns = EventColumns::scrollableColumns(events.rows.first(), EventLog);
    Q_EMIT m_state->rowsChanged();
}
