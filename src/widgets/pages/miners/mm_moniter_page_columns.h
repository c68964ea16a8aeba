#pragma once

// The fifty columns of the miners table: ids, widths, titles, header keys and what each column
// hands to its cell.

#include "list_page/list_columns.h"
#include "services/pref_keys.h"

#include <QList>
#include <QString>

namespace MmMoniterColumns {

// The preferences key of the column order.
inline const QString &orderKey = PrefKeys::columnOrder;

// The columns in their default order.
const QList<ListColumn> &all();
// The ids in the default order, joined by ",".
QString defaultOrder();

} // namespace MmMoniterColumns
