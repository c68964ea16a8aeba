/*
 * Stores table rows as ordered key/value lists, and keeps the texts typed into an edited cell in a
 * hash keyed "row_column_item". startControllers seeds that hash from a cell's items when an edit
 * begins. cellControllers reads the entries back in numeric order, and rebindEdit carries them to
 * the row's new index once the rows have been replaced. itemsOf and cellItems decide how a cell
 * value splits into items, and FrozenTableText holds the pure text helpers they use.
 */
#include "frozen_table/frozen_table_data.h"

#include <QRegularExpression>

#include <algorithm>

// A linear scan in cell order: the first matching key wins, so a later duplicate key is never
// found. The returned pointer points into cells, so appending to cells may leave it dangling.
const QString *TableRow::find(const QString &key) const
{
    for (const auto &cell : cells) {
        if (cell.first == key)
            return &cell.second;
    }
    return nullptr;
}

QString TableRow::value(const QString &key) const
{
    const QString *found = find(key);
    return found ? *found : QString();
}

// An existing key keeps its position and only its value changes, so replacing a value never
// changes the first-row key order that columnWidths builds from.
void TableRow::set(const QString &key, const QString &value)
{
    for (auto &cell : cells) {
        if (cell.first == key) {
            cell.second = value;
            return;
        }
    }
    cells.append({key, value});
}

QStringList TableRow::keys() const
{
    QStringList result;
    result.reserve(cells.size());
    for (const auto &cell : cells)
        result.append(cell.first);
    return result;
}

QString FrozenTableData::controllerKey(int row, const QString &column, int item)
{
    // For example, row 3, column "Price" and item 1 give "3_Price_1".
    return QString::number(row) + QLatin1Char('_') + column + QLatin1Char('_') + QString::number(item);
}

QList<std::pair<int, QString>> FrozenTableData::cellControllers(int row, const QString &column) const
{
    // The trailing underscore keeps row 1 from matching row 12: "12_A_0" does not start with
    // "1_A_".
    const QString prefix = QString::number(row) + QLatin1Char('_') + column + QLatin1Char('_');
    QList<std::pair<int, QString>> result;
    for (auto it = textControllers.cbegin(); it != textControllers.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        bool ok = false;
        // For a column "A", the key "1_A_B_0" also starts with "1_A_". Its remainder "B_0" fails
        // toInt, and the ok check drops it.
        const int position = it.key().mid(prefix.size()).toInt(&ok);
        if (ok)
            result.append({position, it.value()});
    }
    // By number, so position 10 follows position 9.
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return result;
}

void FrozenTableData::startControllers(int row, const QString &column)
{
    const QString prefix = QString::number(row) + QLatin1Char('_') + column + QLatin1Char('_');
    // Every controller of the cell is erased first, so items that have vanished since the last
    // edit leave no stale text. The bounds check comes after the erase, so an out-of-range row
    // still gets cleared.
    for (auto it = textControllers.begin(); it != textControllers.end();) {
        if (it.key().startsWith(prefix))
            it = textControllers.erase(it);
        else
            ++it;
    }
    if (row < 0 || row >= rows.size())
        return;
    const QStringList parts = cellItems(row, column);
    // Items equal to the back end's empty marker start as an empty text. Every other item starts
    // as its own text.
    for (int j = 0; j < parts.size(); ++j)
        textControllers.insert(controllerKey(row, column, j),
                               !emptyMarker.isEmpty() && parts.at(j) == emptyMarker ? QString() : parts.at(j));
}

void FrozenTableData::rebindEdit(const std::function<int(const QString &)> &rowOf)
{
    // The mark and its typed texts must be copied before clear(), because cellControllers reads
    // the very hash that clear() empties.
    std::optional<EditMark> mark = editing;
    QList<std::pair<int, QString>> typed;
    if (mark)
        typed = cellControllers(mark->row, mark->column);
    textControllers.clear();
    editing.reset();
    // rowOf maps the record id to its new index. With no edit, or a result of -1, the edit stays
    // reset and the hash stays empty.
    const int row = mark ? rowOf(mark->rowId) : -1;
    if (row < 0)
        return;
    mark->row = row;
    editing = mark;
    // The texts keep their original item positions and are only rekeyed under the new row.
    for (const auto &[position, text] : typed)
        textControllers.insert(controllerKey(row, mark->column, position), text);
}

QStringList FrozenTableData::itemsOf(const QString &column, const QString &value) const
{
    // A column listed here gives the whole value as one item. An empty value gives no item, just
    // as the split path yields none for an empty text.
    if (unsplitColumns.contains(column))
        return value.isEmpty() ? QStringList() : QStringList{value};
    return FrozenTableText::items(value);
}

QStringList FrozenTableData::cellItems(int row, const QString &column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    return itemsOf(column, rows.at(row).value(column));
}

namespace FrozenTableText {

QStringList items(const QString &text)
{
    // For example, "a,,b" gives ["a", "b"], and an empty text gives an empty list.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

HashRate splitHashRate(const QString &item)
{
    // The pattern matches leading digits, an optional dot with more digits, optional whitespace,
    // and then the rest as the unit. It is compiled once because it is static. "12.5 TH/s"
    // matches, while "TH/s" fails and is returned whole.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+\\.?\\d*)\\s*(.*)$"));
    const QRegularExpressionMatch match = pattern.match(item);
    if (!match.hasMatch())
        return {item, {}, false};
    return {match.captured(1), match.captured(2), true};
}

} // namespace FrozenTableText
