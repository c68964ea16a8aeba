/*
 * Provides the shared list machinery for the data classes. Helpers turn values into text and
 * compare them. An ordering puts empty values last and compares IP keys and numbers by value.
 * select() validates a filter and returns pointers to the matching rows, sorted if asked. page()
 * slices that selection into a reply. Callers may pass Rules to read members their own way, to
 * decide selector matches, or to filter by label.
 */
#include "list_query.h"

#include <QStringList>

#include <algorithm>

namespace sim::list {

namespace {

// A missing member reads as one static null, so lookups never insert into a row.
const json &plainMember(const json &row, const std::string &key)
{
    static const json none;
    const auto it = row.find(key);
    return it == row.end() ? none : *it;
}

// A lenient parse used only for sorting: each part is masked to 8 bits, and a part that is not a
// number becomes 0. ipv4() does the strict check.
quint32 ipValue(const QString &ip)
{
    quint32 v = 0;
    for (const QString &part : ip.split(QLatin1Char('.')))
        v = (v << 8) | (part.toUInt() & 0xFF);
    return v;
}

} // namespace

// Null becomes the empty string, and numbers or objects become their JSON text, so 12 and "12"
// both read as "12".
QString text(const json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

std::string s(const QString &text)
{
    return text.toStdString();
}

// Two numbers compare as doubles, so 3 and 3.0 are equal. Otherwise the texts are compared, so 3
// and "3" also match.
bool sameValue(const json &a, const json &b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() == b.get<double>();
    return text(a) == text(b);
}

bool isEmpty(const json &value)
{
    return value.is_null() || (value.is_string() && value.get<std::string>().empty());
}

// The result is negative, zero or positive. An empty value sorts after any other, so an empty a
// against b = 5 gives 1. Numeric text compares by value, so "9" comes before "10". If either side
// is not numeric, a case-sensitive text comparison decides.
int compareValues(const std::string &key, const json &a, const json &b)
{
    const bool an = isEmpty(a);
    const bool bn = isEmpty(b);
    if (an || bn)
        return an == bn ? 0 : (an ? 1 : -1);
    if (key == "ip" || key == "start_ip" || key == "end_ip") {
        const quint32 x = ipValue(text(a)), y = ipValue(text(b));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    bool okA = a.is_number(), okB = b.is_number();
    double x = okA ? a.get<double>() : text(a).toDouble(&okA);
    double y = okB ? b.get<double>() : text(b).toDouble(&okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(text(a), text(b));
}

// Checks the whole filter before reading any row. On a refusal it sets *error and returns nothing,
// so error must be non-null and start empty. A row is kept only if it matches every search term
// (case-insensitive substring), every selector key (any listed value) and the label predicate. The
// pointers point into rows and stay valid only while rows is unchanged.
std::vector<const json *> select(const std::vector<json> &rows, const json &filter, const Rules &rules, QString *error)
{
    const MemberFn member = rules.member ? rules.member : plainMember;
    std::vector<const json *> out;
    const auto refuse = [&](const QString &why) {
        *error = why;
        return std::vector<const json *>();
    };
    if (!filter.is_null() && !filter.is_object())
        return refuse(QStringLiteral("filter 格式错误"));
    const json f = filter.is_object() ? filter : json::object();
    static const json emptyRow = json::object();
    const json &sample = rows.empty() ? emptyRow : rows.front();

    std::string sortKey;
    bool desc = false;
    if (f.contains("sort_key")) {
        // The sort key is checked against the first row only, and any key passes when the list is
        // empty.
        if (!f["sort_key"].is_string() || (!sample.empty() && !sample.contains(f["sort_key"].get<std::string>())))
            return refuse(QStringLiteral("无效的排序字段"));
        sortKey = f["sort_key"].get<std::string>();
        if (f.contains("sort_desc") && !f["sort_desc"].is_boolean())
            return refuse(QStringLiteral("sort_desc 须为布尔值"));
        desc = f.value("sort_desc", false);
    }
    if (f.contains("search") && !f["search"].is_object())
        return refuse(QStringLiteral("search 格式错误"));
    if (f.contains("selector")) {
        if (!f["selector"].is_object())
            return refuse(QStringLiteral("selector 格式错误"));
        for (const auto &[key, values] : f["selector"].items()) {
            if (!values.is_array())
                return refuse(QStringLiteral("selector.%1 须为列表").arg(QString::fromStdString(key)));
        }
    }
    std::function<bool(const json &)> inLabel;
    if (f.contains("label")) {
        if (!rules.label)
            return refuse(QStringLiteral("未知的筛选标签: %1").arg(text(f["label"])));
        // rules.label reports its own refusal through error and otherwise returns the predicate.
        inLabel = rules.label(f, error);
        if (!error->isEmpty())
            return {};
    }

    for (const json &row : rows) {
        bool keep = true;
        if (f.contains("search")) {
            for (const auto &[key, value] : f["search"].items()) {
                const QString wanted = text(value);
                if (!row.contains(key) || !text(member(row, key)).contains(wanted, Qt::CaseInsensitive)) {
                    keep = false;
                    break;
                }
            }
        }
        if (keep && f.contains("selector")) {
            for (const auto &[key, values] : f["selector"].items()) {
                // An answer from selectorMatch decides that key. No answer falls back to matching
                // the row's member against each value with sameValue.
                std::optional<bool> own;
                if (rules.selectorMatch)
                    own = rules.selectorMatch(key, row, values);
                if (own) {
                    keep = *own;
                } else {
                    keep = row.contains(key) && std::any_of(values.begin(), values.end(), [&](const json &v) {
                               return sameValue(member(row, key), v);
                           });
                }
                if (!keep)
                    break;
            }
        }
        if (keep && inLabel)
            keep = inLabel(row);
        if (keep)
            out.push_back(&row);
    }
    if (!sortKey.empty()) {
        // A stable sort, so rows that compare equal keep their list order.
        std::stable_sort(out.begin(), out.end(), [&](const json *a, const json *b) {
            const json &x = member(*a, sortKey);
            const json &y = member(*b, sortKey);
            int c = compareValues(sortKey, x, y);
            if (desc && !isEmpty(x) && !isEmpty(y))
                c = -c; // empty values stay last either way
            return c < 0;
        });
    }
    return out;
}

// Slices from (page-1)*pageSize. For 45 rows, page 3 and size 20, it returns rows 40 to 44, with
// page_count 5 and total_pages 3. With renumber, each item's index becomes its position in the
// whole selection, 41 to 45 here.
json page(const std::vector<const json *> &rows, int page, int pageSize, bool renumber)
{
    const qint64 total = qint64(rows.size());
    const qint64 from = qint64(page - 1) * pageSize;
    json items = json::array();
    for (qint64 i = from; i < total && i < from + pageSize; ++i) {
        items.push_back(*rows[size_t(i)]);
        if (renumber)
            items.back()["index"] = i + 1;
    }
    json out;
    out["page"] = page;
    out["page_size"] = pageSize;
    out["page_count"] = items.size();
    out["total_pages"] = (total + pageSize - 1) / pageSize;
    out["total_count"] = total;
    out["items"] = std::move(items);
    return out;
}

// Accepts an integer or a text that parses fully as one; "12" gives 12, and "12a" or 1.5 give
// nothing.
std::optional<int> wholeNumber(const json &value)
{
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_string()) {
        bool ok = false;
        const int n = QString::fromStdString(value.get<std::string>()).toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<quint32> ipv4(const json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QStringList parts = QString::fromStdString(value.get<std::string>()).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 v = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3 ||
            std::any_of(part.begin(), part.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
            return std::nullopt;
        const uint octet = part.toUInt();
        if (octet > 255)
            return std::nullopt;
        v = (v << 8) | octet;
    }
    return v;
}

} // namespace sim::list
