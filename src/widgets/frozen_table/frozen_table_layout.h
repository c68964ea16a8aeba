#pragma once

#include "frozen_table/frozen_table_data.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TextMeasurer;

// Column widths by label, in the order of the first row's keys.
class WidthTable
{
public:
    void set(const QString &key, qreal width);
    qreal value(const QString &key, qreal fallback) const { return m_widths.value(key, fallback); }
    bool contains(const QString &key) const { return m_widths.contains(key); }
    qreal total() const;
    bool isEmpty() const { return m_keys.isEmpty(); }
    const QStringList &keys() const { return m_keys; }

private:
    QStringList m_keys;
    QHash<QString, qreal> m_widths;
};

// The sizing rules of a frozen-column table: the report table's as they stand; the event table
// overrides what differs (fixed widths, stretching, item and row heights).
class FrozenTableMetrics
{
public:
    static constexpr int fontPixelSize = 14;
    static constexpr qreal headerHeight = 58;
    // Every data row box is this much taller than its measured content.
    static constexpr qreal rowPadding = 20;
    // A cell measured where the width table has no entry for its column.
    static constexpr qreal missingColumnWidth = 160;
    static constexpr qreal missingFrozenWidth = 150;

    explicit FrozenTableMetrics(const TextMeasurer &measurer) : m_measurer(measurer) {}
    virtual ~FrozenTableMetrics() = default;

    const TextMeasurer &measurer() const { return m_measurer; }

    // The width of every key of the first row, then the action label; empty without rows.
    WidthTable columnWidths(const FrozenTableData &data) const;
    // The content height of one item box at a column width.
    virtual qreal itemHeight(const QString &item, qreal columnWidth, const QString &label) const;
    // The content height of a cell from its items' heights.
    virtual qreal cellHeight(const QList<qreal> &itemHeights) const;
    // The measured content height of a row from its cells' heights.
    virtual qreal rowHeight(qreal tallestCell) const { return tallestCell; }
    // Whether cells are split into comma items (otherwise a value is one item).
    virtual bool splitsItems() const { return true; }

protected:
    // A width decided by the label alone, without measuring.
    virtual std::optional<qreal> fixedWidth(const QString &label) const;
    // Called once the measured widths and the action entry are in place.
    virtual void finishWidths(WidthTable &widths, const FrozenTableData &data) const;

private:
    const TextMeasurer &m_measurer;
};

// Where everything of one table stands: widths, row heights, rows' tops, the scrolled block's
// width and column offsets, and the height of every item of every cell (so hovering and painting
// measure nothing).
struct FrozenTableLayout
{
    WidthTable widths;
    // Measured content height of each row; its box is FrozenTableMetrics::rowPadding taller.
    QList<qreal> rowHeights;
    // Top of each row box below the header, and the bottom of the last.
    QList<qreal> rowTops;
    qreal frozenWidth = FrozenTableMetrics::missingFrozenWidth;
    qreal blockWidth = 0;
    // Left edge of each scrolled column, in the order of scrollableColumns, and the end.
    QList<qreal> columnX;
    QList<qreal> scrolledWidths;

    // Per row, the item heights of every cell in the row's own key order.
    struct RowItems
    {
        std::vector<qreal> heights;
        std::vector<int> cellStart; // one more entry than the row has cells
    };
    std::vector<RowItems> items;

    qreal height() const { return FrozenTableMetrics::headerHeight + (rowTops.isEmpty() ? 0 : rowTops.last()); }
    // The row whose box holds y (below the header), or -1.
    int rowAt(qreal y) const;
    // The item heights of a row's cell under key, empty when absent.
    QList<qreal> itemHeights(const FrozenTableData &data, int row, const QString &key) const;

    // minBlockWidth raises the block to at least that width.
    static FrozenTableLayout compute(const FrozenTableData &data, const FrozenTableMetrics &metrics,
                                     qreal minBlockWidth = 0);
};

namespace FrozenTableDrag {

// The slot a dragged header goes to with the pointer at x in the header row's coordinates: the
// first column whose slot (width + 1, the last column its width alone) has its middle beyond x;
// beyond the middle of the last slot, the last position.
int targetIndex(qreal x, const QStringList &columns, const WidthTable &widths);

// Moves the column to the target position of the list without it; false when nothing moves.
bool move(QStringList &columns, const QString &column, int target);

} // namespace FrozenTableDrag
