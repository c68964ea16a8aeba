#pragma once

#include "frozen_table/frozen_table_data.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include "net/json_instance.h"

#include <optional>

// The daily report's columns: which back-end member fills each, the blank row, the editable and
// off-shelf columns, the check of an off-shelf entry and the body of a save. Rows are keyed by the
// columns' labels in the current language.
namespace ReportColumns {

using json = nlohmann::ordered_json;

// The tabs of the report page.
enum Tab { Today = 0, History = 1, EventLog = 2 };

// One column: its label key, the member of today's report and of a history item that fills it
// (empty when none), whether that member is a list, and the text of a missing or null member.
struct Column
{
    const char *labelKey;
    const char *todayMember;
    const char *historyMember;
    bool list;
    const char *fallback;
};
const QList<Column> &columns();

// A member's text as the report shows it: texts as they are, numbers in their shortest form with
// ".0" for whole reals, null as "null", lists as "[a, b]".
QString jsonText(const json &value);
// Puts the member's text under the row's "id" (missing when the member is missing or null). A number is
// put as its whole number; one that is no whole number of the signed 64-bit range names no record: its
// text shows and the row's id is unusable. A text stays as it is.
void setRowId(TableRow &row, const json &item, const QString &missing);
// null → "0"; a list → "0" when empty, else its elements' texts joined with ","; else its text.
QString formatArrayValue(const json &value);
// An ISO date and time as "2025-08-13 09:05" (times with an offset in UTC); other texts unchanged.
QString formatDateTime(const QString &text);

// Today's report element as a row: "id", "site_id", then the columns. Nothing for a non-object.
std::optional<TableRow> todayRow(const json &item);
// A history item as a row: "Statistical_Date", "sub_account", "id", then the other columns.
std::optional<TableRow> historyRow(const json &item);
// The row that stands for a report without data on a tab.
TableRow blankRow(int tab);

QString frozenColumn(int tab);
QSet<QString> editableColumns(int tab);
// The five columns whose entries the off-shelf check limits.
QStringList offShelfColumns();
bool isOffShelfColumn(const QString &label);

// A row's scrolled columns: its keys without the frozen column and the action label.
QStringList scrollableColumns(const TableRow &row, int tab);

QStringList parseStringToArray(const QString &text);
QString extractSingleValue(const QString &text);
QString extractMadayId(const QString &reportId);
// The whole number a text box holds; 0 when empty or not a whole number.
qint64 enteredValue(const QString &text);

struct OffShelfCheck
{
    bool passed = true;
    qint64 maximum = 0;
    QString message; // the error toast's text when the check fails
};
// Whether value may stand at position of column in the row, given the hosted and removed counts.
OffShelfCheck checkOffShelf(const TableRow &row, const QString &column, qint64 value, int position);

// The body of a save of one row, members in the order the back end expects; each list has an item
// for every model of the row.
json saveBody(const TableRow &row);

} // namespace ReportColumns
