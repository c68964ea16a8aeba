#pragma once

#include <nlohmann/json.hpp>

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace sim {

using json = nlohmann::ordered_json;
class SimServer;

// The operations events of every site: today's events, which the console edits in place, and the
// log of earlier ones. The log pages list today's events first, then the earlier ones.
//
// Seeded at 101: "jqka" members, zero times, type codes "0", "10", "99" and one the console does
// not know, two customers in one event, model lists, times with an offset and with "Z", and a log
// of three pages. The log of 102 answers without its page count. Writes are checked (type code
// empty or known, times as "yyyy-MM-ddTHH:mm:ss+08:05", customers with the ids of the site's
// customers) and refused with a "message"; an update keeps the members its body leaves out.
class EventStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int logPageOmitsCount = 102;

    explicit EventStore(SimServer &server);
    static EventStore &of(SimServer &server);

    std::vector<json> &today(int siteId);
    std::vector<json> &earlier(int siteId);

    json logPage(int siteId, int page, int pageSize);
    std::optional<QString> add(int siteId, const json &body);
    std::optional<QString> update(int siteId, const QString &id, const json &body);
    std::optional<QString> remove(int siteId, const QString &id);

private:
    std::optional<QString> check(int siteId, const json &body) const;

    SimServer &m_server;
    QHash<int, std::vector<json>> m_today;
    QHash<int, std::vector<json>> m_earlier;
    qint64 m_nextId = 9100;
};

} // namespace sim
