/*
 * Turns table data into geometry. FrozenTableMetrics measures column widths from the first row's
 * labels and every cell's comma parts, and item heights through the TextMeasurer; subclasses
 * adjust these through virtual hooks. FrozenTableLayout::compute takes those widths and derives
 * the frozen and scrolled block widths, the scrolled column offsets, and every item's height with
 * cumulative row tops, caching each measurement. rowAt and itemHeights answer queries from these
 * arrays without measuring again. FrozenTableDrag maps a pointer x to a header slot and reorders
 * the column list.
 */
#include "frozen_table/frozen_table_layout.h"

#include "frozen_table/text_measurer.h"

#include <algorithm>

void WidthTable::set(const QString &key, qreal width)
{
    // The first set of a key appends it to the order. Later sets only replace the width, so keys()
    // keeps the order of first insertion.
    if (!m_widths.contains(key))
        m_keys.append(key);
    m_widths.insert(key, width);
}

qreal WidthTable::total() const
{
    // Sums every key ever set, the action entry included, which makes blockWidth cover the action
    // column too.
    qreal sum = 0;
    for (const QString &key : m_keys)
        sum += m_widths.value(key);
    return sum;
}

std::optional<qreal> FrozenTableMetrics::fixedWidth(const QString &) const
{
    return std::nullopt;
}

void FrozenTableMetrics::finishWidths(WidthTable &widths, const FrozenTableData &data) const
{
    // The base version adds only the action entry, and only when actionLabel is non-empty. If a
    // data column already bears that label, set replaces its width without adding a key.
    if (!data.actionLabel.isEmpty())
        widths.set(data.actionLabel, data.actionWidth);
}

WidthTable FrozenTableMetrics::columnWidths(const FrozenTableData &data) const
{
    WidthTable table;
    // With no rows the table stays empty, so compute falls back to missingFrozenWidth and
    // missingColumnWidth.
    if (data.rows.isEmpty())
        return table;
    const TableRow &first = data.rows.first();
    const qsizetype keyCount = first.cells.size();
    QHash<QString, qsizetype> keyIndex;
    keyIndex.reserve(keyCount);
    // Maps each first-row label to its position. With a duplicate label, the later position
    // replaces the earlier.
    for (qsizetype k = 0; k < keyCount; ++k)
        keyIndex.insert(first.cells.at(k).first, k);

    // Many cells repeat the same few texts; one layout measures each text once.
    QHash<QString, qreal> measured;
    const auto width = [&](const QString &text) {
        auto it = measured.constFind(text);
        if (it == measured.cend())
            it = measured.insert(text, m_measurer.lineWidth(text, fontPixelSize));
        return it.value();
    };

    std::vector<qreal> widths(size_t(keyCount), 0);
    std::vector<bool> fixed(size_t(keyCount), false);
    for (qsizetype k = 0; k < keyCount; ++k) {
        const QString &key = first.cells.at(k).first;
        if (const std::optional<qreal> w = fixedWidth(key)) {
            widths[size_t(k)] = *w;
            fixed[size_t(k)] = true;
        } else {
            // A measured column starts from its header text plus 32; a label measuring 60 starts
            // at 92.
            widths[size_t(k)] = width(key) + 32;
        }
    }
    for (const TableRow &row : data.rows) {
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            const auto &cell = row.cells.at(c);
            qsizetype k = c;
            // Fast path: the cell sits at the same position as in the first row. Otherwise its
            // label is looked up, and labels the first row lacks are ignored.
            if (k >= keyCount || first.cells.at(k).first != cell.first) {
                const auto it = keyIndex.constFind(cell.first);
                if (it == keyIndex.cend())
                    continue;
                k = it.value();
            }
            if (fixed[size_t(k)])
                continue;
            qreal &w = widths[size_t(k)];
            // Every part counts here, the empty ones between two commas included.
            for (QStringView part : QStringView(cell.second).split(QLatin1Char(',')))
                w = std::max(w, width(part.toString()) + 38);
        }
    }
    for (qsizetype k = 0; k < keyCount; ++k)
        table.set(first.cells.at(k).first,
                  fixed[size_t(k)] ? widths[size_t(k)] : std::max<qreal>(widths[size_t(k)], 120));
    finishWidths(table, data);
    return table;
}

qreal FrozenTableMetrics::itemHeight(const QString &item, qreal columnWidth, const QString &) const
{
    // Text wraps at the column width less 40; the block height gets 8 added, with 24 as the least.
    return std::max<qreal>(m_measurer.block(item, fontPixelSize, columnWidth - 40, 1).height + 8, 24);
}

qreal FrozenTableMetrics::cellHeight(const QList<qreal> &itemHeights) const
{
    // A cell with no items still counts as 58 high.
    if (itemHeights.isEmpty())
        return 58;
    qreal sum = 0;
    for (qreal h : itemHeights)
        sum += h;
    // Item heights plus 4 for each gap plus 1; for example 24 and 30 give 54 + 4 + 1 = 59.
    return sum + 4 * (itemHeights.size() - 1) + 1;
}

int FrozenTableLayout::rowAt(qreal y) const
{
    // rowTops holds one more entry than there are rows, so a size under 2 means no rows. y at or
    // below the last bottom is outside the table.
    if (y < 0 || rowTops.size() < 2 || y >= rowTops.last())
        return -1;
    // upper_bound finds the first top above y, and the row is the one before it. With tops [0, 78,
    // 160], y = 78 gives index 2, so row 1.
    const auto it = std::upper_bound(rowTops.cbegin(), rowTops.cend(), y);
    return int(it - rowTops.cbegin()) - 1;
}

QList<qreal> FrozenTableLayout::itemHeights(const FrozenTableData &data, int row, const QString &key) const
{
    // The items check guards a layout that was computed from a different set of rows.
    if (row < 0 || row >= data.rows.size() || size_t(row) >= items.size())
        return {};
    const TableRow &r = data.rows.at(row);
    const RowItems &ri = items[size_t(row)];
    for (qsizetype c = 0; c < r.cells.size(); ++c) {
        if (r.cells.at(c).first != key)
            continue;
        QList<qreal> result;
        // cellStart[c] up to cellStart[c + 1] spans the heights of the cell at position c.
        for (int i = ri.cellStart[size_t(c)]; i < ri.cellStart[size_t(c) + 1]; ++i)
            result.append(ri.heights[size_t(i)]);
        return result;
    }
    return {};
}

FrozenTableLayout FrozenTableLayout::compute(const FrozenTableData &data, const FrozenTableMetrics &metrics,
                                             qreal minBlockWidth)
{
    FrozenTableLayout layout;
    layout.widths = metrics.columnWidths(data);
    // A frozen column that is missing from the width table falls back to 150.
    layout.frozenWidth = layout.widths.value(data.frozenColumn, FrozenTableMetrics::missingFrozenWidth);
    // The total, less the frozen width and the correction, floored at 0 and at minBlockWidth. For
    // example, 900 - 150 - 10 = 740, and a minBlockWidth of 800 gives 800.
    layout.blockWidth =
        std::max<qreal>({layout.widths.total() - layout.frozenWidth - data.widthCorrection, 0, minBlockWidth});
    qreal x = 0;
    // Offsets follow scrollableColumns order; each unknown label takes 160. refresh rebuilds the
    // same arrays after a reorder.
    for (const QString &label : data.scrollableColumns) {
        const qreal w = layout.widths.value(label, FrozenTableMetrics::missingColumnWidth);
        layout.columnX.append(x);
        layout.scrolledWidths.append(w);
        x += w;
    }
    layout.columnX.append(x);

    // The cache is keyed by text and width together, because the same text wraps differently in
    // columns of different widths.
    QHash<std::pair<QString, qreal>, qreal> measured;
    const auto itemHeight = [&](const QString &item, qreal width, const QString &label) {
        const std::pair<QString, qreal> key(item, width);
        auto it = measured.constFind(key);
        if (it == measured.cend())
            it = measured.insert(key, metrics.itemHeight(item, width, label));
        return it.value();
    };

    layout.items.resize(size_t(data.rows.size()));
    layout.rowHeights.reserve(data.rows.size());
    layout.rowTops.reserve(data.rows.size() + 1);
    qreal top = 0;
    QList<qreal> cellItems;
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        const TableRow &row = data.rows.at(r);
        RowItems &ri = layout.items[size_t(r)];
        ri.cellStart.reserve(size_t(row.cells.size()) + 1);
        qreal tallest = 0;
        for (const auto &[key, value] : row.cells) {
            // The start is pushed before the cell's items are appended, so it indexes the cell's
            // first height.
            ri.cellStart.push_back(int(ri.heights.size()));
            const qreal width = layout.widths.value(key, FrozenTableMetrics::missingColumnWidth);
            cellItems.clear();
            // When metrics split items, only non-empty comma parts become items, just as in
            // FrozenTableText::items. An unsplit column gives one item, or none if its value is
            // empty. Non-splitting metrics always give one item, even for an empty value.
            if (metrics.splitsItems() && !data.unsplitColumns.contains(key)) {
                for (QStringView part : QStringView(value).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    cellItems.append(itemHeight(part.toString(), width, key));
            } else if (!value.isEmpty() || !metrics.splitsItems()) {
                cellItems.append(itemHeight(value, width, key));
            }
            ri.heights.insert(ri.heights.end(), cellItems.cbegin(), cellItems.cend());
            tallest = std::max(tallest, metrics.cellHeight(cellItems));
        }
        // The closing entry lets the last cell's range end at heights.size().
        ri.cellStart.push_back(int(ri.heights.size()));
        const qreal height = metrics.rowHeight(tallest);
        layout.rowHeights.append(height);
        layout.rowTops.append(top);
        // The next row starts below this row's content height plus the row padding, so each row
        // box includes its padding.
        top += height + FrozenTableMetrics::rowPadding;
    }
    layout.rowTops.append(top);
    return layout;
}

namespace FrozenTableDrag {

int targetIndex(qreal x, const QStringList &columns, const WidthTable &widths)
{
    qreal start = 0;
    for (qsizetype j = 0; j < columns.size(); ++j) {
        const qreal width = widths.value(columns.at(j), FrozenTableMetrics::missingColumnWidth);
        // Every slot but the last counts one extra for the divider. With widths 100, 100 and 100
        // the slots are 101, 101 and 100: x = 40 gives 0, and x = 60 fails the middle 50.5 but
        // passes 151.5, so it gives 1.
        const qreal slot = j + 1 < columns.size() ? width + 1 : width;
        if (x < start + slot / 2)
            return int(j);
        start += slot;
    }
    // Past the last middle the last index is returned. For an empty list that is -1, which move
    // rejects.
    return int(columns.size()) - 1;
}

bool move(QStringList &columns, const QString &column, int target)
{
    const qsizetype from = columns.indexOf(column);
    // Rejects an unknown column, a target outside the list, and a move onto its own place.
    if (from < 0 || target < 0 || target >= columns.size() || target == from)
        return false;
    // The target indexes the list once the column is removed: [A, B, C] moving A to 2 becomes [B,
    // C], then [B, C, A].
    columns.removeAt(from);
    columns.insert(target, column);
    return true;
}

} // namespace FrozenTableDrag
