#pragma once

#include <nlohmann/json.hpp>

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <vector>

namespace sim {

using json = nlohmann::ordered_json;

// The records of one resource, per site, each a JSON object with an integer "id".
class RecordStore
{
public:
    std::vector<json> &rows(int siteId) { return m_rows[siteId]; }

    json *find(int siteId, qint64 id)
    {
        auto &all = m_rows[siteId];
        const auto it = std::find_if(all.begin(), all.end(), [id](const json &r) { return r["id"] == id; });
        return it == all.end() ? nullptr : &*it;
    }
    bool remove(int siteId, qint64 id)
    {
        auto &all = m_rows[siteId];
        const auto it = std::find_if(all.begin(), all.end(), [id](const json &r) { return r["id"] == id; });
        if (it == all.end())
            return false;
        all.erase(it);
        return true;
    }
    // A fresh id, above every seeded one.
    qint64 nextId() { return ++m_lastId; }
    void noteId(qint64 id) { m_lastId = std::max(m_lastId, id); }

private:
    std::map<int, std::vector<json>> m_rows;
    qint64 m_lastId = 0;
};

} // namespace sim
