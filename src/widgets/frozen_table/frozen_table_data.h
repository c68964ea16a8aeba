#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// One row of a frozen-column table: column label to a comma list, in the order the row was built
// (the order decides the width table), plus plain keys such as "id" that are not shown.
struct TableRow
{
    QList<std::pair<QString, QString>> cells;
    // False when the row's "id" names no record (the back end sent a number that is none): the row
    // shows, and nothing is sent for it.
    bool idUsable = true;

    const QString *find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }
    // The value under key, or an empty text.
    QString value(const QString &key) const;
    // Replaces the value under key, or appends the key at the end.
    void set(const QString &key, const QString &value);
    QStringList keys() const;
    bool operator==(const TableRow &other) const { return cells == other.cells && idUsable == other.idUsable; }
};
using TableRows = QList<TableRow>;

// The item of a cell being edited: its row, column and position within the cell, and the id of
// the record the row stood for when the edit began.
struct EditMark
{
    int row = -1;
    QString column;
    int item = -1;
    QString rowId;
};

// What a page keeps for one frozen-column table: the rows and which columns show where, and the
// table's own marks (edit, drag, the texts typed into the items of the edited cell).
struct FrozenTableData
{
    TableRows rows;
    QString frozenColumn;
    QStringList scrollableColumns;
    QSet<QString> editableColumns;
    // Whether an edited item shows a text box (otherwise the item is drawn as plain text).
    bool textEditing = true;
    // The label of the action column and its width in the width table.
    QString actionLabel;
    qreal actionWidth = 0;
    // Narrows the scrolled block by this much.
    qreal widthCorrection = 0;
    // Columns whose cell is one item, commas included.
    QSet<QString> unsplitColumns;
    // The back end's text for "no value": a text box starts empty on such an item.
    QString emptyMarker;

    std::optional<EditMark> editing;
    // Texts of the edited cell's items under controllerKey(row, column, item).
    QHash<QString, QString> textControllers;

    bool isDraggingColumn = false;
    QString draggingColumn;

    // The items a cell of the column shows: its comma parts, or the whole text in an unsplit column.
    QStringList itemsOf(const QString &column, const QString &value) const;
    QStringList cellItems(int row, const QString &column) const;

    static QString controllerKey(int row, const QString &column, int item);
    // The positions and texts of the controllers of one cell, in ascending position.
    QList<std::pair<int, QString>> cellControllers(int row, const QString &column) const;
    // Controllers for the cell's present items, dropping any the cell held before.
    void startControllers(int row, const QString &column);
    // After new rows: the edit moves to the row rowOf gives for its record id, keeping its typed
    // texts, or ends unsaved when that is -1; no other typed text survives.
    void rebindEdit(const std::function<int(const QString &rowId)> &rowOf);
};

namespace FrozenTableText {

// The non-empty parts of a comma list, in order.
QStringList items(const QString &text);

// A hash-rate item split into its number and its unit ("12.5 TH/s" → "12.5", "TH/s"); an item
// that does not begin with a number stays whole in `number` with matched false.
struct HashRate
{
    QString number;
    QString unit;
    bool matched = false;
};
HashRate splitHashRate(const QString &item);

} // namespace FrozenTableText
