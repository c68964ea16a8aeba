#pragma once

#include "net/load_generation.h"
#include "net/response_info.h"
#include "pages/report/event_columns.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ReportPageState;
class QWidget;

// The event card's data: today's events (load, add, update after each edit, delete), the log page
// by page, and the site's customers and the models of the customer chosen last. The rows live in
// the page state's event table; every change of them goes out through the state's signals.
//
// Today's list applies only the reply of its newest load; the log's reload starts a new load whose
// pages alone are applied. A reply replaces the shown rows only when it was read completely. What
// the operator entered in an event stays shown over the back end's values until an update of that
// event succeeds or a reload no longer holds the event, so a refused update loses nothing.
class EventRecords : public QObject
{
    Q_OBJECT

public:
    static constexpr int logPageSize = 20;

    EventRecords(ReportPageState *state, QWidget *host);

    // Today's events and the customers (tab 0 only).
    void loadToday();
    void loadCustomers();
    void loadModels(const QString &customerId);
    void addEvent();
    void deleteEvent(const QString &id);

    // Writes value into the cell of the event and sends the event with the field code. The row is
    // found by its event id, so an edit that outlives a reload lands on its own event (or nowhere).
    void setCell(const QString &eventId, const QString &column, const QString &value, const QString &fieldCode);
    // The end of a text edit: the typed texts become the cell, then the event is sent.
    void finishTextEdit(int row, const QString &column, const QString &eventId);
    // After new rows: the edit follows its event or ends unsent.
    void rebindEdit();

    // The log: page 1 anew, the next page, and the pull-to-refresh action.
    void reloadLog(std::function<void()> finished = {});
    void loadMoreLog();
    bool logLoading() const { return m_logLoading; }
    bool hasMoreLog() const { return m_hasMore; }
    int logPage() const { return m_page; }

    const QList<EventColumns::Customer> &customers() const { return m_customers; }
    const QStringList &customerModels() const { return m_models; }

    int rowOf(const QString &eventId) const;

Q_SIGNALS:
    void logLoadingChanged();

private:
    void applyToday(const ResponseInfo &info);
    void fetchLogPage(int page, std::function<void()> finished);
    void applyLogPage(const ResponseInfo &info, int page);
    void sendUpdate(int row, const QString &eventId, const QString &column, const QString &value,
                    const QString &fieldCode);
    // The entered values over the rows of a reload; entries of events it no longer holds go.
    void showUnsaved(TableRows &rows);
    void showError(const QString &text);
    QString siteId();

    ReportPageState *m_state;
    QPointer<QWidget> m_host;
    LoadGeneration m_todayLoads;
    LoadGeneration m_logLoads;
    bool m_logLoading = false;
    bool m_hasMore = true;
    int m_page = 1;
    int m_totalPages = 1;
    QList<EventColumns::Customer> m_customers;
    QStringList m_models;
    // By event id: the columns' keys with the values entered and not yet taken by the back end.
    using Entered = QList<std::pair<QString, QString>>;
    QHash<QString, Entered> m_unsaved;
};
