#pragma once

// What the operator typed into a dialog whose change the back end may refuse (a batch add): kept
// from Ok until the change succeeds or the operator leaves the dialog without Ok, so that a refused
// change opens the dialog again as the operator left it, and so does any opening of the dialog
// while the change is on its way. It is kept for the site it was typed for; another site's
// dialog opens empty.
//
//     const quint64 ticket = m_batchInput.keep(result, getSiteid());        // Ok handed it over
//     postChange(…, reloadOrReopen(m_batchInput, ticket, [this] { openBatchAdd(); }));
//     showBoxAddDialog(…, m_batchInput.input(getSiteid()));                  // every opening

#include <QString>
#include <QtGlobal>

#include <optional>

template <class Input> class KeptInput
{
public:
    // What the dialog opens with for that site; none: it opens empty.
    std::optional<Input> input(const QString &siteId) const { return m_siteId == siteId ? m_input : std::nullopt; }
    // Ok handed input over for a change to that site; returns the change's ticket.
    quint64 keep(const Input &input, const QString &siteId)
    {
        m_input = input;
        m_siteId = siteId;
        return ++m_ticket;
    }
    // The change of that ticket succeeded: its input goes (the input of a later Ok stays).
    void settle(quint64 ticket)
    {
        if (ticket == m_ticket)
            m_input.reset();
    }
    // The operator left the dialog without Ok.
    void drop()
    {
        m_input.reset();
        ++m_ticket;
    }
    // The input of that ticket is still the one kept.
    bool holds(quint64 ticket) const { return m_input && ticket == m_ticket; }

private:
    std::optional<Input> m_input;
    QString m_siteId;
    quint64 m_ticket = 0;
};
