#pragma once

// The fifty columns of the miners table: ids, widths, titles, header keys and what each column
// hands to its cell.

#include "pages/miners/mm_moniter_page_cells.h"
#include "services/pref_keys.h"

#include <QList>
#include <QString>
#include <QStringList>

class MinerListPageItems;

namespace MmMoniterColumns {

// The preferences key of the column order.
inline const QString &orderKey = PrefKeys::columnOrder;

struct Column
{
    enum class Title { Key, Fixed, ThirtyMinutes, None };

    const char *id;
    double width;
    // The fixed Chinese title of the definition (never shown).
    const char *header;
    Title titleKind;
    // A localisation key, or the fixed text for Title::Fixed.
    const char *title;
    const char *sortKey;
    const char *searchKey;
    const char *selectorKey;
    MmMoniterCells::CellInput (*value)(const MinerListPageItems &row);

    // The title as the header shows it in the current language.
    QString shownTitle() const;
};

// The columns in their default order.
const QList<Column> &all();
// The ids in the default order, joined by ",".
QString defaultOrder();

} // namespace MmMoniterColumns
