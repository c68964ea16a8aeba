// The container grid: nine columns, the status texts in colour, units beside the numbers and the
// edit and delete icons of each row.

#include "pages/containers/mboxm_page_state.h"

#include "app/app_string.h"
#include "app/localization.h"
#include "list_page/list_cells.h"
#include "models/miner_list_page_items.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

using Row = MinerListPageItems;

struct BoxColumn
{
    const char *id;
    // Fixed width, or a share of the table's width when width is 0.
    double width;
    double share;
    const char *header;
    // Looked up in the current language; empty: the header text as it stands.
    const char *labelKey;
    QString (*value)(const Row &);
    // "℃" or the row's power unit.
    QString (*unit)(const Row &);
};

QString noUnit(const Row &)
{
    return {};
}

QString celsius(const Row &)
{
    return QStringLiteral("℃");
}

const QList<BoxColumn> &boxColumns()
{
    static const QList<BoxColumn> columns{
        {"xuhao", 50, 0, "序号", "No", [](const Row &r) { return AppString::intText(r.index); }, noUnit},
        {"mingcheng", 0, 0.10, "名称", "Name", [](const Row &r) { return r.name; }, noUnit},
        {"ip", 0, 0.12, "IP", "", [](const Row &r) { return r.ip; }, noUnit},
        {"yunxingzhuangtai", 0, 0.13, "运行状态", "Operating_Status",
         [](const Row &r) { return AppString::intText(r.status); }, noUnit},
        {"zongnenghao", 0, 0.12, "功耗", "Power",
         [](const Row &r) { return AppString::realText(r.distribution_box_power); },
         [](const Row &r) { return r.distribution_box_power_unit; }},
        {"gongyewendu", 160, 0, "供液温度", "Supply_Liquid_Temp",
         [](const Row &r) { return AppString::realText(r.supply_liquid_temp); }, celsius},
        {"huiyewendu", 160, 0, "回液温度", "Return_Liquid_Temp",
         [](const Row &r) { return AppString::realText(r.return_liquid_temp); }, celsius},
        {"suoshukuangqu", 0, 0.12, "所属矿区", "Area", [](const Row &r) { return r.site_name; }, noUnit},
        {"caozuo", 0, 0.12, "操作", "Action", nullptr, noUnit},
    };
    return columns;
}

QString labelOf(const BoxColumn &column)
{
    const QString key = QString::fromLatin1(column.labelKey);
    return key.isEmpty() ? QString::fromUtf8(column.header) : lz(key);
}

} // namespace

QString MBoxMPageState::statusKey(qint64 status)
{
    if (status == 0)
        return QStringLiteral("No_Online");
    if (status == 1)
        return QStringLiteral("Online");
    return QStringLiteral("Offline");
}

QRgb MBoxMPageState::statusColor(qint64 status)
{
    if (status == 0)
        return ListCells::darkColor;
    if (status == 1)
        return ListCells::greenColor;
    return ListCells::redColor;
}

void MBoxMPageState::setTableUI()
{
    const QWidget *page = pageWidget();
    const double w = tableWidth(page && page->window() ? page->window()->width() : 0);
    columnDefs = std::make_shared<ListColumnList>();
    const QPointer<MBoxMPageState> self(this);
    for (const BoxColumn &column : boxColumns()) {
        TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
        options.header = QString::fromUtf8(column.header);
        options.buildColumnHeader = [&column](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
            return ListCells::headerCell(labelOf(column));
        };
        options.buildDisplay = [self, &column](QWidget *, const MinerListPageItemsPtr &row,
                                               const TvItemsViewDisplayInfo &) {
            if (!self || !row)
                return TvCellContent();
            TvCellContent content = column.value ? self->buildTableCell(labelOf(column), column.value(*row),
                                                                        QString::number(row->id), column.unit(*row))
                                                 : self->buildActionCell(row);
            // Anywhere outside the icons a tap opens the container, once a detail view listens.
            if (self->onDetailsRequested) {
                content.onTap = [self, row](const TvPointerInfo &) {
                    if (self)
                        self->openBoxDetails(*row);
                };
            }
            return content;
        };
        const double width = column.width > 0 ? column.width : column.share * w;
        columnDefs->append(std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(QString::fromLatin1(column.id),
                                                                                         width, std::move(options)));
    }
    fireTableChanged();
}

TvCellContent MBoxMPageState::buildTableCell(const QString &label, const QString &text, const QString &,
                                             const QString &rateUnit) const
{
    ListCells::CellOptions options;
    options.unit = rateUnit;
    options.copyable = label != lz(QStringLiteral("No"));
    QString shown = text;
    if (label == lz(QStringLiteral("Operating_Status"))) {
        const qint64 status = text.toLongLong();
        shown = lz(statusKey(status));
        options.color = QColor(statusColor(status));
    }
    return ListCells::plainCell(shown, pageWidget(), options);
}

TvCellContent MBoxMPageState::buildActionCell(const MinerListPageItemsPtr &row)
{
    const QPointer<MBoxMPageState> self(this);
    ListCells::ActionCell actions;
    actions.onEdit = [self, row] {
        if (self)
            self->openBoxEdit(*row);
    };
    actions.onDelete = [self, row] {
        if (self)
            self->askBoxDelete(*row);
    };
    actions.onDeleteHover = [self, id = QString::number(row->id)](bool inside) {
        if (!self)
            return;
        if (inside)
            self->selectId = id;
        self->isDeleteHover = inside;
    };
    return ListCells::actionCell(actions);
}
