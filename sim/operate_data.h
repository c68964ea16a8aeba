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

// The operations paperwork of every site: today's daily report (one element per pool group) and
// the history of past reports. The seeded rows carry the oddities the console must read: list and
// scalar members, nulls, missing members, "jqka", hash rates with and without a unit, a cell of
// twelve items, ids with dashes and a row without id.
class OperateStore : public QObject
{
    Q_OBJECT

public:
    // How the history reply carries its rows.
    enum class HistoryForm { Items, Data, BareList, RealPageCount };

    explicit OperateStore(SimServer &server);

    // The store of a server (made when its routes are registered).
    static OperateStore &of(SimServer &server);

    // The elements of today's report of a site; created from the seed on first use.
    std::vector<json> &today(int siteId);
    // Replaces today's `data` member as sent (an object, null, an empty list ...); nothing = the list.
    QHash<int, std::optional<json>> todayData;

    std::vector<json> &history(int siteId);
    HistoryForm historyForm = HistoryForm::Items;

    json todayReply(int siteId);
    json historyReply(int siteId, int page, int pageSize);
    // Validates and applies a save; the refusal's message, or nothing when saved.
    std::optional<QString> save(int siteId, const QString &recordId, const json &body);

private:
    QHash<int, std::vector<json>> m_today;
    QHash<int, std::vector<json>> m_history;
};

} // namespace sim
