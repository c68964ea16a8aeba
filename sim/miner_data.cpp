/*
 * Builds a repeatable fleet of simulated miners for each site and answers list, selector, count,
 * export and command requests against it. The constructor records each site's fleet size, agent
 * id, seeded pool groups and the pool addresses those groups allow; miners() builds a site's rows
 * from a seeded generator the first time they are asked for. Every row holds its members in one
 * fixed order, so at() finds a member by position. Queries pass through list::select with the
 * store's own label and fault rules, and exports and commands act on the rows rangeOf picks. A
 * command edits rows in place, stamps their update time, drops the cached serial counts and
 * records itself.
 */
#include "miner_data.h"

#include "list_query.h"
#include "numbers.h"
#include "pool_data.h"
#include "rng.h"
#include "sim_data.h"
#include "xlsx_writer.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>
#include <utility>

namespace sim {

using list::s;
using list::text;

namespace {

// One hardware model: idealTh becomes rate_ideal and the base of every rate, watts the base power,
// hydro rows get liquid temperatures and no fans, and chips is the chip count per chain.
struct Model
{
    const char *name;
    int idealTh;
    int watts;
    bool hydro;
    int chips;
};

// generate() picks a model from two rolls: when the first falls under 40 it takes index 1
// outright, otherwise a second roll chooses among all four entries.
constexpr Model models[] = {
    {"Z19 Pro", 110, 3250, false, 76},
    {"Z19 XP", 141, 3010, false, 110},
    {"Z21 Hydro", 335, 5360, true, 216},
    {"K9 Air", 200, 3500, false, 160},
};

const char *const firmwares[] = {"2026.10.18-zv1", "2026.08.02-zv1", "2025.12.30-zv0", "2026.11.21-zv2"};
const char *const boards[] = {"CTL-A3", "CTL-B1", "CTL-X7"};
const char *const customers[] = {"Hashpower Ltd", "北辰算力", "Blockline Hosting"};
// Codes are drawn by index modulo the array length; a code drawn twice in one row is kept only
// once.
const char *const faultCodes[] = {"E1001", "E1002", "E1004", "E1009", "E1012", "E1033", "E1040", "E1046", "E1011"};
// Replaces pool1_address in about 3% of rows; the address comes from no pool group, so those rows
// fall outside the site's legal pools and count as pool_fault.
constexpr auto illegalPool = "stratum+tcp://stratum.unknownpool.example:3333";

// The members of a list row, in the order the back end sends them.
const std::vector<std::string> &fieldOrder()
{
    // generate() must append members in exactly this order, because at() looks a known key up by
    // its position here; a key placed elsewhere in a row reads as null.
    static const std::vector<std::string> order = {"id",
                                                   "index",
                                                   "ip",
                                                   "name",
                                                   "status",
                                                   "total_power_consumption",
                                                   "total_power_consumption_unit",
                                                   "supply_liquid_temp",
                                                   "return_liquid_temp",
                                                   "distribution_box_power",
                                                   "distribution_box_power_unit",
                                                   "site_id",
                                                   "shelf_id",
                                                   "start_ip",
                                                   "end_ip",
                                                   "site_name",
                                                   "shelf_name",
                                                   "customer_id",
                                                   "customer_name",
                                                   "currency",
                                                   "pool1_observer",
                                                   "pool2_observer",
                                                   "pool3_observer",
                                                   "pool1_type",
                                                   "pool2_type",
                                                   "pool3_type",
                                                   "elec_price",
                                                   "elec_price_unit",
                                                   "hashrate",
                                                   "hashrate_unit",
                                                   "hosted_count",
                                                   "contact_person",
                                                   "power",
                                                   "power_unit",
                                                   "current_power_consumption",
                                                   "current_power_consumption_unit",
                                                   "power_load",
                                                   "power_load_unit",
                                                   "power_price",
                                                   "price_unit",
                                                   "ajust_type",
                                                   "ajust_content",
                                                   "start_time",
                                                   "end_time",
                                                   "target_power",
                                                   "target_percent",
                                                   "target_power_unit",
                                                   "task_type",
                                                   "updater",
                                                   "kind",
                                                   "timer_task",
                                                   "condition_task",
                                                   "agent_id",
                                                   "miner_account",
                                                   "miner_password",
                                                   "mac",
                                                   "network",
                                                   "protocol",
                                                   "miner_type",
                                                   "sn",
                                                   "board1_sn",
                                                   "board2_sn",
                                                   "board3_sn",
                                                   "board4_sn",
                                                   "power_sn",
                                                   "freq1",
                                                   "freq2",
                                                   "freq3",
                                                   "freq4",
                                                   "working_vol",
                                                   "work_mode",
                                                   "chips1_num",
                                                   "chips2_num",
                                                   "chips3_num",
                                                   "fan1_speed",
                                                   "fan2_speed",
                                                   "fan3_speed",
                                                   "fan4_speed",
                                                   "fan_num",
                                                   "fan_status",
                                                   "pool1_address",
                                                   "pool2_address",
                                                   "pool3_address",
                                                   "pool1_account",
                                                   "pool2_account",
                                                   "pool3_account",
                                                   "pool1_status",
                                                   "pool2_status",
                                                   "pool3_status",
                                                   "pool_rejection_rate",
                                                   "running_time",
                                                   "rate_5s",
                                                   "rate_30m",
                                                   "rate_avg",
                                                   "rate_ideal",
                                                   "rate_sale",
                                                   "rate_unit",
                                                   "chain_num",
                                                   "inlet_temp",
                                                   "outlet_temp",
                                                   "firmware_version",
                                                   "update_at",
                                                   "create_at",
                                                   "ctl_board_type",
                                                   "power_percent",
                                                   "real_power",
                                                   "fault_type",
                                                   "off_shelf_reason"};
    return order;
}

// Rows are built in fieldOrder(), so a member is found by its position instead of a scan.
const json &at(const json &row, const char *key)
{
    // Maps each known key to its position, built once on first use.
    static const std::unordered_map<std::string, size_t> index = [] {
        std::unordered_map<std::string, size_t> m;
        for (size_t i = 0; i < fieldOrder().size(); ++i)
            m.emplace(fieldOrder()[i], i);
        return m;
    }();
    // One shared null returned for every absent member, so the returned reference stays valid
    // after the call.
    static const json none;
    const auto it = index.find(key);
    if (it == index.end()) {
        const auto found = row.find(key);
        return found == row.end() ? none : *found;
    }
    // The ordered object stores its members as a vector of pairs, which allows the positional jump
    // below; a row that is not a JSON object makes get_ref throw.
    const auto &members = row.get_ref<const json::object_t &>();
    // Both the bound and the key are checked, so a row with another layout yields null instead of
    // an unrelated member.
    if (it->second >= members.size() || members.begin()[qsizetype(it->second)].first != key)
        return none; // not a miner row
    return members.begin()[qsizetype(it->second)].second;
}

json &at(json &row, const char *key)
{
    // The writable form that lets control() assign members in place; the key must already sit at
    // its expected position in the row.
    return const_cast<json &>(at(std::as_const(row), key));
}

// Off the shelf only when off_shelf_reason holds an integer of 0 or more; -1 and null both count
// as on shelf.
bool onShelf(const json &row)
{
    const json &r = at(row, "off_shelf_reason");
    return !r.is_number_integer() || r.get<int>() < 0;
}

// Online needs both an on-shelf row and network "s"; shelved rows are never online, whatever their
// network member says.
bool online(const json &row)
{
    return onShelf(row) && at(row, "network") == "s";
}

// Several members hold numbers as text, such as "42" for outlet_temp, so both JSON numbers and
// parsable texts are read; anything else gives the fallback.
double number(const json &value, double fallback = 0.0)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
}

// fault_type comes in three shapes: a JSON array of codes, a bracketed text such as "[E1001,
// E1004]", or the empty text. The text is stripped of its brackets, split on commas and trimmed,
// giving E1001 and E1004; the empty text gives an empty list.
QStringList faultsOf(const json &row)
{
    const json &f = at(row, "fault_type");
    QStringList out;
    if (f.is_array()) {
        for (const json &c : f)
            out << text(c);
        return out;
    }
    QString t = text(f).trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        t = t.mid(1, t.size() - 2);
    for (const QString &piece : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    }
    return out;
}

// Adapts at() to the list::MemberFn signature so list::select uses the positional lookup.
const json &member(const json &row, const std::string &key)
{
    return at(row, key.c_str());
}

} // namespace

// Pool groups are read once per site here and kept, and the legal addresses are gathered from
// every group's three pool addresses, without duplicates, in order of first appearance.
MinerData::MinerData(quint32 seed, SimData &data) : m_seed(seed), m_pools(data.pools())
{
    // Sites 101 to 104 get fixed fleet sizes; any other site gets 40 miners.
    static const QHash<int, int> counts = {{101, 3000}, {102, 1200}, {103, 450}, {104, 60}};
    for (const SimSite &site : data.sites) {
        // The miners are made from the groups as seeded, whatever later writes do to the pools.
        const json groups = m_pools.seedGroups(site.id);
        m_groups.insert(site.id, groups);
        m_sites.insert(site.id, {counts.value(site.id, 40), site.agentId});
        QList<QString> legal;
        for (const json &g : groups) {
            for (const char *key : {"pool1_address", "pool2_address", "pool3_address"}) {
                const QString a = text(g[key]);
                if (!a.isEmpty() && !legal.contains(a))
                    legal << a;
            }
        }
        m_legalPools.insert(site.id, legal);
    }
}

json MinerData::poolGroups(int siteId) const
{
    return m_pools.all(siteId);
}

bool MinerData::hasSite(int siteId) const
{
    return m_sites.contains(siteId);
}

// Joins, with spaces, every input generate() reads: the seed, the site id, the fleet size, the
// agent id and the seeded groups as JSON text. Equal keys therefore mean equal generated rows.
QByteArray MinerData::seedKey(int siteId) const
{
    const auto site = m_sites.value(siteId);
    return QByteArray::number(m_seed) + ' ' + QByteArray::number(siteId) + ' ' + QByteArray::number(site.first) + ' ' +
           site.second.toUtf8() + ' ' + QByteArray::fromStdString(m_groups.value(siteId).dump());
}

std::vector<json> &MinerData::miners(int siteId)
{
    // A site's miners are made the first time someone asks for them.
    auto it = m_miners.find(siteId);
    // The entry is inserted before generation so a site unknown to m_sites still gets a stable
    // empty list; generate() fills the same entry through m_miners[siteId].
    if (it == m_miners.end()) {
        const auto site = m_sites.constFind(siteId);
        it = m_miners.insert(siteId, {});
        if (site != m_sites.constEnd())
            generate(siteId, site->first, site->second);
    }
    return *it;
}

// Sites without an entry share one static empty list, so callers always get a reference back.
const QList<QString> &MinerData::legalPools(int siteId) const
{
    static const QList<QString> none;
    const auto it = m_legalPools.constFind(siteId);
    return it == m_legalPools.constEnd() ? none : *it;
}

// The generator is seeded from the seed and the site id, so each site has its own repeatable
// stream. Every value depends on the exact sequence of draws: adding, removing or reordering a
// draw anywhere in the loop changes every later row of the site.
void MinerData::generate(int siteId, int count, const QString &agentId)
{
    Rng rng(m_seed ^ quint32(siteId * 7919));
    const json groups = m_groups.value(siteId);
    std::vector<json> &rows = m_miners[siteId];
    rows.clear();
    rows.reserve(size_t(count));
    QStringList sns;
    for (int i = 0; i < count; ++i) {
        const Model &model = models[rng.range(0, 99) < 40 ? 1 : rng.range(0, 3)];
        // Miners fill 300-slot boxes of ten 30-slot racks; for index 645, box is 3 and rack is 45
        // / 30 + 1 = 2.
        const int box = i / 300 + 1;
        const int rack = (i % 300) / 30 + 1;
        // About 2% of rows go off the shelf, and 93% of the rest are online.
        const bool shelfOff = rng.chance(0.02);
        const bool isOnline = !shelfOff && rng.chance(0.93);
        // Rolls under 75 give mode "0", then under 81 "1", under 91 "3", under 96 "2", and the
        // rest "4".
        const int modeRoll = rng.range(0, 99);
        const QString mode = modeRoll < 75   ? QStringLiteral("0")
                             : modeRoll < 81 ? QStringLiteral("1")
                             : modeRoll < 91 ? QStringLiteral("3")
                             : modeRoll < 96 ? QStringLiteral("2")
                                             : QStringLiteral("4");
        // Every seventh index, including 0, uses group 2, other multiples of 3 use group 1, and
        // the rest group 0; at() throws when the site has fewer than three groups. Index 21 takes
        // group 2, 9 takes group 1, 10 takes group 0.
        const json &group = groups.at(i % 7 == 0 ? 2 : (i % 3 == 0 ? 1 : 0));
        // The third octet is i / 250 and the fourth i % 250 + 2, so the last part never falls to 0
        // or 1; index 645 gives third 2 and fourth 147.
        const QString ip = QStringLiteral("10.%1.%2.%3").arg(siteId % 250).arg(i / 250).arg(i % 250 + 2);

        // rate_5s, rate_30m and rate_avg, left null for offline rows.
        json rates[3] = {nullptr, nullptr, nullptr};
        // Of the online rows, 3% report zero rates and 6% of the others run low; the draws happen
        // only for online rows, which shifts the stream accordingly.
        const bool zero = isOnline && rng.chance(0.03);
        const bool low = isOnline && !zero && rng.chance(0.06);
        if (isOnline) {
            for (json &r : rates) {
                // A low row draws each rate from 0.4 to 0.8 of the ideal and a normal one from
                // 0.92 to 1.04, taking unit() as a fraction from 0 to 1; sleep mode "1" and zero
                // rows force 0.
                double v = model.idealTh * (low ? 0.4 + rng.unit() * 0.4 : 0.92 + rng.unit() * 0.12);
                if (mode == QLatin1String("1") || zero)
                    v = 0.0;
                else if (rng.chance(0.1))
                    v = std::round(v); // whole values still travel as reals, e.g. 141.0
                else
                    v = round2(v);
                r = v;
            }
        }
        // Cool outlets stay at most 34 + 42 = 76, below the 80 that temp_high needs, so only these
        // hot rows, 82 to 96, land in that category.
        const bool hot = isOnline && rng.chance(0.03);
        const int inlet = rng.range(18, 34);
        const int outlet = hot ? rng.range(82, 96) : inlet + rng.range(28, 42);

        // About 0.5% of rows get no serial and 0.4% reuse an earlier one; these feed the sn_empty
        // and sn_dulp categories.
        QString sn = rng.chance(0.005) ? QString() : QStringLiteral("ZV%1").arg(rng.code(14));
        if (!sns.isEmpty() && rng.chance(0.004))
            sn = sns.at(int(rng.next() % quint32(sns.size()))); // a second machine with the same serial
        if (!sn.isEmpty())
            sns << sn;

        // About 6% of rows get one to three distinct codes, stored as a JSON array in 15% of those
        // cases and as bracketed text otherwise, the two shapes faultsOf() reads.
        json fault = "";
        if (rng.chance(0.06)) {
            QStringList codes;
            const int n = rng.range(1, 3);
            for (int k = 0; k < n; ++k) {
                const QString c = QLatin1String(faultCodes[rng.next() % (sizeof(faultCodes) / sizeof(*faultCodes))]);
                if (!codes.contains(c))
                    codes << c;
            }
            if (rng.chance(0.15)) {
                fault = json::array();
                for (const QString &c : codes)
                    fault.push_back(s(c));
            } else {
                fault = s(QLatin1Char('[') + codes.join(QStringLiteral(", ")) + QLatin1Char(']'));
            }
        }

        // Hydro rows report 0 for every fan; offline air rows leave each fan null with even odds;
        // a fan fault zeroes the third fan and sets fan_status to "f".
        const bool fanFault = !model.hydro && isOnline && rng.chance(0.02);
        json fans[4];
        for (int f = 0; f < 4; ++f) {
            if (model.hydro)
                fans[f] = 0;
            else if (!isOnline && rng.chance(0.5))
                fans[f] = nullptr;
            else
                fans[f] = (fanFault && f == 2) ? 0 : rng.range(3600, 6600);
        }
        // Online rows usually carry the model's full chip count per chain, but 4% of chains lose 1
        // to 20 chips; offline rows leave them null.
        json chips[3];
        for (json &c : chips)
            c = isOnline ? json(rng.chance(0.04) ? model.chips - rng.range(1, 20) : model.chips) : json(nullptr);

        const bool illegal = rng.chance(0.03);
        // Box number followed by a two-digit rack; box 3, rack 2 gives "r302".
        const QString rackTag = QStringLiteral("r%1%2").arg(box).arg(rack, 2, 10, QLatin1Char('0'));
        // A group account gets the rack tag appended; a group without that account leaves the
        // row's account empty.
        const auto poolAccount = [&](const char *key) {
            const QString a = text(group[key]);
            return a.isEmpty() ? std::string() : s(a + QLatin1Char('.') + rackTag);
        };
        // No address means no status; an offline row is "Dead" or empty with even odds; an online
        // row is "Alive" nine times in ten.
        const auto poolStatus = [&](const char *addressKey) -> std::string {
            if (text(group[addressKey]).isEmpty())
                return "";
            if (!isOnline)
                return rng.chance(0.5) ? "Dead" : "";
            return rng.chance(0.9) ? "Alive" : "Dead";
        };
        const int watts = model.watts + rng.range(-120, 120);
        // A fixed base time plus up to an hour, so generated timestamps repeat from run to run.
        const QDateTime updated = QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC).addSecs(rng.range(0, 3599));
        // Reasons 0 to 7 mark a shelved row; -1 means on the shelf.
        const int offReason = shelfOff ? rng.range(0, 7) : -1;

        json row = json::object();
        auto &members = row.get_ref<json::object_t &>();
        // Reserves room for the members appended below so the vector does not regrow while the row
        // is built.
        members.reserve(108);
        // Members are appended in the row order; no lookups while building.
        const auto put = [&members](const char *key, json value) { members.emplace_back(key, std::move(value)); };
        // Unique across sites while a fleet stays under 100000 miners; site 101, index 0 gives
        // 10100001.
        put("id", siteId * 100000 + i + 1);
        put("index", i + 1);
        put("ip", s(ip));
        put("name", s(QStringLiteral("M-%1-%2").arg(box).arg(i % 300 + 1)));
        put("status", isOnline ? 1 : 0);
        // Kilowatts as text with two decimals; 3130 W gives "3.13".
        put("total_power_consumption", isOnline ? s(QString::number(watts / 1000.0, 'f', 2)) : "0");
        put("total_power_consumption_unit", "kW");
        put("supply_liquid_temp", model.hydro ? round2(36.0 + rng.unit() * 4) : 0.0);
        put("return_liquid_temp", model.hydro ? round2(44.0 + rng.unit() * 6) : 0.0);
        put("distribution_box_power", 0.0);
        put("distribution_box_power_unit", "kW");
        // The site id times 100 plus the box; site 101, box 3 gives "10103".
        put("site_id", s(QString::number(siteId * 100 + box)));
        put("shelf_id", s(QStringLiteral("R%1").arg(rack)));
        put("start_ip", "");
        put("end_ip", "");
        put("site_name", s(QStringLiteral("%1号箱").arg(box)));
        put("shelf_name", s(QStringLiteral("Rack %1").arg(rack)));
        put("customer_id", i % 3 + 1);
        put("customer_name", customers[i % 3]);
        put("currency", "USD");
        put("pool1_observer", group["pool1_observer"]);
        put("pool2_observer", "");
        put("pool3_observer", "");
        put("pool1_type", "BTC");
        put("pool2_type", "BTC");
        put("pool3_type", group["pool3_type"]);
        put("elec_price", rng.chance(0.5) ? json(nullptr) : json(0.052));
        put("elec_price_unit", "USD/kWh");
        // Mirrors rate_avg, with 0.0 standing in for a null rate.
        put("hashrate", rates[2].is_null() ? 0.0 : rates[2].get<double>());
        put("hashrate_unit", "TH/s");
        put("hosted_count", 0);
        put("contact_person", json::array());
        put("power", isOnline ? double(watts) : 0.0);
        put("power_unit", "W");
        put("current_power_consumption", isOnline ? double(watts) : 0.0);
        put("current_power_consumption_unit", "W");
        put("power_load", 0.0);
        put("power_load_unit", "kW");
        put("power_price", 0.0);
        put("price_unit", "USD/kWh");
        put("ajust_type", 0);
        put("ajust_content", nullptr);
        put("start_time", 0);
        put("end_time", 0);
        put("target_power", 0.0);
        put("target_percent", nullptr);
        put("target_power_unit", "W");
        put("task_type", 0);
        put("updater", "");
        put("kind", "");
        put("timer_task", nullptr);
        put("condition_task", json::array());
        put("agent_id", s(agentId));
        put("miner_account", "root");
        put("miner_password", "root");
        // The last three bytes are the site id modulo 256 and the two low bytes of the index, in
        // upper-case hex; site 101, index 645 gives 65:02:85.
        put("mac", s(QStringLiteral("C8:7F:54:%1:%2:%3")
                         .arg(siteId % 256, 2, 16, QLatin1Char('0'))
                         .arg((i >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                         .arg(i & 0xFF, 2, 16, QLatin1Char('0'))
                         .toUpper()));
        put("network", isOnline ? "s" : "f");
        put("protocol", rng.chance(0.85) ? "DHCP" : "Static");
        put("miner_type", model.name);
        put("sn", s(sn));
        put("board1_sn", s(QStringLiteral("HB%1").arg(rng.code(12))));
        put("board2_sn", s(QStringLiteral("HB%1").arg(rng.code(12))));
        put("board3_sn", s(QStringLiteral("HB%1").arg(rng.code(12))));
        put("board4_sn", "");
        put("power_sn", s(QStringLiteral("PS%1").arg(rng.code(12))));
        put("freq1", s(QString::number(rng.range(480, 560))));
        put("freq2", s(QString::number(rng.range(480, 560))));
        put("freq3", s(QString::number(rng.range(480, 560))));
        put("freq4", "");
        put("working_vol", s(QString::number(13.2 + rng.range(0, 12) / 10.0, 'f', 1)));
        put("work_mode", s(mode));
        put("chips1_num", chips[0]);
        put("chips2_num", chips[1]);
        put("chips3_num", chips[2]);
        put("fan1_speed", fans[0]);
        put("fan2_speed", fans[1]);
        put("fan3_speed", fans[2]);
        put("fan4_speed", fans[3]);
        put("fan_num", model.hydro ? 0 : 4);
        put("fan_status", fanFault ? "f" : "s");
        put("pool1_address", illegal ? json(illegalPool) : group["pool1_address"]);
        put("pool2_address", group["pool2_address"]);
        put("pool3_address", group["pool3_address"]);
        put("pool1_account", poolAccount("pool1_account"));
        put("pool2_account", poolAccount("pool2_account"));
        put("pool3_account", poolAccount("pool3_account"));
        put("pool1_status", poolStatus("pool1_address"));
        put("pool2_status", poolStatus("pool2_address"));
        put("pool3_status", poolStatus("pool3_address"));
        put("pool_rejection_rate", rng.chance(0.02) ? json(nullptr) : json(round2(rng.unit() * 0.6)));
        // Null in 1% of rows; otherwise seconds up to forty days when online and 0 when offline.
        put("running_time", rng.chance(0.01) ? json(nullptr) : json(isOnline ? rng.range(600, 40 * 86400) : 0));
        put("rate_5s", rates[0]);
        put("rate_30m", rates[1]);
        put("rate_avg", rates[2]);
        put("rate_ideal", model.idealTh);
        put("rate_sale", int(model.idealTh * 0.97));
        put("rate_unit", "TH/s");
        put("chain_num", 3);
        put("inlet_temp", s(QString::number(inlet)));
        put("outlet_temp", s(QString::number(outlet)));
        // The modulo matches the four firmware names, as the one below matches the three boards.
        put("firmware_version", firmwares[rng.next() % 4]);
        // Odd indices carry ISO UTC text and even ones local time in another layout, so the even
        // rows depend on the host's time zone.
        put("update_at", s(i % 2 ? updated.toString(Qt::ISODate)
                                 : updated.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        // Days stop at 28, so every month yields a valid date.
        put("create_at", s(QDateTime(QDate(2025, 1 + i % 12, 1 + i % 28), QTime(9, 0))
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        put("ctl_board_type", boards[rng.next() % 3]);
        // Watts per unit of average rate with one decimal; 3250 W at 110 gives "29.5". Offline or
        // zero-rate rows get "-1".
        put("power_percent", isOnline && !rates[2].is_null() && rates[2].get<double>() > 0
                                 ? s(QString::number(watts / rates[2].get<double>(), 'f', 1))
                                 : std::string("-1"));
        put("real_power", isOnline ? s(QString::number(watts)) : std::string("-1"));
        put("fault_type", fault);
        // The chance is drawn before shelfOff is tested, so it consumes a draw on every row; 1% of
        // on-shelf rows get a null reason, which onShelf() still treats as on the shelf.
        put("off_shelf_reason", rng.chance(0.01) && !shelfOff ? json(nullptr) : json(offReason));
        rows.push_back(std::move(row));
    }
}

// Counts on-shelf rows per serial text, the empty serial included, and caches the result per site
// until control() drops it.
const QHash<QString, int> &MinerData::snCounts(int siteId)
{
    auto it = m_snCounts.find(siteId);
    if (it == m_snCounts.end()) {
        QHash<QString, int> counts;
        for (const json &row : miners(siteId)) {
            if (onShelf(row))
                ++counts[text(at(row, "sn"))];
        }
        it = m_snCounts.insert(siteId, counts);
    }
    return *it;
}

// Shelved rows belong to no category, so the shelf test comes first. With an ideal of 110 the
// threshold is 99: accept needs an average of at least 99 and low_hashrate an average above 0 and
// below 99. temp_high and the checks after it do not require the row to be online. An unknown
// label matches nothing.
bool MinerData::inCategory(int siteId, const json &row, const QString &label, const QString &workmod)
{
    if (!onShelf(row))
        return false;
    const double ideal = number(at(row, "rate_ideal"));
    const json &avg = at(row, "rate_avg");
    if (label == QLatin1String("onshelf"))
        return true;
    if (label == QLatin1String("online"))
        return online(row);
    if (label == QLatin1String("offline"))
        return !online(row);
    if (label == QLatin1String("accept"))
        return online(row) && avg.is_number() && avg.get<double>() >= 0.9 * ideal;
    if (label == QLatin1String("zero_hashrate"))
        return online(row) && at(row, "rate_5s").is_number() && at(row, "rate_5s").get<double>() == 0.0;
    if (label == QLatin1String("low_hashrate"))
        return online(row) && avg.is_number() && avg.get<double>() > 0.0 && avg.get<double>() < 0.9 * ideal;
    if (label == QLatin1String("temp_high"))
        return number(at(row, "outlet_temp")) >= 80.0;
    if (label == QLatin1String("pool_fault"))
        return !legalPools(siteId).contains(text(at(row, "pool1_address")));
    if (label == QLatin1String("sn_empty"))
        return text(at(row, "sn")).isEmpty();
    if (label == QLatin1String("sn_dulp"))
        return !text(at(row, "sn")).isEmpty() && snCounts(siteId).value(text(at(row, "sn"))) > 1;
    if (label == QLatin1String("fault"))
        return !faultsOf(row).isEmpty();
    if (label == QLatin1String("workmod"))
        return text(at(row, "work_mode")) == workmod;
    return false;
}

std::vector<const json *> MinerData::select(int siteId, const json &filter, QString *error)
{
    // Must list the same labels inCategory() recognises; any other label is refused before rows
    // are read.
    static const QStringList labels = {
        QStringLiteral("onshelf"),   QStringLiteral("online"),        QStringLiteral("offline"),
        QStringLiteral("accept"),    QStringLiteral("zero_hashrate"), QStringLiteral("low_hashrate"),
        QStringLiteral("temp_high"), QStringLiteral("pool_fault"),    QStringLiteral("sn_empty"),
        QStringLiteral("sn_dulp"),   QStringLiteral("fault"),         QStringLiteral("workmod")};
    list::Rules rules;
    rules.member = member;
    // A row matches the chosen fault codes when it carries any one of them, whichever shape its
    // fault_type takes; every other key returns nullopt and is compared by value.
    rules.selectorMatch = [](const std::string &key, const json &row, const json &values) -> std::optional<bool> {
        if (key != "fault_type")
            return std::nullopt;
        const QStringList codes = faultsOf(row);
        return std::any_of(values.begin(), values.end(), [&](const json &v) { return codes.contains(text(v)); });
    };
    // Returns an empty function with an error text for an unknown label or for "workmod" without a
    // mode; otherwise a predicate bound to this site and label.
    rules.label = [this, siteId](const json &f, QString *why) -> std::function<bool(const json &)> {
        const QString label = text(f["label"]);
        if (!labels.contains(label)) {
            *why = QStringLiteral("未知的筛选标签: %1").arg(label);
            return {};
        }
        const QString workmod = text(f.value("workmod", json("")));
        if (label == QLatin1String("workmod") && workmod.isEmpty()) {
            *why = QStringLiteral("缺少 workmod");
            return {};
        }
        return [this, siteId, label, workmod](const json &row) { return inCategory(siteId, row, label, workmod); };
    };
    return list::select(miners(siteId), filter, rules, error);
}

// error must start empty, because any text in it after selection is read as a failure and yields
// null.
json MinerData::page(int siteId, int page, int pageSize, const json &filter, QString *error)
{
    const auto rows = select(siteId, filter, error);
    if (!error->isEmpty())
        return nullptr;
    json out = list::page(rows, page, pageSize);
    // label_count counts the category over the whole site and ignores the filter's search and
    // selectors. Moving items out and back puts it after label_count in the ordered object.
    if (filter.is_object() && filter.contains("label")) {
        // The chip's own count: the category alone, as the counters report it; sent before the rows.
        const QString label = text(filter["label"]);
        const QString workmod = text(filter.value("workmod", json("")));
        qint64 n = 0;
        for (const json &row : miners(siteId))
            n += inCategory(siteId, row, label, workmod) ? 1 : 0;
        json items = std::move(out["items"]);
        out.erase("items");
        out["label_count"] = n;
        out["items"] = std::move(items);
    }
    return out;
}

// For each key, the distinct non-null values across the site, sorted with list::compareValues;
// fault codes come from faultsOf(), so both stored shapes contribute, and are sorted as text.
json MinerData::selector(int siteId)
{
    static const char *const keys[] = {"ctl_board_type", "fan_num",      "fan_status",    "firmware_version",
                                       "miner_type",     "network",      "pool1_account", "pool1_status",
                                       "pool2_account",  "pool2_status", "pool3_account", "pool3_status",
                                       "protocol",       "work_mode"};
    json out = json::object();
    for (const char *key : keys) {
        std::vector<json> values;
        for (const json &row : miners(siteId)) {
            const json &v = at(row, key);
            if (v.is_null())
                continue;
            if (std::none_of(values.begin(), values.end(), [&](const json &x) { return x == v; }))
                values.push_back(v);
        }
        std::sort(values.begin(), values.end(),
                  [key](const json &a, const json &b) { return list::compareValues(key, a, b) < 0; });
        out[key] = values;
    }
    QStringList codes;
    for (const json &row : miners(siteId)) {
        for (const QString &c : faultsOf(row)) {
            if (!codes.contains(c))
                codes << c;
        }
    }
    codes.sort();
    json faults = json::array();
    for (const QString &c : codes)
        faults.push_back(s(c));
    out["fault_type"] = faults;
    return out;
}

// Each count rescans every row of the site. Modes "0", "1" and "3" get named counts; any other
// mode found on a row, such as "2" or "4", becomes a scan entry, sorted as text.
json MinerData::aggregation(int siteId)
{
    json out;
    for (const char *key : {"onshelf", "online", "offline", "accept", "temp_high", "zero_hashrate", "low_hashrate",
                            "pool_fault", "sn_dulp", "sn_empty", "fault"}) {
        qint64 n = 0;
        for (const json &row : miners(siteId))
            n += inCategory(siteId, row, QLatin1String(key), {}) ? 1 : 0;
        out[key] = n;
    }
    const auto countMode = [&](const QString &mode) {
        qint64 n = 0;
        for (const json &row : miners(siteId))
            n += inCategory(siteId, row, QStringLiteral("workmod"), mode) ? 1 : 0;
        return n;
    };
    json scan = json::array();
    QStringList levels;
    for (const json &row : miners(siteId)) {
        const QString mode = text(at(row, "work_mode"));
        if (!mode.isEmpty() && mode != QLatin1String("0") && mode != QLatin1String("1") && mode != QLatin1String("3") &&
            !levels.contains(mode))
            levels << mode;
    }
    levels.sort();
    for (const QString &level : levels)
        scan.push_back({{"count", countMode(level)}, {"hz", s(level)}, {"key", s(level)}, {"title", ""}});
    out["workmode"] = {{"normal", countMode(QStringLiteral("0"))},
                       {"sleep", countMode(QStringLiteral("1"))},
                       {"low_power", countMode(QStringLiteral("3"))},
                       {"scan", scan}};
    return out;
}

// The same pool_fault count aggregation() reports, on its own.
json MinerData::poolFault(int siteId)
{
    qint64 n = 0;
    for (const json &row : miners(siteId))
        n += inCategory(siteId, row, QStringLiteral("pool_fault"), {}) ? 1 : 0;
    return json{{"pool_fault", n}};
}

namespace {

// The rows a command or export names: "ids" wins over "filter"; neither means every miner.
std::optional<std::vector<json *>> rangeOf(MinerData &data, int siteId, const json &body, QString *error)
{
    std::vector<json *> out;
    std::vector<json> &all = data.miners(siteId);
    // Every id must be an integer that matches a row; the first failure stops with an error and no
    // rows. Repeated ids repeat the row.
    if (body.contains("ids")) {
        const json &ids = body["ids"];
        if (!ids.is_array() || ids.empty()) {
            *error = QStringLiteral("未选择矿机");
            return std::nullopt;
        }
        for (const json &id : ids) {
            if (!id.is_number_integer()) {
                *error = QStringLiteral("ids 须为整数列表");
                return std::nullopt;
            }
            const auto it = std::find_if(all.begin(), all.end(), [&](const json &r) { return at(r, "id") == id; });
            if (it == all.end()) {
                *error = QStringLiteral("矿机不存在: %1").arg(QString::fromStdString(id.dump()));
                return std::nullopt;
            }
            out.push_back(&*it);
        }
        return out;
    }
    // The filter runs through select(), and the const is dropped because the rows live in this
    // store's mutable miners list.
    const auto rows = data.select(siteId, body.value("filter", json()), error);
    if (!error->isEmpty())
        return std::nullopt;
    for (const json *r : rows)
        out.push_back(const_cast<json *>(r));
    return out;
}

} // namespace

// The first column numbers the exported rows from 1 in selection order. Integers stay integers,
// other numbers become reals, null becomes an empty cell, and the rest is text, so a fault_type
// array is written as its JSON text.
std::optional<QByteArray> MinerData::exportXlsx(int siteId, const json &body, QString *error)
{
    if (!body.is_object()) {
        *error = QStringLiteral("请求体须为 JSON 对象");
        return std::nullopt;
    }
    const auto rows = rangeOf(*this, siteId, body, error);
    if (!rows)
        return std::nullopt;
    static const std::pair<const char *, const char *> columns[] = {{"序号", nullptr},
                                                                    {"IP", "ip"},
                                                                    {"MAC", "mac"},
                                                                    {"整机SN", "sn"},
                                                                    {"矿机类型", "miner_type"},
                                                                    {"网络状态", "network"},
                                                                    {"工作模式", "work_mode"},
                                                                    {"实时算力", "rate_5s"},
                                                                    {"平均算力", "rate_avg"},
                                                                    {"理论算力", "rate_ideal"},
                                                                    {"算力单位", "rate_unit"},
                                                                    {"入口温度", "inlet_temp"},
                                                                    {"出口温度", "outlet_temp"},
                                                                    {"故障类型", "fault_type"},
                                                                    {"池1地址", "pool1_address"},
                                                                    {"池1矿工号", "pool1_account"},
                                                                    {"固件版本", "firmware_version"},
                                                                    {"更新时间", "update_at"}};
    QList<QVariantList> sheet;
    QVariantList header;
    for (const auto &[title, key] : columns)
        header << QString::fromUtf8(title);
    sheet << header;
    int n = 0;
    for (const json *row : *rows) {
        QVariantList cells;
        for (const auto &[title, key] : columns) {
            if (!key) {
                cells << ++n;
                continue;
            }
            const json &v = at(*row, key);
            if (v.is_number_integer())
                cells << v.get<qint64>();
            else if (v.is_number())
                cells << v.get<double>();
            else if (v.is_null())
                cells << QVariant();
            else
                cells << text(v);
        }
        sheet << cells;
    }
    return XlsxWriter::workbook(QStringLiteral("矿机列表"), sheet);
}

std::optional<QString> MinerData::control(const QString &command, int siteId, const json &body)
{
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    // agent_id is compared as text, so both the number 101 and the text "101" match site 101.
    if (!body.contains("agent_id") || text(body["agent_id"]) != QString::number(siteId))
        return QStringLiteral("agent_id 与站点不符");

    const auto textMember = [&](const char *key) -> std::optional<QString> {
        if (!body.contains(key) || !body[key].is_string())
            return std::nullopt;
        return QString::fromStdString(body[key].get<std::string>());
    };
    // Validate the command's own members before anything changes.
    std::function<void(json &)> apply;
    if (command == QLatin1String("reboot")) {
        // A null running_time stays null, as the generated data has it.
        apply = [](json &row) {
            if (!at(row, "running_time").is_null())
                at(row, "running_time") = 0;
        };
    } else if (command == QLatin1String("redhcp")) {
        apply = [](json &row) { at(row, "protocol") = "DHCP"; };
    } else if (command == QLatin1String("blink")) {
        if (!body.contains("blink") || !body["blink"].is_boolean())
            return QStringLiteral("blink 须为布尔值");
        apply = [](json &) {};
    } else if (command == QLatin1String("power")) {
        // The value must be text holding an integer from 500 to 10000; only online rows take the
        // new real_power.
        const auto value = textMember("power");
        bool ok = false;
        const int watts = value ? value->toInt(&ok) : 0;
        if (!ok || watts < 500 || watts > 10000)
            return QStringLiteral("功率须为 500 到 10000 之间的整数");
        apply = [watts](json &row) {
            if (at(row, "network") == "s")
                at(row, "real_power") = std::to_string(watts);
        };
    } else if (command == QLatin1String("powerpercent")) {
        // real_power becomes power times percent / 100, truncated; 3250 W at 90 gives 2925.
        // Offline rows keep theirs.
        const auto value = textMember("percent");
        bool ok = false;
        const int percent = value ? value->toInt(&ok) : 0;
        if (!ok || percent < 40 || percent > 120)
            return QStringLiteral("功率比例须为 40 到 120 之间的整数");
        apply = [percent](json &row) {
            if (at(row, "network") == "s")
                at(row, "real_power") = std::to_string(int(number(at(row, "power")) * percent / 100.0));
        };
    } else if (command == QLatin1String("workmod")) {
        // Only modes "0", "1" and "3" are accepted, although generated rows also hold "2" and "4".
        const auto value = textMember("workmod");
        if (!value || (*value != QLatin1String("0") && *value != QLatin1String("1") && *value != QLatin1String("3")))
            return QStringLiteral("工作模式无效");
        const std::string mode = value->toStdString();
        apply = [mode](json &row) { at(row, "work_mode") = mode; };
    } else if (command == QLatin1String("poolconf")) {
        // The group id must match a current pool group, and pool_operate must hold three integers,
        // each 0 or 1, one per pool slot.
        if (!body.contains("pool_subaccout_id") || !body["pool_subaccout_id"].is_number_integer())
            return QStringLiteral("缺少矿池组");
        const json groups = poolGroups(siteId);
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const json &g) { return g["id"] == body["pool_subaccout_id"]; });
        if (group == groups.end())
            return QStringLiteral("矿池组不存在");
        const json &operate = body.value("pool_operate", json());
        if (!operate.is_array() || operate.size() != 3 ||
            std::any_of(operate.begin(), operate.end(),
                        [](const json &o) { return !o.is_number_integer() || o.get<int>() < 0 || o.get<int>() > 1; }))
            return QStringLiteral("pool_operate 须为三个 0 或 1");
        const json g = *group;
        // Each slot takes the group's address. Its account stays the group's bare account when
        // that is empty or the slot's operate value is 1, otherwise the row's IP, dots turned to
        // "x", is appended; status becomes "Alive" for online rows, "Dead" for others, and empty
        // without an address.
        apply = [g, operate](json &row) {
            const QString ipSuffix = text(at(row, "ip")).replace(QLatin1Char('.'), QLatin1Char('x'));
            for (int n = 1; n <= 3; ++n) {
                const std::string address = "pool" + std::to_string(n) + "_address";
                const std::string account = "pool" + std::to_string(n) + "_account";
                const QString base = text(g[account]);
                at(row, address.c_str()) = g[address];
                at(row, account.c_str()) = base.isEmpty() || operate[size_t(n - 1)].get<int>() == 1
                                               ? s(base)
                                               : s(base + QLatin1Char('.') + ipSuffix);
                at(row, ("pool" + std::to_string(n) + "_status").c_str()) =
                    text(g[address]).isEmpty() ? "" : (at(row, "network") == "s" ? "Alive" : "Dead");
            }
        };
    } else if (command == QLatin1String("offshelf")) {
        // The reason must be an integer from 0 to 7, the same range generate() uses for shelved
        // rows.
        if (!body.contains("reason_code") || !body["reason_code"].is_number_integer() ||
            body["reason_code"].get<int>() < 0 || body["reason_code"].get<int>() > 7)
            return QStringLiteral("下架原因无效");
        const int reason = body["reason_code"].get<int>();
        apply = [reason](json &row) { at(row, "off_shelf_reason") = reason; };
    } else {
        return QStringLiteral("未知的命令: %1").arg(command);
    }

    QString error;
    // Rows are picked before any is changed, so a filter sees the state before this command.
    const auto rows = rangeOf(*this, siteId, body, &error);
    if (!rows)
        return error;
    Command record{command, siteId, body, {}};
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    for (json *row : *rows) {
        apply(*row);
        // Every affected row gets the current UTC time as update_at, even when apply leaves it
        // unchanged, as blink does.
        at(*row, "update_at") = s(now);
        record.ids << at(*row, "id").get<qint64>();
    }
    // Commands can move rows off the shelf, which changes the serial counts, so the cache is
    // rebuilt on next use.
    m_snCounts.remove(siteId);
    m_commands << record;
    return std::nullopt;
}

} // namespace sim

namespace sim {

// The miner store is made on first use and kept; its constructor reads the seeded pool groups of
// every site at that moment.
MinerData &SimData::miners()
{
    if (!m_miners)
        m_miners = std::make_shared<MinerData>(m_seed, *this);
    return *m_miners;
}

} // namespace sim
