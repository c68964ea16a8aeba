// The miners table: its columns in the stored order, its header labels and its cells.
#include "list_page/list_cells.h"
#include "pages/miners/mm_moniter_page_cells.h"
#include "pages/miners/mm_moniter_page_columns.h"
#include "pages/miners/mm_moniter_page_state.h"

#include "services/storage.h"

void MmMoniterPageState::setTableUI()
{
    // The saved order is read by getNetMinerListData just before the request. When nothing has
    // been saved, the default is written under the same preferences key, so the next read finds
    // it.
    QString order = savedColumnOrder;
    if (order.isEmpty()) {
        order = MmMoniterColumns::defaultOrder();
        Storage::setString(MmMoniterColumns::orderKey, order);
    }
    setColumns(MmMoniterColumns::all(), order.split(QLatin1Char(',')));
}

TvCellContent MmMoniterPageState::buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row)
{
    return buildTableCell(column.columnId(), column.textOf(*row), column.statusOf(*row), column.unitOf(*row));
}

TvCellContent MmMoniterPageState::buildTableCell(const QString &columnId, const QString &text,
                                                 const QString &poolStatus, const QString &rateUnit)
{
    const MmMoniterCells::CellText shown = MmMoniterCells::format(columnId, text, poolStatus, isChinese);
    ListCells::CellOptions options;
    options.color = shown.color;
    options.unit = rateUnit;
    // Every cell can be copied except those of the row-number column.
    options.copyable = columnId != QLatin1String(ListColumns::rowNumberId);
    TvCellContent content = ListCells::plainCell(shown.text, pageWidget(), options);
    if (columnId == QLatin1String(MmMoniterCells::ipColumn))
        content.onDoubleTap = [ip = text](const TvPointerInfo &) { ListPageSupport::openMinerWebPage(ip); };
    return content;
}
