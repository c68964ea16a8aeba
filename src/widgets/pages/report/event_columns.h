#pragma once

#include "frozen_table/frozen_table_data.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "net/json_instance.h"

#include <optional>

// The event rows of the report page: the columns and the back-end members that fill them, the
// type codes with their labels, the blank table, and the bodies of an add and of an update. Rows
// are keyed by the columns' labels in the current language, plus "id" on today's rows.
namespace EventColumns {

using json = nlohmann::ordered_json;

// What the back end keeps for "no value" and for a time never set.
inline const QString emptyMarker = QStringLiteral("jqka");
inline const QString zeroTime = QStringLiteral("0001-01-01T08:05:43+08:05");

// The field codes an update names the changed field with.
namespace Field {
inline const QString type = QStringLiteral("001");
inline const QString start = QStringLiteral("002");
inline const QString end = QStringLiteral("003");
inline const QString customer = QStringLiteral("004");
inline const QString model = QStringLiteral("005");
} // namespace Field

QString label(const char *key);

// The eleven type codes ("1"–"10", "99") and the ten labels of "1"–"10" in the current language.
const QStringList &typeCodes();
QStringList typeLabels();
// Today's tab: the label of codes "1"–"10", else nothing.
std::optional<QString> todayTypeLabel(const QString &code);
// The log: "1"–"10" as today's tab, "99" also "Others", "0" and empty as empty, any other code as
// itself.
QString logTypeLabel(const QString &code);
// A label or a known code as its code; anything else has none.
std::optional<QString> typeCode(const QString &text);

// Reading an event of today's list and of the log; nothing when a member has an unexpected type.
// Today's rows hold the empty marker for an event without type or customers, so their editors
// show the prompt and open.
std::optional<TableRow> todayRow(const json &event);
std::optional<TableRow> logRow(const json &event);

TableRow blankRow(int tab);
// The localisation key of a column of the event rows ("Event_Cause" for its label), or nothing.
std::optional<QString> columnKey(const QString &columnLabel);
QString frozenColumn(int tab);
QStringList scrollableColumns(const TableRow &row, int tab);
QSet<QString> editableColumns(int tab);

// A shown time "y-MM-dd HH:mm" as the back end takes it: the wall-clock value 8 h 5 min later,
// "yyyy-MM-ddTHH:mm:ss+08:05". No time zone takes part, so no daylight-saving change moves it.
std::optional<QString> backendTime(const QString &shown);

// The models of a cell as a list: parts at ",", trimmed, empty ones dropped.
QStringList minerTypes(const QString &text);

struct Customer
{
    QString id;
    QString name;
};
// The customers of a cell ("A, B") resolved by name through the site's customers: the list of
// {id, name}, or nothing when a name is unknown.
std::optional<json> customersFor(const QString &text, const QList<Customer> &known);

// The body of an added blank event.
json addBody();

struct UpdateBody
{
    json body;
    // A time of the row did not read as a shown time: nothing may be sent.
    bool badTime = false;
};
// The body of the update of a row after a change of the field `fieldCode` to `value`; members
// without a value are left out.
UpdateBody updateBody(const TableRow &row, const QString &value, const QString &fieldCode,
                      const QList<Customer> &customers);

} // namespace EventColumns
