// The miners table: its columns in the stored order, its header labels and its cells.
#include "list_page/list_cells.h"
#include "list_page/list_header_tools.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/miners/mm_moniter_page_columns.h"
#include "pages/miners/mm_moniter_page_state.h"

#include "app/app_color.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "models/miner_list_page_items.h"
#include "services/storage.h"

#include <QHash>

void MmMoniterPageState::setTableUI()
{
    columnDefs = std::make_shared<MinerColumnList>();
    QHash<QString, TvColumnDefPtr<MinerListPageItemsPtr>> byId;
    const QPointer<MmMoniterPageState> self(this);
    for (const MmMoniterColumns::Column &column : MmMoniterColumns::all()) {
        TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
        options.header = QString::fromUtf8(column.header);
        options.buildColumnHeader = [self, &column](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
            if (!self)
                return TvCellContent();
            return self->buildTableHeader(column.shownTitle(), QString::fromLatin1(column.searchKey),
                                          QString::fromLatin1(column.selectorKey), QString::fromLatin1(column.sortKey));
        };
        options.buildDisplay = [self, &column, id = QString::fromLatin1(column.id)](
                                   QWidget *, const MinerListPageItemsPtr &row, const TvItemsViewDisplayInfo &) {
            if (!self || !row)
                return TvCellContent();
            const MmMoniterCells::CellInput input = column.value(*row);
            return self->buildTableCell(id, input.text, input.poolStatus, input.rateUnit);
        };
        const QString id = QString::fromLatin1(column.id);
        byId.insert(
            id, std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(id, column.width, std::move(options)));
    }

    QStringList order;
    if (savedColumnOrder.isEmpty()) {
        const QString defaults = MmMoniterColumns::defaultOrder();
        Storage::setString(MmMoniterColumns::orderKey, defaults);
        order = defaults.split(QLatin1Char(','));
    } else {
        order = savedColumnOrder.split(QLatin1Char(','));
    }
    for (const QString &id : std::as_const(order)) {
        // An id that names no column (a store edited by hand) is passed over.
        if (const auto it = byId.constFind(id); it != byId.cend())
            columnDefs->append(*it);
    }
    fireTableChanged();
}

TvCellContent MmMoniterPageState::buildTableHeader(const QString &title, const QString &searchKey,
                                                   const QString &selectorKey, const QString &columnSortKey)
{
    return header->buildTableHeader(title, searchKey, selectorKey, columnSortKey);
}

TvCellContent MmMoniterPageState::buildTableCell(const QString &columnId, const QString &text,
                                                 const QString &poolStatus, const QString &rateUnit)
{
    const MmMoniterCells::CellText shown = MmMoniterCells::format(columnId, text, poolStatus, isChinese);
    ListCells::CellOptions options;
    options.color = shown.color;
    options.unit = rateUnit;
    options.copyable = columnId != QLatin1String("xuhao");
    TvCellContent content = ListCells::plainCell(shown.text, pageWidget(), options);
    if (columnId == QLatin1String("ip"))
        content.onDoubleTap = [ip = text](const TvPointerInfo &) { ListPageSupport::openMinerWebPage(ip); };
    return content;
}

void MmMoniterPageState::showToastCellText()
{
    ListPageSupport::showToastCellText(pageWidget());
}
