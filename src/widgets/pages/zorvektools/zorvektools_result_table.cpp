/*
 * Builds the result table once, in its constructor. It sizes the grid from the state's column
 * titles and fills every cell from the sample row. It then fixes column widths and row heights and
 * makes the table read-only, with nothing selectable or focusable.
 */
#include "pages/zorvektools/zorvektools_result_table.h"

#include "pages/zorvektools/zorvektools_page_state.h"

#include <QHeaderView>

ZorvektoolsResultTable::ZorvektoolsResultTable(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("zorvektoolsTable"));
    const QStringList &titles = ZorvektoolsPageState::columnTitles;
    const QStringList &sample = ZorvektoolsPageState::sampleRow;
    setColumnCount(int(titles.size()));
    setRowCount(sampleRows);
    setHorizontalHeaderLabels(titles);
    for (int row = 0; row < sampleRows; ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            auto *item = new QTableWidgetItem(sample.at(column));
            // Only ItemIsEnabled: a cell can be neither selected nor edited, which the selection
            // and edit settings below also enforce for the whole view.
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
            setItem(row, column, item);
        }
    }

    QHeaderView *header = horizontalHeader();
    // Fixed mode, with default and minimum both at 105, keeps every column at that width; the user
    // cannot drag a section wider or narrower.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(fixedColumnWidth);
    header->setMinimumSectionSize(fixedColumnWidth);
    header->setFixedHeight(fixedRowHeight);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fixedRowHeight);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, fixedColumnWidth);

    setWordWrap(true);
    setShowGrid(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(
        QStringLiteral("QTableWidget { background: white; alternate-background-color: #F3F4F6; gridline-color: #DADCE0;"
                       " border: 1px solid #DADCE0; font-size: 11px; }"
                       "QHeaderView::section { background: #F7F8FA; border: none; border-right: 1px solid #DADCE0;"
                       " border-bottom: 1px solid #DADCE0; font-size: 12px; font-weight: bold; }"));

    // The width may grow up to 2000 px while the vertical policy is Fixed, so the height must be
    // set from outside; 21 columns of 105 px make 2205 px, so even at full width the last columns
    // scroll sideways.
    setMaximumWidth(preferredWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
