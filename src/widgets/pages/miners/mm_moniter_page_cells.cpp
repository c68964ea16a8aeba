/*
 * Turns one raw row value into the text and colour of a miners-table cell, choosing the rule by
 * column id, with runtimeText serving the duration column.
 */
#include "pages/miners/mm_moniter_page_cells.h"

#include "app/app_string.h"
#include "list_page/value_words.h"

namespace MmMoniterCells {

QString runtimeText(const QString &secondsText)
{
    bool ok = false;
    // Surrounding spaces are trimmed first, so " 3600 " still parses; "", "12.5" or "abc" fail and
    // give an empty cell rather than a zero duration.
    const qint64 seconds = secondsText.trimmed().toLongLong(&ok);
    return ok ? AppString::convertSeconds(seconds) : QString();
}

CellText format(const QString &columnId, const QString &text, const QString &poolStatus, bool isChinese)
{
    CellText cell;
    cell.text = text;
    // The pool-status colour is set before the column rules, so the network and fan colours below
    // override it: "Alive" gives green, any other non-empty status pale grey, and an empty status
    // keeps the dark default.
    if (!poolStatus.isEmpty())
        cell.color = QColor(poolStatus == QLatin1String("Alive") ? ListCells::greenColor : ListCells::paleGreyColor);

    const bool network = columnId == QLatin1String(networkColumn);
    if (network || columnId == QLatin1String(fanColumn)) {
        cell.text = network ? ValueWords::networkWord(text) : ValueWords::fanWord(text, isChinese);
        cell.color = QColor(ValueWords::isGood(text) ? ListCells::greenColor : ListCells::redColor);
    } else if (columnId == QLatin1String(workModeColumn)) {
        // An empty work mode stays empty instead of being turned into a word.
        if (!text.isEmpty())
            cell.text = ValueWords::workModeWord(text, isChinese);
    } else if (columnId == QLatin1String(updatedColumn)) {
        cell.text = AppString::localTimeText(text);
    } else if (columnId == QLatin1String(runtimeColumn)) {
        cell.text = runtimeText(text);
    }
    // The shared last step runs after every column rule, so it sees the converted text, not the
    // raw value.
    cell.text = ListCells::shownText(cell.text);
    return cell;
}

} // namespace MmMoniterCells
