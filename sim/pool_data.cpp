/*
 * Seeds and serves an in-memory set of pool sub-accounts, hosting customers and miner models per
 * site, with add, update and remove operations that return a refusal text or nothing. The
 * constructor builds three pool groups for each site plus extra pools and customers at site 102,
 * and keeps the first three groups aside as seed groups; pool and customer rows live in two
 * RecordStore members keyed by site. Every customer record starts from makeCustomer, which derives
 * the PH/s hashrate and total count from hosted_info, so adds and updates replace a record whole
 * rather than merging. Removing a customer sets customer_id to 0 on that site's pools that named
 * it. SimData::pools builds the instance on first use, so the site list must be in place by then.
 */
#include "pool_data.h"

#include "list_query.h"
#include "route_support.h"
#include "sim_data.h"

#include <cmath>
#include <map>

namespace sim {

using list::s;
using list::text;

namespace {

// Names of the first three customers, which get ids 1 to 3 in this order at each of sites 101 to
// 103; the seeded pool groups point at them through customer_id k + 1.
constexpr const char *customerNames[] = {"Hashpower Ltd", "北辰算力", "Blockline Hosting"};

json hosted(const char *model, const json &hashrate, const char *unit, const char *coin, int count)
{
    return json{{"miner_type", model},
                {"hashrate", hashrate},
                {"rate_unit", unit},
                {"currency", coin},
                {"hosted_count", count}};
}

json contact(const QString &name, const QString &email)
{
    return json{{"name", s(name)}, {"email", s(email)}};
}

// True only when the key exists, holds a string, and that string is not all whitespace, so a name
// of "  " is refused like a missing one.
bool nonEmptyText(const json &body, const char *key)
{
    return body.contains(key) && body[key].is_string() && !text(body[key]).trimmed().isEmpty();
}

} // namespace

// All seeded values follow from the site list and the loop counters, so the same sites always
// yield the same records.
PoolData::PoolData(quint32, SimData &data) : m_data(data)
{
    for (const SimSite &site : data.sites) {
        // Everything after the first '-' of the agent id; it prefixes group names and pool
        // accounts.
        const QString shortName = site.agentId.section(QLatin1Char('-'), 1);
        json groups = json::array();
        const char *const pools[] = {"btc.alphapool.example:3333", "btc.betapool.example:443",
                                     "btc.gammapool.example:1800"};
        const char *const kinds[] = {"main", "backup", "hosted"};
        // Three groups per site with ids site.id * 10 + 1 to + 3, e.g. 1011, 1012 and 1013 for
        // site 101. Hosts rotate with k, so group k uses hosts k, k + 1 and k + 2 modulo 3; the
        // third group (k == 2) has no pool 3, leaving its address, account and type empty.
        for (int k = 0; k < 3; ++k) {
            // The account is the prefix plus A, B or C by k; the pool 2 and pool 3 accounts append
            // "b" and "c" to it.
            const QString account = QStringLiteral("%1%2").arg(shortName).arg(QChar(u'A' + k));
            groups.push_back(
                {{"id", site.id * 10 + k + 1},
                 {"name", s(QStringLiteral("%1-%2").arg(shortName, QLatin1String(kinds[k])))},
                 {"customer_id", k + 1},
                 {"site_id", site.id},
                 {"agent_id", s(site.agentId)},
                 {"currency", "USD"},
                 {"pool1_address", std::string("stratum+tcp://") + pools[k % 3]},
                 {"pool2_address", std::string("stratum+tcp://") + pools[(k + 1) % 3]},
                 {"pool3_address", k == 2 ? std::string() : std::string("stratum+tcp://") + pools[(k + 2) % 3]},
                 {"pool1_account", s(account)},
                 {"pool2_account", s(account + QStringLiteral("b"))},
                 {"pool3_account", k == 2 ? std::string() : s(account + QStringLiteral("c"))},
                 {"pool1_observer", s(QStringLiteral("https://observer.alphapool.example/o/%1").arg(account))},
                 {"pool2_observer", ""},
                 {"pool3_observer", ""},
                 {"pool1_type", "BTC"},
                 {"pool2_type", "BTC"},
                 {"pool3_type", k == 2 ? "" : "BTC"},
                 {"updater", "admin"},
                 {"update_at", "2026-12-01 10:20:00"},
                 {"create_at", "2025-06-11 09:00:00"}});
        }
        // Held apart from m_pools, so seedGroups still returns these groups after the pools are
        // edited or removed.
        m_seedGroups.insert(site.id, groups);
        for (const json &g : groups) {
            m_pools.rows(site.id).push_back(g);
            // Registers each seeded id with the same store whose nextId gives addPool its ids.
            m_pools.noteId(g["id"].get<qint64>());
        }
    }
    // More than a page of pools at 102; observer links at services the console accepts.
    const SimSite *hill = data.site(102);
    // Only when site 102 exists: 22 pools with ids 1101 to 1122, on top of its groups 1021 to
    // 1023, giving 25 pools there. Names and accounts count from 04 to 25, zero-padded to two
    // digits.
    for (int k = 0; hill && k < 22; ++k) {
        const qint64 id = 1100 + k + 1;
        const QString account = QStringLiteral("txhill%1").arg(k + 4, 2, 10, QLatin1Char('0'));
        // Even k use one host and observer pattern, odd k the other.
        const bool tide = k % 2 == 0;
        const QString host =
            tide ? QStringLiteral("btc.hashtide.example:3333") : QStringLiteral("btc.f2pool.example:1314");
        const QString observer = tide ? QStringLiteral("https://observer.hashtide.example/u/%1").arg(account)
                                      : QStringLiteral("https://www.f2pool.example/mining-user/%1").arg(account);
        // Pool 2 is absent when k % 4 == 1, and pool 3 needs pool 2 and a k that is not a multiple
        // of 3: k = 0 has pools 1 and 2, k = 1 only pool 1, k = 2 all three.
        const bool pool2 = k % 4 != 1;
        const bool pool3 = pool2 && k % 3 != 0;
        // customer_id is 0 when k % 5 == 4 and otherwise 4 + k % 20, which stays within the extra
        // customer ids 4 to 23 seeded below; k = 20 and 21 wrap to 4 and 5.
        m_pools.rows(102).push_back(json{{"id", id},
                                         {"name", s(QStringLiteral("tx-hill-%1").arg(k + 4, 2, 10, QLatin1Char('0')))},
                                         {"customer_id", k % 5 == 4 ? 0 : 4 + k % 20},
                                         {"site_id", 102},
                                         {"agent_id", s(hill->agentId)},
                                         {"currency", "USD"},
                                         {"pool1_address", s(QStringLiteral("stratum+tcp://") + host)},
                                         {"pool2_address", pool2 ? "stratum+tcp://btc.betapool.example:443" : ""},
                                         {"pool3_address", pool3 ? "stratum+tcp://btc.gammapool.example:1800" : ""},
                                         {"pool1_account", s(account)},
                                         {"pool2_account", pool2 ? s(account + QStringLiteral("b")) : ""},
                                         {"pool3_account", pool3 ? s(account + QStringLiteral("c")) : ""},
                                         {"pool1_observer", s(observer)},
                                         {"pool2_observer", pool2 ? s(observer + QStringLiteral("?pool=2")) : ""},
                                         {"pool3_observer", pool3 ? "https://observer.gammapool.example/o" : ""},
                                         {"pool1_type", "BTC"},
                                         {"pool2_type", pool2 ? "BTC" : ""},
                                         {"pool3_type", pool3 ? "BTC" : ""},
                                         {"updater", "ops-tx"},
                                         {"update_at", "2026-12-09 17:45:00"},
                                         {"create_at", "2026-03-02 11:00:00"}});
        m_pools.noteId(id);
    }

    // The customers the seeded groups and miners name, at every site but 104.
    for (const int siteId : {101, 102, 103}) {
        // A listed site that the site list lacks is skipped, so it gets no customers.
        if (!data.site(siteId))
            continue;
        // Each body goes through makeCustomer like a submitted one; the third carries no
        // elec_price, so its record has no such key.
        json first = json{{"name", customerNames[0]},
                          {"elec_price", 0.052},
                          {"currency", "USD/kWh"},
                          {"contact_person",
                           json::array({contact(QStringLiteral("Mia Chen"), QStringLiteral("mia@hashpower.example"))})},
                          {"hosted_info", json::array({hosted("Z19 XP", 141, "TH/s", "BTC", 120),
                                                       hosted("Z21 Hydro", 335, "TH/s", "BTC", 40)})}};
        json second = json{
            {"name", customerNames[1]},
            {"elec_price", 0.38},
            {"currency", "CNY/kWh"},
            {"contact_person", json::array({contact(QStringLiteral("王磊"), QStringLiteral("wanglei@beichen.example")),
                                            contact(QStringLiteral("李娜"), QStringLiteral("lina@beichen.example")),
                                            contact(QStringLiteral("赵强"), QStringLiteral("zq@beichen.example"))})},
            {"hosted_info",
             json::array({hosted("Z19 Pro", 110, "TH/s", "BTC", 300), hosted("Z19 XP", 141, "TH/s", "BTC", 260),
                          hosted("K9 Air", 200, "TH/s", "BTC", 90)})}};
        // No price and no contact; its hashrate unit is left empty.
        json third = json{{"name", customerNames[2]},
                          {"currency", "USD/kWh"},
                          {"contact_person", json::array()},
                          {"hosted_info", json::array({hosted("Z19 Pro", 110, "TH/s", "BTC", 150)})}};
        // k is also the customer id, 1 to 3, and the same ids repeat at each site.
        int k = 0;
        for (const json &body : {first, second, third}) {
            json c = makeCustomer(++k, body);
            // Overwrites the "PH/s" that makeCustomer always sets.
            if (k == 3)
                c["hashrate_unit"] = "";
            m_customers.rows(siteId).push_back(c);
            m_customers.noteId(k);
        }
    }
    // More than a page of customers at 102, with the odd ones an operator meets.
    for (int k = 0; data.site(102) && k < 20; ++k) {
        const qint64 id = 4 + k;
        // The price rises by 0.001 per k from 0.045 and is rounded to three decimals, e.g. k = 5
        // gives 0.05.
        json body = json{{"name", s(QStringLiteral("Hosting client %1").arg(id))},
                         {"elec_price", std::round((0.045 + 0.001 * k) * 1000.0) / 1000.0},
                         {"currency", "USD/kWh"},
                         {"contact_person", json::array({contact(QStringLiteral("Client %1 ops").arg(id),
                                                                 QStringLiteral("ops%1@client.example").arg(id))})},
                         {"hosted_info", json::array({hosted("Z19 XP", 141, "TH/s", "BTC", 10 + k)})}};
        if (k == 0)
            body["name"] = "";
        if (k == 1) {
            for (int n = 2; n <= 5; ++n)
                body["contact_person"].push_back(
                    contact(QStringLiteral("Contact %1").arg(n), QStringLiteral("c%1@client.example").arg(n)));
        }
        if (k == 2) {
            body["hosted_info"] = json::array();
            // Twelve rows alternate K9 Air at 200 for even n and Z19 Pro at 110 for odd n, with
            // counts 1 to 12: 78 machines, 36 × 200 + 42 × 110 = 11820 TH/s, stored as 11.82 PH/s.
            for (int n = 0; n < 12; ++n)
                body["hosted_info"].push_back(
                    hosted(n % 2 ? "Z19 Pro" : "K9 Air", n % 2 ? 110 : 200, "TH/s", "BTC", n + 1));
        }
        if (k == 3) // a model no longer offered, its hashrate kept as text
            body["hosted_info"].push_back(hosted("Z15 Legacy", "90", "TH/s", "BTC", 64));
        if (k == 4)
            body["currency"] = "EUR/kWh";
        // With the key erased, makeCustomer leaves elec_price out of the record rather than
        // storing null.
        if (k == 6)
            body.erase("elec_price");
        if (k == 7)
            body["contact_person"] = json::array();
        json c = makeCustomer(id, body);
        // Done after makeCustomer because makeCustomer always writes a number; the text carries
        // two decimals.
        if (k == 5)
            c["hashrate"] = s(QString::number(c["hashrate"].get<double>(), 'f', 2)); // a hashrate sent as text
        m_customers.rows(102).push_back(c);
        m_customers.noteId(id);
    }
}

json PoolData::makeCustomer(qint64 id, const json &body) const
{
    qint64 count = 0;
    double th = 0.0;
    for (const json &h : body["hosted_info"]) {
        count += h["hosted_count"].get<qint64>();
        const json &rate = h["hashrate"];
        const double each =
            rate.is_string() ? QString::fromStdString(rate.get<std::string>()).toDouble() : rate.get<double>();
        th += each * double(h["hosted_count"].get<qint64>());
    }
    json c = json::object();
    c["id"] = id;
    c["index"] = 0;
    c["name"] = body["name"];
    c["currency"] = body["currency"];
    if (body.contains("elec_price"))
        c["elec_price"] = body["elec_price"];
    c["hashrate"] = std::round(th / 10.0) / 100.0;
    c["hashrate_unit"] = "PH/s";
    c["hosted_count"] = count;
    c["contact_person"] = body["contact_person"];
    c["updater"] = "admin";
    c["update_at"] = "2026-12-01 10:20:00";
    c["create_at"] = "2025-05-20 10:00:00";
    c["hosted_info"] = body["hosted_info"];
    return c;
}

// Copies the row and adds customer_name from this site's customer with the matching id; with no
// match, including customer_id 0, the name is empty. index comes from the row or defaults to 0,
// and each extra key is added only when the row has id or customer_id.
json PoolData::poolRow(int siteId, const json &row)
{
    QString customer;
    for (const json &c : customers(siteId)) {
        if (c["id"] == row.value("customer_id", json()))
            customer = text(c["name"]);
    }
    json out = json::object();
    for (const auto &[key, value] : row.items()) {
        out[key] = value;
        if (key == "id")
            out["index"] = row.value("index", json(0));
        if (key == "customer_id")
            out["customer_name"] = s(customer);
    }
    return out;
}

namespace {

// Checks a pool body; a refusal text, or nothing.
std::optional<QString> checkPool(const json &body, const std::vector<json> &customers)
{
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    // Checks run in a fixed order and return the first refusal, so a body with several problems
    // reports only the earliest.
    if (!nonEmptyText(body, "name"))
        return QStringLiteral("请填写矿池名称");
    // Pool 1 needs a non-empty address, account and observer; the pool 2 and 3 fields below may be
    // absent or empty but, when present, must be strings.
    for (const char *key : {"pool1_address", "pool1_account", "pool1_observer"}) {
        if (!nonEmptyText(body, key))
            return QStringLiteral("矿池1未填完");
    }
    for (const char *key :
         {"pool2_address", "pool3_address", "pool2_account", "pool3_account", "pool2_observer", "pool3_observer"}) {
        if (body.contains(key) && !body[key].is_string())
            return QStringLiteral("%1 须为文本").arg(QLatin1String(key));
    }
    // customer_id is optional, but when present must be an integer that matches a customer at this
    // site; no seeded customer has id 0, so sending 0 is refused there, while leaving the key out
    // stores 0 through fillPool.
    if (body.contains("customer_id")) {
        const json &id = body["customer_id"];
        if (!id.is_number_integer() ||
            std::none_of(customers.begin(), customers.end(), [&](const json &c) { return c["id"] == id; }))
            return QStringLiteral("客户不存在: %1").arg(text(id));
    }
    return std::nullopt;
}

// The record a pool body makes; members it leaves out are cleared.
void fillPool(json &record, const json &body)
{
    // Replaces rather than merges: each pool field missing from body becomes "" and customer_id
    // becomes 0, so an update must resend everything it wants kept. id, site_id, agent_id,
    // currency and create_at are not written here and survive an update.
    record["name"] = body["name"];
    record["customer_id"] = body.value("customer_id", json(0));
    for (int n = 1; n <= 3; ++n) {
        for (const char *part : {"address", "account", "observer"}) {
            const std::string key = "pool" + std::to_string(n) + "_" + part;
            record[key] = body.value(key, json(""));
        }
        const std::string address = "pool" + std::to_string(n) + "_address";
        // The type follows the stored address: "BTC" when it is non-empty, "" otherwise.
        record["pool" + std::to_string(n) + "_type"] = text(record[address]).isEmpty() ? "" : "BTC";
    }
    record["updater"] = "admin";
    record["update_at"] = nowText();
}

} // namespace

std::optional<QString> PoolData::addPool(int siteId, const json &body)
{
    // Validated before anything is built, so a refused body leaves the store unchanged.
    if (const auto bad = checkPool(body, customers(siteId)))
        return bad;
    // siteId must name an existing site, since its agentId is read here.
    const SimSite *site = m_data.site(siteId);
    // The name and customer_id defaults are overwritten by fillPool; the id comes from the pool
    // store's nextId.
    json record = json{{"id", m_pools.nextId()},       {"name", ""},       {"customer_id", 0}, {"site_id", siteId},
                       {"agent_id", s(site->agentId)}, {"currency", "USD"}};
    fillPool(record, body);
    // create_at takes the same nowText value as update_at.
    record["create_at"] = record["update_at"];
    pools(siteId).push_back(std::move(record));
    return std::nullopt;
}

std::optional<QString> PoolData::updatePool(int siteId, qint64 id, const json &body)
{
    // The lookup comes before validation, so an unknown id is reported even when the body is also
    // invalid.
    json *record = m_pools.find(siteId, id);
    if (!record)
        return QStringLiteral("矿池不存在: %1").arg(id);
    if (const auto bad = checkPool(body, customers(siteId)))
        return bad;
    fillPool(*record, body);
    return std::nullopt;
}

std::optional<QString> PoolData::removePool(int siteId, qint64 id)
{
    if (!m_pools.remove(siteId, id))
        return QStringLiteral("矿池不存在: %1").arg(id);
    return std::nullopt;
}

// Strips hosted_info in place for list pages; hostedInfo serves those rows on their own.
void PoolData::customerRow(json &row)
{
    row.erase("hosted_info");
}

// Only id and name for each customer, in store order.
json PoolData::customersSimple(int siteId)
{
    json out = json::array();
    for (const json &c : customers(siteId))
        out.push_back({{"id", c["id"]}, {"name", c["name"]}});
    return out;
}

// Returns the customer's hosted_info, or nullopt when the id is unknown at that site.
std::optional<json> PoolData::hostedInfo(int siteId, qint64 id)
{
    const json *c = m_customers.find(siteId, id);
    if (!c)
        return std::nullopt;
    return (*c)["hosted_info"];
}

namespace {

// A submitted customer needs a finite numeric elec_price and numeric hashrates, so a seeded
// customer without a price or with a text hashrate cannot be saved back unchanged. currency must
// be a string but may be empty; contact_person and hosted_info may be left out, and a contact's
// name or email may be missing but not of another type.
std::optional<QString> checkCustomer(const json &body)
{
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    if (!nonEmptyText(body, "name"))
        return QStringLiteral("请填写客户名称");
    const json &price = body.value("elec_price", json());
    if (!price.is_number() || !std::isfinite(price.get<double>()))
        return QStringLiteral("托管电价须为数值");
    if (!body.value("currency", json()).is_string())
        return QStringLiteral("请选择电价单位");
    const json &contacts = body.value("contact_person", json::array());
    if (!contacts.is_array())
        return QStringLiteral("contact_person 须为列表");
    for (const json &c : contacts) {
        if (!c.is_object() || !c.value("name", json("")).is_string() || !c.value("email", json("")).is_string())
            return QStringLiteral("联系人格式错误");
    }
    const json &rows = body.value("hosted_info", json::array());
    if (!rows.is_array())
        return QStringLiteral("hosted_info 须为列表");
    for (const json &h : rows) {
        // hosted_count must be a non-negative integer; a count of 0 is accepted.
        if (!h.is_object() || !h.value("hosted_count", json()).is_number_integer() ||
            h["hosted_count"].get<qint64>() < 0)
            return QStringLiteral("托管台数须为整数");
        if (!h.value("hashrate", json()).is_number())
            return QStringLiteral("托管算力须为数值");
        if (!h.value("miner_type", json()).is_string())
            return QStringLiteral("请选择矿机型号");
    }
    return std::nullopt;
}

// Supplies empty contact_person and hosted_info lists so makeCustomer can read them; other keys
// pass through, but makeCustomer copies only its own set, so a submitted hashrate or hosted_count
// is recomputed.
json customerBody(const json &body)
{
    json out = body;
    out["contact_person"] = body.value("contact_person", json::array());
    out["hosted_info"] = body.value("hosted_info", json::array());
    return out;
}

} // namespace

std::optional<QString> PoolData::addCustomer(int siteId, const json &body)
{
    if (const auto bad = checkCustomer(body))
        return bad;
    json c = makeCustomer(m_customers.nextId(), customerBody(body));
    // makeCustomer's fixed timestamps are replaced by the current time for both fields.
    c["update_at"] = nowText();
    c["create_at"] = c["update_at"];
    customers(siteId).push_back(std::move(c));
    return std::nullopt;
}

std::optional<QString> PoolData::updateCustomer(int siteId, qint64 id, const json &body)
{
    json *stored = m_customers.find(siteId, id);
    if (!stored)
        return QStringLiteral("客户不存在: %1").arg(id);
    if (const auto bad = checkCustomer(body))
        return bad;
    // The body may carry an id only when it equals the path id; this is checked after the body's
    // content.
    if (body.contains("id") && body["id"] != id)
        return QStringLiteral("客户 id 与路径不符");
    // Builds a whole new record, so hashrate and hosted_count are recomputed and index resets to
    // 0; only create_at carries over from the stored record.
    json c = makeCustomer(id, customerBody(body));
    c["update_at"] = nowText();
    c["create_at"] = (*stored)["create_at"];
    *stored = std::move(c);
    return std::nullopt;
}

std::optional<QString> PoolData::removeCustomer(int siteId, qint64 id)
{
    if (!m_customers.remove(siteId, id))
        return QStringLiteral("客户不存在: %1").arg(id);
    // Its pools stay, without a customer.
    for (json &pool : pools(siteId)) {
        // Pools at this site that named the removed customer get 0, which poolRow shows with an
        // empty customer_name.
        if (pool["customer_id"] == id)
            pool["customer_id"] = 0;
    }
    return std::nullopt;
}

// A fixed list of five models; num and the hashrate options are strings, and every model offers
// work modes 0, 1 and 3, the same modes PowerData's checkTask accepts.
json PoolData::models()
{
    const auto model = [](int id, const char *name, const char *units, const char *coin, const char *num,
                          std::initializer_list<const char *> rates) {
        json hashrate = json::array();
        for (const char *r : rates)
            hashrate.push_back(r);
        return json{{"id", id},         {"model", name}, {"units", units},      {"work_mode", json::array({0, 1, 3})},
                    {"currency", coin}, {"num", num},    {"hashrate", hashrate}};
    };
    return json::array({model(1, "Z19 Pro", "TH/s", "BTC", "76", {"104", "110", "115"}),
                        model(2, "Z19 XP", "TH/s", "BTC", "110", {"134", "141", "148.5"}),
                        model(3, "Z21 Hydro", "TH/s", "BTC", "216", {"320", "335", "350"}),
                        model(4, "K9 Air", "TH/s", "BTC", "160", {"190", "200"}),
                        model(5, "L7 Scrypt", "GH/s", "LTC", "120", {"9050", "9500"})});
}

// Built on the first call and kept in m_pools; later calls return the same instance, so edits made
// through it persist.
PoolData &SimData::pools()
{
    if (!m_pools)
        m_pools = std::make_shared<PoolData>(m_seed, *this);
    return *m_pools;
}

} // namespace sim
