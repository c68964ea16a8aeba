/*
 * Generates and serves per-site power data: usage, plant and adjustment records, timed and
 * conditional power tasks, a plant list and a one-day chart. The constructor fills four
 * RecordStore members for sites 101 to 103 from a per-site Rng, so the order of the draws fixes
 * every value; other sites get none. Seeded rows mix timestamp formats and include tasks that
 * checkTask would refuse, while submitted tasks pass checkTask before fillTask writes them. chart
 * computes each point from the minute, the seed and the site, with no stored series.
 * SimData::power builds the instance on first use.
 */
#include "power_data.h"

#include "list_query.h"
#include "numbers.h"
#include "rng.h"
#include "route_support.h"
#include "sim_data.h"

#include <QDateTime>

#include <cmath>
#include <map>

namespace sim {

using list::s;
using list::text;

namespace {

// Record times in the forms the back end mixes: plain, ISO with "Z", ISO without a zone, empty.
std::string stamp(int i, int minutesBack)
{
    // Steps back minutesBack minutes from a fixed UTC moment; i % 17 picks the form, so in each 17
    // rows one is ISO with Z (3), one ISO without zone (8) and one empty (5).
    const QDateTime t = QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC).addSecs(-60LL * minutesBack);
    switch (i % 17) {
    case 3:
        return s(t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    case 8:
        return s(t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    case 5:
        return "";
    default:
        return s(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

// threshold_value is left out when threshold is null; the other keys are always set.
json rule(int plant, const char *compare, const json &threshold, int count, int workmod)
{
    json r = json{{"power_id", plant}, {"compare", compare}};
    if (!threshold.is_null())
        r["threshold_value"] = threshold;
    r["threshold_count"] = count;
    r["target_workmod"] = workmod;
    return r;
}

} // namespace

PowerData::PowerData(quint32 seed, SimData &data) : m_seed(seed)
{
    struct Counts
    {
        int usage, plant, adjust, tasks;
    };
    // Row counts per site in the order usage, plant, adjust, tasks; sites not listed, such as 104,
    // get no power records.
    static const std::map<int, Counts> counts = {{101, {72, 64, 58, 56}}, {102, {12, 10, 8, 6}}, {103, {3, 3, 2, 2}}};
    for (const SimSite &site : data.sites) {
        const auto c = counts.find(site.id);
        if (c == counts.end())
            continue;
        // Each site has its own generator from the seed and its id, so its values do not depend on
        // which other sites exist; within a site they follow the exact sequence of unit() calls
        // across all four loops, so adding or removing a draw shifts every later value.
        Rng rng(seed ^ (quint32(site.id) * 32452843u));
        // Ids are site.id * 100000 plus 0, 10000, 20000 or 30000 by kind plus i + 1; for site 101
        // the first usage id is 10100001 and the first task 10130001.
        const qint64 base = qint64(site.id) * 100000;
        for (int i = 0; i < c->second.usage; ++i) {
            // power is 38 to 52 MW, and current consumption 90 to 100 percent of it.
            const double mw = round2(38.0 + rng.unit() * 14.0);
            m_usage.rows(site.id).push_back(json{{"id", base + i + 1},
                                                 {"index", i + 1},
                                                 {"power", mw},
                                                 {"power_unit", "MW"},
                                                 {"current_power_consumption", round2(mw * (0.9 + rng.unit() * 0.1))},
                                                 {"current_power_consumption_unit", "MW"},
                                                 {"create_at", stamp(i, i * 10)}});
        }
        for (int i = 0; i < c->second.plant; ++i) {
            m_plantRecords.rows(site.id).push_back(json{{"id", base + 10000 + i + 1},
                                                        {"index", i + 1},
                                                        {"power_price", round4(0.041 + rng.unit() * 0.02)},
                                                        {"price_unit", "USD/kWh"},
                                                        {"power_load", round2(50.0 + rng.unit() * 10.0)},
                                                        {"power_load_unit", "MW"},
                                                        {"current_power_consumption", round2(40.0 + rng.unit() * 12.0)},
                                                        {"current_power_consumption_unit", "MW"},
                                                        {"create_at", stamp(i, i * 15)}});
        }
        for (int i = 0; i < c->second.adjust; ++i) {
            // Types 0 to 3, and now and then one the console does not know.
            const int type = i % 11 == 10 ? 5 : i % 4;
            json content = json::object();
            // Types 0 and 1 carry a power target, and rows with i % 3 == 0 also a percent of 60 +
            // 5 × (i % 7), e.g. i = 9 gives 70; types 2, 3 and 5 carry a price rule, GT only for
            // type 2.
            if (type <= 1) {
                content["target_power"] = round2(30.0 + rng.unit() * 20.0);
                content["target_power_unit"] = "MW";
                if (i % 3 == 0)
                    content["target_power_percent"] = 60.0 + 5.0 * (i % 7);
            } else {
                content["target_power"] = 0.0;
                content["target_power_unit"] = "MW";
                content["compare"] = type == 2 ? "GT" : "LTE";
                content["threshold_value"] = round4(0.05 + 0.002 * (i % 5));
                // The work mode cycles 1, 3, 0 by i % 3 and is stored as a double.
                content["target_workmod"] = double(i % 3 == 0 ? 1 : i % 3 == 1 ? 3 : 0);
            }
            m_adjustRecords.rows(site.id).push_back(json{{"id", base + 20000 + i + 1},
                                                         {"index", i + 1},
                                                         {"ajust_type", type},
                                                         {"ajust_content", content},
                                                         {"updater", i % 2 ? "admin" : "scheduler"},
                                                         {"create_at", stamp(i, i * 30)}});
        }
        // Even i become time tasks and odd i condition tasks, with some indexes altered below;
        // only the tasks register their ids with noteId, the store addTask takes nextId from.
        for (int i = 0; i < c->second.tasks; ++i) {
            json task = json{{"id", base + 30000 + i + 1}, {"index", i + 1}};
            if (i % 2 == 0) {
                task["kind"] = "time";
                json timer = json::object();
                // i = 2, 6, 10, … set a percent of 70 + i % 25 with target_power 0; the others a
                // target of 35 + i % 10 MW, or 42.5 at i = 4.
                if (i % 4 == 2) {
                    timer["target_power"] = 0;
                    timer["target_power_unit"] = "MW";
                    timer["target_power_percent"] = 70 + i % 25;
                } else {
                    timer["target_power"] = i == 4 ? json(42.5) : json(35 + i % 10); // one with a fraction
                    timer["target_power_unit"] = "MW";
                }
                // Windows are seconds from midnight, 08:00 to 12:00 and 18:30 to 22:00, in the
                // whole-minute form checkTask requires; i = 8 gets an empty list.
                timer["times"] = i == 8 ? json::array()
                                        : json::array({{{"start", 8 * 3600}, {"end", 12 * 3600}},
                                                       {{"start", 18 * 3600 + 30 * 60}, {"end", 22 * 3600}}});
                if (i != 6) // a time task that lost its schedule
                    task["timer_task"] = timer;
                task["condition_task"] = json::array();
            } else {
                task["kind"] = "condition";
                task["timer_task"] = nullptr;
                // Two rules on plant 1, GT before LTE as checkTask requires; i = 1, 3 and 5 then
                // each alter one rule.
                json rules = json::array({rule(1, "GT", 0.065, 3, 3), rule(1, "LTE", 0.045, 2, 0)});
                if (i == 1)
                    rules.erase(1); // a single rule
                if (i == 3)
                    rules[0].erase("threshold_value");
                if (i == 5)
                    rules[1]["target_workmod"] = 7; // a work mode the console does not know
                task["condition_task"] = rules;
            }
            task["updater"] = "admin";
            task["create_at"] = stamp(i, i * 60);
            m_tasks.rows(site.id).push_back(task);
            m_tasks.noteId(task["id"].get<qint64>());
        }
    }
}

// Site 104 has no plants, so a condition task there cannot name a valid power_id; every other site
// gets the same three, ids 1 to 3.
json PowerData::plants(int siteId) const
{
    if (siteId == 104)
        return json::array();
    return json::array({{{"id", 1}, {"name", "Ordos Thermal No.2"}},
                        {{"id", 2}, {"name", "黄河水电"}},
                        {{"id", 3}, {"name", "Grid spot market"}}});
}

json PowerData::chart(int siteId, qint64 nowMs) const
{
    // One point per minute: end is nowMs floored to the minute, and the 1440 points run from 1439
    // minutes before end up to end itself; nowMs = 90061000 gives end = 90060000.
    const qint64 step = 60'000;
    const qint64 end = nowMs / step * step;
    json local = json::array(), outside = json::array(), price = json::array();
    for (int j = 0; j < 1440; ++j) {
        const qint64 t = end - qint64(1439 - j) * step;
        // Noise comes only from the minute number, the seed and the site, so repeated calls give
        // the same value for the same minute.
        const quint32 h = quint32((t / step) * 2654435761u) ^ m_seed ^ quint32(siteId);
        // Minute of day over 1440, times 2π, gives one sine cycle per day in supply and price.
        const double phase = double(t / step % 1440) / 1440.0 * 6.2831853;
        // Supply runs about 48 to 57 MW, usage 0.86 to 0.909 of supply, and price 0.05 ± 0.012
        // plus up to 0.0018.
        const double supply = round2(52.0 + 4.0 * std::sin(phase) + double(h % 100) / 100.0);
        const double usage = round2(supply * (0.86 + double((h >> 8) % 50) / 1000.0));
        const double unitPrice = round4(0.05 + 0.012 * std::sin(phase + 1.3) + double((h >> 16) % 10) / 5000.0);
        // Some points carry their value as text: local where j % 9 == 2, outside where j % 11 ==
        // 5, price where j % 7 == 3.
        local.push_back(json::array({t, j % 9 == 2 ? json(s(QString::number(supply, 'f', 2))) : json(supply)}));
        outside.push_back(json::array({t, j % 11 == 5 ? json(s(QString::number(usage, 'f', 2))) : json(usage)}));
        price.push_back(json::array({t, j % 7 == 3 ? json(s(QString::number(unitPrice, 'f', 4))) : json(unitPrice)}));
    }
    // A series named in m_emptied comes back empty; otherwise it is moved out, so each series is
    // used once.
    const auto shown = [&](const char *name, json &series) {
        return m_emptied.contains(QLatin1String(name)) ? json::array() : std::move(series);
    };
    // Site 103 always gets an empty outside series, whatever m_emptied holds.
    return json{{"local", shown("local", local)},
                {"outside", siteId == 103 ? json::array() : shown("outside", outside)},
                {"power_price", shown("power_price", price)},
                {"power_unit", "MW"},
                {"power_price_unit", "USD/kWh"}};
}

// Returns the first broken rule, or nullopt. A body needs exactly one of timer_task and
// condition_task; both or neither is refused.
std::optional<QString> PowerData::checkTask(int siteId, const json &body) const
{
    if (!body.is_object())
        return QStringLiteral("请求体须为 JSON 对象");
    const bool timed = body.contains("timer_task");
    if (timed == body.contains("condition_task"))
        return QStringLiteral("须有 timer_task 或 condition_task 之一");
    const auto whole = [](const json &v, qint64 lo, qint64 hi) {
        return v.is_number_integer() && v.get<qint64>() >= lo && v.get<qint64>() <= hi;
    };
    if (timed) {
        const json &t = body["timer_task"];
        if (!t.is_object())
            return QStringLiteral("timer_task 格式错误");
        // With target_power_percent present only it is checked, as an integer 0 to 100; otherwise
        // target_power must be a non-negative number with a non-empty unit.
        if (t.contains("target_power_percent")) {
            if (!whole(t["target_power_percent"], 0, 100))
                return QStringLiteral("调整比例须为 0 到 100 之间的整数");
        } else {
            if (!t.value("target_power", json()).is_number() || t["target_power"].get<double>() < 0)
                return QStringLiteral("目标功率须为数值");
            if (!t.value("target_power_unit", json()).is_string() || text(t["target_power_unit"]).isEmpty())
                return QStringLiteral("缺少功率单位");
        }
        if (t.contains("times")) {
            if (!t["times"].is_array())
                return QStringLiteral("times 须为列表");
            for (const json &w : t["times"]) {
                // Whole minutes of one day: hours 0 to 23, minutes 0 to 59.
                for (const char *key : {"start", "end"}) {
                    const json &v = w.is_object() ? w.value(key, json()) : json();
                    // The bound is 86340 seconds (23:59) and the modulo keeps whole minutes, so 30
                    // is refused and 1800 accepted; a window that is not an object counts as
                    // having no values.
                    if (!whole(v, 0, 23 * 3600 + 59 * 60) || v.get<qint64>() % 60 != 0)
                        return QStringLiteral("执行时间无效");
                }
            }
        }
        return std::nullopt;
    }
    const json &rules = body["condition_task"];
    // Exactly two rules, first GT then LTE, each on a plant from plants(siteId) with a numeric
    // threshold, a count of 1 to 1000 and a work mode of 0, 1 or 3.
    if (!rules.is_array() || rules.size() != 2)
        return QStringLiteral("限电任务须有两条规则");
    const json known = plants(siteId);
    for (size_t k = 0; k < 2; ++k) {
        const json &r = rules[k];
        if (!r.is_object() || r.value("compare", json()) != (k == 0 ? "GT" : "LTE"))
            return QStringLiteral("规则顺序错误: 先 GT 后 LTE");
        const json &plant = r.value("power_id", json());
        if (!plant.is_number_integer() ||
            std::none_of(known.begin(), known.end(), [&](const json &p) { return p["id"] == plant; }))
            return QStringLiteral("电厂不存在: %1").arg(text(plant));
        if (!r.value("threshold_value", json()).is_number())
            return QStringLiteral("电价阈值须为数值");
        if (!whole(r.value("threshold_count", json()), 1, 1000))
            return QStringLiteral("次数须为正整数");
        const json &mode = r.value("target_workmod", json());
        if (!mode.is_number_integer() || (mode != 0 && mode != 1 && mode != 3))
            return QStringLiteral("工作模式无效");
    }
    return std::nullopt;
}

// Stores the kind the body has and clears the other: a time task gets an empty condition list, a
// condition task a null timer. index and create_at are not touched, so an update keeps them.
void PowerData::fillTask(json &task, const json &body)
{
    const bool timed = body.contains("timer_task");
    task["kind"] = timed ? "time" : "condition";
    task["timer_task"] = timed ? body["timer_task"] : json();
    task["condition_task"] = timed ? json::array() : body["condition_task"];
    task["updater"] = "admin";
}

std::optional<QString> PowerData::addTask(int siteId, const json &body)
{
    if (const auto bad = checkTask(siteId, body))
        return bad;
    // index is the site's task count plus 1, e.g. 7 after six tasks; the id comes from the task
    // store.
    json task = json{{"id", m_tasks.nextId()}, {"index", qint64(tasks(siteId).size()) + 1}};
    fillTask(task, body);
    task["create_at"] = nowText();
    tasks(siteId).push_back(std::move(task));
    return std::nullopt;
}

std::optional<QString> PowerData::updateTask(int siteId, qint64 id, const json &body)
{
    // The lookup precedes validation, so an unknown id is reported first.
    json *task = m_tasks.find(siteId, id);
    if (!task)
        return QStringLiteral("任务不存在: %1").arg(id);
    if (const auto bad = checkTask(siteId, body))
        return bad;
    fillTask(*task, body);
    return std::nullopt;
}

std::optional<QString> PowerData::removeTask(int siteId, qint64 id)
{
    if (!m_tasks.remove(siteId, id))
        return QStringLiteral("任务不存在: %1").arg(id);
    return std::nullopt;
}

// Built on first call with the seed that chart uses; later calls share the instance, so task edits
// persist.
PowerData &SimData::power()
{
    if (!m_power)
        m_power = std::make_shared<PowerData>(m_seed, *this);
    return *m_power;
}

} // namespace sim
