/*
 * Turns the back end's event objects into table rows for today's tab and for the log, and turns an
 * edited row back into the JSON body of an update. Rows are keyed by the current-language labels
 * of the column keys, so label() sits between every row access and its key. Type codes and their
 * labels are parallel lists matched by index. Reading is all-or-nothing per event: a member of an
 * unexpected type yields no row, and the callers then drop the whole reply. Shown times go out
 * through backendTime, and customer names are resolved through the site's known customers.
 */
#include "pages/report/event_columns.h"

#include "app/localization.h"
#include "pages/report/report_columns.h"

#include <QDateTime>
#include <QRegularExpression>

namespace EventColumns {

namespace {

// Parallel to typeCodes() by index: entry i is the label key of code i+1, so the ten keys cover
// "1" to "10" and "99" has no entry of its own.
const char *const typeKeys[] = {"High_Electricity_Price_Protection",
                                "Policy_Induced_Power_Restrictions",
                                "Power_Outage",
                                "Network_Outage",
                                "Extreme_Heat",
                                "Extreme_Cold",
                                "Construction_Activity",
                                "Racking_Equipment",
                                "Switching_Mining_Pools",
                                "Others"};

// A member's text; missing or null is empty.
QString memberText(const json &event, const char *member)
{
    // A missing member and JSON null both read as empty text; any other value goes through
    // jsonText.
    const auto it = event.find(member);
    if (it == event.end() || it->is_null())
        return {};
    return ReportColumns::jsonText(*it);
}

// The customers' names joined with ", "; nothing when the member is neither missing nor a list of
// objects (the log also takes a text as it stands).
std::optional<QString> customerNames(const json &event, bool textAllowed)
{
    // A missing or null member gives an empty text, not nothing, so an event without customers
    // still makes a row.
    const auto it = event.find("customers");
    if (it == event.end() || it->is_null())
        return QString();
    if (it->is_string() && textAllowed)
        return QString::fromStdString(it->get<std::string>());
    // Anything else, such as a number or an object, rejects the whole event.
    if (!it->is_array())
        return std::nullopt;
    QStringList names;
    for (const json &entry : *it) {
        // One entry that is not an object rejects the whole list, not just that entry.
        if (!entry.is_object())
            return std::nullopt;
        names.append(ReportColumns::jsonText(entry.value("name", json())));
    }
    return names.join(QStringLiteral(", "));
}

// Used on the log, which shows the back end's empty marker as an empty cell.
QString emptyIfMarker(const QString &text)
{
    return text == emptyMarker ? QString() : text;
}

// Used on today's rows, where an empty type or customer cell holds the marker instead.
QString markerIfEmpty(const QString &text)
{
    return text.isEmpty() ? emptyMarker : text;
}

// The columns of the event rows, in the order of a log row.
const char *const columnKeys[] = {
    "Statistical_Date", "Event_type",           "Start_Time",  "End_Time", "Belonging_Customers",
    "Affects_Model",    "Affects_Number_Units", "Event_Cause", "Reporter"};

} // namespace

QString label(const char *key)
{
    return lz(QString::fromLatin1(key));
}

const QStringList &typeCodes()
{
    // Eleven codes against ten labels: "99" sits at index 10, past the end of typeKeys, and each
    // caller keeps it from indexing there.
    static const QStringList codes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "99"};
    return codes;
}

QStringList typeLabels()
{
    QStringList labels;
    for (const char *key : typeKeys)
        labels.append(label(key));
    return labels;
}

std::optional<QString> todayTypeLabel(const QString &code)
{
    // The bound at 10 keeps "99" out: code "3" has index 2 and gets the Power_Outage label, while
    // "99" has index 10 and gets nothing.
    const qsizetype at = typeCodes().indexOf(code);
    if (at < 0 || at >= 10)
        return std::nullopt;
    return label(typeKeys[at]);
}

QString logTypeLabel(const QString &code)
{
    // Order matters: "99" is handled before todayTypeLabel, which would refuse it, and an unknown
    // code such as "42" falls through value_or and shows as "42".
    if (code.isEmpty() || code == QLatin1String("0"))
        return {};
    if (code == QLatin1String("99"))
        return label("Others");
    return todayTypeLabel(code).value_or(code);
}

std::optional<QString> typeCode(const QString &text)
{
    // Labels are tried first, then raw codes, so both labels and today's raw codes map back; the
    // Others label sits at index 9 and so gives "10", never "99".
    const qsizetype at = typeLabels().indexOf(text);
    if (at >= 0)
        return typeCodes().at(at);
    if (typeCodes().contains(text))
        return text;
    return std::nullopt;
}

std::optional<TableRow> todayRow(const json &event)
{
    if (!event.is_object())
        return std::nullopt;
    // Today's reading refuses customers given as a text; only the log takes that form.
    const std::optional<QString> customers = customerNames(event, false);
    if (!customers)
        return std::nullopt;
    const auto models = event.find("miner_type");
    TableRow row;
    ReportColumns::setRowId(row, event, QString());
    // On today's rows, the statistical date and the start time both come from start_at; the log
    // takes its date from create_at instead.
    row.set(label("Statistical_Date"), ReportColumns::formatDateTime(memberText(event, "start_at")));
    // The type cell holds the raw code, or the empty marker, not a label; typeCode accepts either
    // when the row goes back in an update.
    row.set(label("Event_type"), markerIfEmpty(memberText(event, "event_type")));
    row.set(label("Start_Time"), ReportColumns::formatDateTime(memberText(event, "start_at")));
    row.set(label("End_Time"), ReportColumns::formatDateTime(memberText(event, "end_at")));
    row.set(label("Belonging_Customers"), markerIfEmpty(*customers));
    // A missing miner_type is passed on as JSON null.
    row.set(label("Affects_Model"), ReportColumns::formatArrayValue(models == event.end() ? json() : *models));
    row.set(label("Affects_Number_Units"), memberText(event, "miner_count"));
    row.set(label("Event_Cause"), memberText(event, "reason"));
    row.set(label("Reporter"), memberText(event, "updater"));
    return row;
}

std::optional<TableRow> logRow(const json &event)
{
    if (!event.is_object())
        return std::nullopt;
    const std::optional<QString> customers = customerNames(event, true);
    if (!customers)
        return std::nullopt;
    // An empty or marker time shows as zeroTime rather than as an empty cell.
    const auto time = [&](const char *member) {
        const QString text = memberText(event, member);
        return text.isEmpty() || text == emptyMarker ? zeroTime : ReportColumns::formatDateTime(text);
    };
    QString models = memberText(event, "miner_type");
    // A model text equal to one of these bracketed prompts shows as empty.
    static const QStringList placeholders = {QStringLiteral("[jqka]"), QStringLiteral("[请选择]"),
                                             QStringLiteral("[Please select]")};
    if (placeholders.contains(models))
        models.clear();
    TableRow row;
    row.set(label("Statistical_Date"), ReportColumns::formatDateTime(memberText(event, "create_at")));
    row.set(label("Event_type"), logTypeLabel(memberText(event, "event_type")));
    row.set(label("Start_Time"), time("start_at"));
    row.set(label("End_Time"), time("end_at"));
    row.set(label("Belonging_Customers"), emptyIfMarker(*customers));
    row.set(label("Affects_Model"), models);
    row.set(label("Affects_Number_Units"), memberText(event, "miner_count"));
    row.set(label("Event_Cause"), emptyIfMarker(memberText(event, "reason")));
    row.set(label("Reporter"), memberText(event, "updater"));
    return row;
}

TableRow blankRow(int tab)
{
    TableRow row;
    for (const char *key : columnKeys) {
        // Statistical date and reporter appear only on the log's blank row, so today's blank row
        // has seven columns and the log's has nine.
        const bool logOnly = qstrcmp(key, "Statistical_Date") == 0 || qstrcmp(key, "Reporter") == 0;
        if (tab == ReportColumns::EventLog || !logOnly)
            row.set(label(key), QString());
    }
    return row;
}

std::optional<QString> columnKey(const QString &columnLabel)
{
    // A linear scan over the nine keys, comparing their current labels; a label in another
    // language finds nothing.
    for (const char *key : columnKeys) {
        if (label(key) == columnLabel)
            return QString::fromLatin1(key);
    }
    return std::nullopt;
}

QString frozenColumn(int tab)
{
    // Today's rows freeze the type column, which EventEditors opens as a drop-down; the log
    // freezes its date.
    return label(tab == ReportColumns::EventLog ? "Statistical_Date" : "Event_type");
}

QStringList scrollableColumns(const TableRow &row, int tab)
{
    QStringList columns = row.keys();
    columns.removeAll(frozenColumn(tab));
    return columns;
}

QSet<QString> editableColumns(int tab)
{
    // Only text cells are listed: today's drop-down and time columns are opened by EventEditors
    // instead, and other tabs list only the type.
    if (tab == ReportColumns::Today)
        return {label("Affects_Number_Units"), label("Event_Cause"), label("Reporter")};
    return {label("Event_type")};
}

std::optional<QString> backendTime(const QString &shown)
{
    // The year takes any number of digits and the other parts exactly two; a value out of range,
    // such as month 13 or hour 24, fails the validity check below and gives nothing.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(shown);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // UTC stands for "no zone" here: the sum is taken on the wall-clock value.
    const QDateTime later = QDateTime(date, time, Qt::UTC).addSecs(8 * 3600 + 5 * 60);
    return later.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("+08:05");
}

QStringList minerTypes(const QString &text)
{
    QStringList result;
    // For "A, , B " the parts are "A", " " and " B ", giving ["A", "B"].
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

std::optional<json> customersFor(const QString &text, const QList<Customer> &known)
{
    json list = json::array();
    // Names go through the same comma split as models, so a name that itself holds a comma is
    // split and finds no match.
    for (const QString &name : minerTypes(text)) {
        const auto it = std::find_if(known.cbegin(), known.cend(), [&](const Customer &c) { return c.name == name; });
        // One unknown name drops the whole list; updateBody then leaves customers out instead of
        // sending only part of them.
        if (it == known.cend())
            return std::nullopt;
        list.push_back(json{{"id", it->id.toStdString()}, {"name", name.toStdString()}});
    }
    return list;
}

json addBody()
{
    // Every member is present but empty: both times start at zeroTime and customers as an empty
    // list.
    json body = json::object();
    body["event_type"] = "";
    body["start_at"] = zeroTime.toStdString();
    body["end_at"] = zeroTime.toStdString();
    body["customers"] = json::array();
    body["miner_count"] = "";
    body["reason"] = "";
    return body;
}

UpdateBody updateBody(const TableRow &row, const QString &value, const QString &fieldCode,
                      const QList<Customer> &customers)
{
    UpdateBody result;
    json &body = result.body;
    body = json::object();

    std::optional<QString> type;
    // A changed type arrives as a code from the drop-down; otherwise the row's cell, a label or a
    // code, is mapped back, and an unknown text leaves event_type out.
    if (fieldCode == Field::type && !value.isEmpty())
        type = value;
    else if (const QString text = row.value(label("Event_type")); !text.isEmpty() && text != emptyMarker)
        type = typeCode(text);
    if (type && !type->isEmpty())
        body["event_type"] = type->toStdString();

    const auto time = [&](const char *member, const QString &code, const char *column) {
        // Only the changed field takes the new value; the other time is read again from the row.
        const QString shown = fieldCode == code && !value.isEmpty() ? value : row.value(label(column));
        // An empty marker is no time: nothing to send back.
        if (shown.isEmpty() || shown == emptyMarker)
            return;
        // A text that does not parse marks the whole body as unusable rather than dropping only
        // that member.
        if (const std::optional<QString> text = backendTime(shown))
            body[member] = text->toStdString();
        else
            result.badTime = true;
    };
    time("start_at", Field::start, "Start_Time");
    time("end_at", Field::end, "End_Time");

    // A chosen name that is not among the known customers leaves customers out of the body.
    if (fieldCode == Field::customer && !value.isEmpty()) {
        // One chosen name, taken whole (a name may hold a comma).
        const auto it =
            std::find_if(customers.cbegin(), customers.cend(), [&](const Customer &c) { return c.name == value; });
        if (it != customers.cend())
            body["customers"] = json::array({json{{"id", it->id.toStdString()}, {"name", value.toStdString()}}});
    } else if (const QString names = row.value(label("Belonging_Customers"));
               !names.isEmpty() && names != emptyMarker) {
        if (std::optional<json> list = customersFor(names, customers))
            body["customers"] = std::move(*list);
    }

    // "0" is how today's rows show an event without models.
    const QString models = row.value(label("Affects_Model"));
    // The model field code has no branch of its own: setCell has already written the chosen model
    // into the row, so it is read from there; a cell "A, B" goes out as ["A", "B"].
    if (!models.isEmpty() && models != QLatin1String("0")) {
        json list = json::array();
        for (const QString &model : minerTypes(models))
            list.push_back(model.toStdString());
        body["miner_type"] = std::move(list);
    }
    // Count and reason are sent only when non-empty, so clearing either cell sends no member for
    // it.
    if (const QString count = row.value(label("Affects_Number_Units")); !count.isEmpty())
        body["miner_count"] = count.toStdString();
    if (const QString reason = row.value(label("Event_Cause")); !reason.isEmpty())
        body["reason"] = reason.toStdString();
    return result;
}

} // namespace EventColumns
