/*
 * Builds the cell contents of the list grids: header titles, text cells with an optional unit and
 * copy icon, and the two-icon action cell. Each function fills a TvCellContent value and returns
 * it. Taps, hovers and copies are stored as callbacks for the grid to run later.
 */
#include "list_page/list_cells.h"

#include "app/app_color.h"
#include "list_page/list_page_support.h"

namespace ListCells {

QString shownText(const QString &text)
{
    // Any occurrence counts, so "nullable" also shows empty.
    return text.contains(QLatin1String("null")) ? QString() : text;
}

TvCellContent headerCell(const QString &label)
{
    TvCellContent content;
    content.text = label;
    content.textColor = QColor(unitColor);
    content.fontSize = 14;
    content.alignment = Qt::AlignCenter;
    return content;
}

TvCellContent plainCell(const QString &text, QWidget *toastContext, const CellOptions &options)
{
    TvCellContent content;
    content.text = shownText(text);
    content.textColor = options.color;
    content.fontSize = 14;
    content.wrap = true;
    content.alignment = Qt::AlignCenter;
    // Both the unit and the copy icon depend on the text after the null rule, so a "null" value
    // gets neither.
    if (!options.unit.isEmpty() && !content.text.isEmpty()) {
        content.unit = options.unit;
        content.unitColor = QColor(unitColor);
    }
    if (options.copyable && !content.text.isEmpty()) {
        content.copyable = true;
        content.copyText = content.text;
        content.copyIcon = QStringLiteral("images/copy_icon.png");
        content.copyTint = AppColor::main();
        // Held through a QPointer, so a copy made after the page is deleted shows no toast.
        const QPointer<QWidget> context(toastContext);
        content.onCopied = [context] {
            if (context)
                ListPageSupport::showToastCellText(context);
        };
    }
    return content;
}

TvCellContent actionCell(const ActionCell &actions)
{
    TvCellContent content;
    content.alignment = Qt::AlignCenter;
    TvCellIcon edit;
    edit.image = QStringLiteral("images/icon_pool_edit.png");
    edit.tint = AppColor::main();
    edit.name = QStringLiteral("edit");
    // Without a handler the icon gets no onTap; the same holds for delete below.
    if (actions.onEdit)
        edit.onTap = [onEdit = actions.onEdit](const TvPointerInfo &) { onEdit(); };
    TvCellIcon remove;
    remove.image = QStringLiteral("images/icon_pool_delete.png");
    remove.tint = AppColor::main();
    remove.hoverImage = QStringLiteral("images/icon_pool_delete_red.png");
    remove.hoverTint = QColor(redColor);
    // The painter leaves a small gap after every icon; together they make 16 px.
    remove.spaceBefore = actionIconSpace - 2;
    remove.name = QStringLiteral("delete");
    if (actions.onDelete)
        remove.onTap = [onDelete = actions.onDelete](const TvPointerInfo &) { onDelete(); };
    remove.onHover = actions.onDeleteHover;
    content.icons = {edit, remove};
    return content;
}

} // namespace ListCells
