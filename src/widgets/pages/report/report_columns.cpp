/*
 * Turns back-end report JSON into table rows keyed by column labels in the current language, and
 * turns an edited row back into a save body. One static column table drives both directions: each
 * entry names the member read for today's report and for a history item, whether that member is a
 * list, and the text shown when it is missing. todayRow, historyRow and blankRow walk that table
 * in its order, setting the first few columns by hand and the rest from firstCommonColumn on. Keys
 * come from lz(), so a row built before a language change no longer matches labels looked up after
 * it. The off-shelf check and saveBody read list cells as comma-joined texts, one item per model.
 */
#include "pages/report/report_columns.h"

#include "app/localization.h"
#include "record_json/base/json_convert.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace ReportColumns {

namespace {

// The same key gives a different text after a language change, so every label lookup must happen
// after the rows were built in that language.
QString text(const char *key)
{
    return lz(QString::fromLatin1(key));
}

// The columns after "Hash_Rate_THS" in both kinds of row, in their order.
constexpr int firstCommonColumn = 5;

// A missing or null member of a column.
bool absent(const json &item, const char *member)
{
    // An empty member name, such as the Statistical_Date today member, counts as absent, so that
    // column shows its fallback without a lookup.
    if (!*member)
        return true;
    const auto it = item.find(member);
    return it == item.end() || it->is_null();
}

QString cellText(const json &item, const Column &column, bool today)
{
    // Today's report and history items can name a column differently, e.g. On_Shelf_Quantity reads
    // "on_shelf" today and "onshelf" in history.
    const char *member = today ? column.todayMember : column.historyMember;
    if (absent(item, member))
        return QString::fromUtf8(column.fallback);
    const json &value = item.at(member);
    // List columns go through formatArrayValue, so [3, 5] shows as "3,5" and [] as "0"; other
    // columns use jsonText, where a list would show as "[3, 5]".
    return column.list ? formatArrayValue(value) : jsonText(value);
}

QString siteIdText(const json &item, const char *member)
{
    // A missing site id becomes "null", the same text jsonText gives for an explicit null.
    return absent(item, member) ? QStringLiteral("null") : jsonText(item.at(member));
}

// Linear search by label key; every key passed in by this file is in the table, which is why the
// end of the loop is marked unreachable.
const Column &columnOf(const char *labelKey)
{
    for (const Column &column : columns()) {
        if (qstrcmp(column.labelKey, labelKey) == 0)
            return column;
    }
    Q_UNREACHABLE();
}

// A position outside the list or a non-numeric item reads as 0, so a short list acts as if padded
// with zeros: ["4"] at position 2 gives 0.
qint64 wholeItem(const QStringList &items, qsizetype position)
{
    if (position < 0 || position >= items.size())
        return 0;
    bool ok = false;
    const qint64 value = items.at(position).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// A missing cell reads as "0", one item; items are not trimmed here because wholeItem trims each
// one it reads.
QStringList splitCell(const TableRow &row, const QString &label)
{
    const QString *value = row.find(label);
    return (value ? *value : QStringLiteral("0")).split(QLatin1Char(','));
}

// Items go out as JSON strings, not numbers, so the text typed in is sent as is.
json textList(const QStringList &items)
{
    json list = json::array();
    for (const QString &item : items)
        list.push_back(item.toStdString());
    return list;
}

} // namespace

const QList<Column> &columns()
{
    // The order here is the column order of today's and history rows from firstCommonColumn on,
    // and of the blank row before its Hash_Rate_THS move; index 5 (Hosted_Quantity) is the first
    // column set by the loops.
    static const QList<Column> table = {
        {"Statistical_Date", "", "create_at", false, ""},
        {"sub_account", "pools_account", "pools_account", true, "0"},
        {"Model", "miner_type", "miner_type", false, "null"},
        {"Customer", "customer", "customer", false, "null"},
        {"Hash_Rate_THS", "miner_hashrate", "miner_hashrate", true, "0"},
        {"Hosted_Quantity", "hosted_count", "hosted_count", true, "0"},
        {"On_Shelf_Quantity", "on_shelf", "onshelf", true, "0"},
        {"Mining_Pool_Online_Count", "pool_online", "pool_online", false, "0"},
        {"Mining_Pool_24H_HashRatePHS", "yesterday_hashrate", "yesterday_hashrate", false, "0"},
        {"Hosted_Online_Rate", "hosted_online_rate", "hosted_online_rate", false, "0%"},
        {"Online_Rate", "online_rate", "online_rate", false, "0%"},
        {"Hash_Rate_Efficiency", "computility_rate", "computility_rate", false, "0%"},
        {"Pending_Removal", "wait_off_shelf", "wait_off_shelf", true, "0"},
        {"Total_Removal_Quantity", "total_off_shelf", "total_off_shelf", true, "0"},
        {"On_Site_Repair", "on_site_repair", "on_site_repair", true, "0"},
        {"Mail_In_Repair", "send_repair", "send_repair", true, "0"},
        {"Pending_Repair", "wait_repair", "wait_repair", true, "0"},
        {"Scrap_Count", "scrap", "scrap", true, "0"},
        {"Pending_OnShelf", "wait_on_shelf", "wait_on_shelf", true, "0"},
        {"Todays_On_Shelf", "today_on_shelf", "on_shelf", true, "0"},
        {"Todays_Removal", "today_off_shelf", "off_shelf", true, "0"},
        {"Site_Slot_Total_Slots", "seat_count", "seat_count", false, "0"},
        {"Site_Slot_Available_Slots", "seat_count_usable", "seat_count_usable", false, "0"},
        {"Reporter", "updater", "updater", false, ""},
    };
    return table;
}

QString jsonText(const json &value)
{
    switch (value.type()) {
    case json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case json::value_t::null:
        return QStringLiteral("null");
    // Arrays and objects recurse, so nested strings lose their quotes: ["a", 1] shows as "[a, 1]".
    case json::value_t::array: {
        QStringList parts;
        for (const json &element : value)
            parts.append(jsonText(element));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case json::value_t::object: {
        QStringList parts;
        // ordered_json keeps members in the order they arrived, so objects show in that order.
        for (const auto &[key, element] : value.items())
            parts.append(QString::fromStdString(key) + QStringLiteral(": ") + jsonText(element));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        // Numbers and booleans; reals keep ".0" when whole.
        return QString::fromStdString(value.dump());
    }
}

QString formatArrayValue(const json &value)
{
    if (value.is_null())
        return QStringLiteral("0");
    // A plain value in a list column shows as its own text, e.g. 4 shows as "4".
    if (!value.is_array())
        return jsonText(value);
    // An empty list shows as "0", the same as null and as the list columns' fallback.
    if (value.empty())
        return QStringLiteral("0");
    QStringList parts;
    parts.reserve(qsizetype(value.size()));
    for (const json &element : value)
        parts.append(jsonText(element));
    return parts.join(QLatin1Char(','));
}

QString formatDateTime(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Accepts a bare date, or a date with hours and minutes, optional seconds and up to nine
    // fraction digits, then an optional Z or ±hh[:]mm offset; the fraction is matched but dropped.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T "
                       "](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?\\s*(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Time parts that did not match capture as empty texts, which toInt reads as 0, so a bare date
    // becomes midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return text;
    QDateTime moment(date, time, Qt::UTC);
    const QString zone = match.captured(8);
    // The time is read as local time at the offset and the offset is subtracted to reach UTC:
    // 17:05 at +08:00 gives offset 28800 s and 09:05; at -05:30 the 19800 s are added. Without an
    // offset, or with Z, the time shows as written; addSecs carries the day over when midnight is
    // crossed.
    if (!zone.isEmpty() && zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        // The colon is removed first, so mid(2) takes the minutes either way: "+0530" and "+05:30"
        // both give 19800 s.
        const int offset = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
        moment = moment.addSecs(zone.startsWith(QLatin1Char('-')) ? offset : -offset);
    }
    const QDate d = moment.date();
    const QTime t = moment.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

void setRowId(TableRow &row, const json &item, const QString &missing)
{
    const QString key = QStringLiteral("id");
    if (absent(item, "id")) {
        row.set(key, missing);
        return;
    }
    const json &id = item.at("id");
    // A non-number id, such as a text, keeps its text and leaves idUsable untouched.
    if (!id.is_number()) {
        row.set(key, jsonText(id));
        return;
    }
    // When recordIdNumber gives nothing, the raw text still shows but idUsable turns false, and
    // saveRow refuses such a row.
    const std::optional<qint64> number = recordIdNumber(id);
    row.set(key, number ? QString::number(*number) : jsonText(id));
    row.idUsable = number.has_value();
}

std::optional<TableRow> todayRow(const json &item)
{
    if (!item.is_object())
        return std::nullopt;
    TableRow row;
    row.cells.reserve(columns().size() + 1);
    setRowId(row, item, QStringLiteral("null"));
    row.set(QStringLiteral("site_id"), siteIdText(item, "site_id"));
    // Statistical_Date is left out of today's rows; sub_account through Hash_Rate_THS follow id
    // and site_id, then the rest in table order.
    for (const char *key : {"sub_account", "Model", "Customer", "Hash_Rate_THS"})
        row.set(text(key), cellText(item, columnOf(key), true));
    for (qsizetype c = firstCommonColumn; c < columns().size(); ++c)
        row.set(text(columns().at(c).labelKey), cellText(item, columns().at(c), true));
    return row;
}

std::optional<TableRow> historyRow(const json &item)
{
    if (!item.is_object())
        return std::nullopt;
    TableRow row;
    row.cells.reserve(columns().size() + 1);
    // A missing create_at becomes an empty text, which formatDateTime returns unchanged, so the
    // date cell is empty rather than "null".
    const json created = absent(item, "create_at") ? json("") : item.at("create_at");
    row.set(text("Statistical_Date"), formatDateTime(jsonText(created)));
    row.set(text("sub_account"), cellText(item, columnOf("sub_account"), false));
    // Here id is set after the date and sub_account, whereas todayRow sets it first.
    setRowId(row, item, QStringLiteral("null"));
    for (const char *key : {"Model", "Customer", "Hash_Rate_THS"})
        row.set(text(key), cellText(item, columnOf(key), false));
    for (qsizetype c = firstCommonColumn; c < columns().size(); ++c)
        row.set(text(columns().at(c).labelKey), cellText(item, columns().at(c), false));
    return row;
}

TableRow blankRow(int tab)
{
    TableRow row;
    for (const Column &column : columns()) {
        const QLatin1String key(column.labelKey);
        // Reporter never appears in the blank row, and the date column only on the History tab.
        if (key == QLatin1String("Reporter") || (key == QLatin1String("Statistical_Date") && tab != History))
            continue;
        row.cells.append({text(column.labelKey), QString()});
    }
    // The blank row lists "Hash_Rate_THS" before "Customer".
    const QString hash = text("Hash_Rate_THS");
    const QString customer = text("Customer");
    qsizetype h = -1;
    qsizetype c = -1;
    for (qsizetype i = 0; i < row.cells.size(); ++i) {
        if (row.cells.at(i).first == hash)
            h = i;
        if (row.cells.at(i).first == customer)
            c = i;
    }
    // On History the table order gives Customer at 3 and Hash_Rate_THS at 4, so the move puts
    // Hash_Rate_THS at 3 and pushes Customer to 4; on other tabs the indexes are 2 and 3. If
    // either label is not found, nothing moves.
    if (h > c && c >= 0)
        row.cells.move(h, c);
    return row;
}

QString frozenColumn(int tab)
{
    return text(tab == History ? "Statistical_Date" : "sub_account");
}

QSet<QString> editableColumns(int tab)
{
    if (tab == History)
        return {text("Statistical_Date"), text("sub_account")};
    QSet<QString> set;
    for (const char *key :
         {"Pending_Removal", "On_Site_Repair", "Mail_In_Repair", "Pending_Repair", "Scrap_Count", "Pending_OnShelf",
          "Todays_On_Shelf", "Todays_Removal", "Site_Slot_Total_Slots", "Site_Slot_Available_Slots", "Reporter"})
        set.insert(text(key));
    return set;
}

QStringList offShelfColumns()
{
    return {text("Pending_Removal"), text("On_Site_Repair"), text("Mail_In_Repair"), text("Pending_Repair"),
            text("Scrap_Count")};
}

bool isOffShelfColumn(const QString &label)
{
    return offShelfColumns().contains(label);
}

// The result keeps the row's cell order, so a history row and a blank row can give the scrolled
// columns in different orders.
QStringList scrollableColumns(const TableRow &row, int tab)
{
    const QString frozen = frozenColumn(tab);
    const QString action = lz(QStringLiteral("Action"));
    QStringList result;
    for (const auto &cell : row.cells) {
        if (cell.first != frozen && cell.first != action)
            result.append(cell.first);
    }
    return result;
}

QStringList parseStringToArray(const QString &value)
{
    QStringList result;
    if (value.isEmpty())
        return result;
    // Empty items are dropped, so " 1, ,2" gives ["1", "2"] and the positions after the gap shift
    // down by one.
    for (const QString &part : value.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

// Only the first item of a list is kept: "12, 13" gives "12". An empty text gives "0", and a text
// without a comma is returned untrimmed.
QString extractSingleValue(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("0");
    if (value.contains(QLatin1Char(',')))
        return value.section(QLatin1Char(','), 0, 0).trimmed();
    return value;
}

QString extractMadayId(const QString &reportId)
{
    QString id = reportId;
    // Every dash goes, not just the first: "ab-12-3" becomes "ab123".
    return id.remove(QLatin1Char('-'));
}

qint64 enteredValue(const QString &value)
{
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

OffShelfCheck checkOffShelf(const TableRow &row, const QString &column, qint64 value, int position)
{
    const QStringList hostedItems = splitCell(row, text("Hosted_Quantity"));
    const QStringList totalItems = splitCell(row, text("Total_Removal_Quantity"));
    // A position outside the hosted list falls back to the first item, so a one-model row checks
    // every box against item 0.
    const qsizetype q = position >= 0 && position < hostedItems.size() ? position : 0;
    const qint64 hosted = wholeItem(hostedItems, q);
    const qint64 total = wholeItem(totalItems, q);
    OffShelfCheck check;
    // Row data that is already inconsistent fails before the entered value is looked at.
    if (hosted < total) {
        check.passed = false;
        check.message =
            QStringLiteral("第%1个值的托管台数(%2)不能小于下架总台数(%3)").arg(q + 1).arg(hosted).arg(total);
        return check;
    }
    qint64 others = 0;
    for (const QString &label : offShelfColumns()) {
        if (label != column)
            others += wholeItem(splitCell(row, label), q);
    }
    // The limit is hosted less the other off-shelf columns at the same position, never below 0:
    // hosted 10 and others 2+1+0+3 = 6 give maximum 4, so 5 fails and 4 passes. The edited column
    // is left out so its old value does not count against the new one.
    check.maximum = std::max<qint64>(hosted - others, 0);
    if (value > check.maximum) {
        check.passed = false;
        check.message = QStringLiteral("第%1个值的输入不能超过最大允许值: %2").arg(q + 1).arg(check.maximum);
    }
    return check;
}

json saveBody(const TableRow &row)
{
    // Every list holds one item per model of the row (the items of its hosted quantity, as the
    // off-shelf check counts them): a missing item goes out as "0"; none is made up beyond them.
    const qsizetype models = parseStringToArray(row.value(text("Hosted_Quantity"))).size();
    const auto items = [&](const char *key) {
        QStringList list = parseStringToArray(row.value(text(key)));
        // Lists are only padded, never cut, so a list longer than the model count is sent in full.
        while (list.size() < models)
            list.append(QStringLiteral("0"));
        return list;
    };
    json body = json::object();
    body["wait_off_shelf"] = textList(items("Pending_Removal"));
    body["total_off_shelf"] = textList(items("Todays_Removal"));
    body["on_site_repair"] = textList(items("On_Site_Repair"));
    body["send_repair"] = textList(items("Mail_In_Repair"));
    body["wait_repair"] = textList(items("Pending_Repair"));
    body["today_on_shelf"] = textList(items("Todays_On_Shelf"));
    body["today_off_shelf"] = textList(items("Todays_Removal"));
    body["wait_on_shelf"] = textList(items("Pending_OnShelf"));
    // Slot counts are single texts, not lists: "40,38" sends "40".
    body["seat_count"] = extractSingleValue(row.value(text("Site_Slot_Total_Slots"))).toStdString();
    body["seat_count_usable"] = extractSingleValue(row.value(text("Site_Slot_Available_Slots"))).toStdString();
    body["scrap"] = textList(items("Scrap_Count"));
    return body;
}

} // namespace ReportColumns
