/*
 * Builds a demo grid page of one hundred in-memory rows, shown by a TvItemsView with ten columns
 * and full-row multiple selection with select boxes. valueColumn makes columns that turn a row
 * into a QVariant for display. The first column instead draws its own cell, whose colour follows
 * selection and the row number's parity. Rows and columns are held by shared pointers and handed
 * to the view in the constructor; nothing is loaded or sent.
 */
#include "pages/tavro_domo.h"

#include "tv_text/tv_title_medium.h"

#include <QVBoxLayout>

// Writes "Example item" with a lower-case "item", unlike the rows' own text field, which the
// constructor fills as "Example Item n".
QString tvRowTextOf(const ExampleItem &item)
{
    return QStringLiteral("Example item ") + QString::number(item.number);
}

namespace {

using Column = TvItemsViewColumnDef<ExampleItemPtr>;

// A column showing what value returns for each row, under the given header, at the width passed.
// Ids and headers are read as Latin-1 literals.
TvColumnDefPtr<ExampleItemPtr> valueColumn(const char *id, double width, const char *header,
                                           std::function<QVariant(const ExampleItemPtr &)> value)
{
    Column::Options options;
    options.header = QString::fromLatin1(header);
    options.getDisplayValue = std::move(value);
    return std::make_shared<Column>(QString::fromLatin1(id), width, std::move(options));
}

// The "pos" cell: the number on a colour that shows the row's selection and parity.
TvCellContent posCell(QWidget *, const ExampleItemPtr &row, const TvItemsViewDisplayInfo &info)
{
    TvCellContent content;
    content.text = QString::number(row->number);
    content.textColor = Qt::black;
    // Selection wins over parity: a selected row gets selectedPosColor whatever its number.
    // Otherwise odd numbers (1, 3, …) get oddPosColor and even numbers get evenPosColor.
    content.background = QColor(info.rowSelected       ? TavroDomo::selectedPosColor
                                : row->number % 2 == 1 ? TavroDomo::oddPosColor
                                                       : TavroDomo::evenPosColor);
    return content;
}

} // namespace

TavroDomo::TavroDomo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tavroDomo"));

    auto rows = std::make_shared<QList<ExampleItemPtr>>();
    // Rows are numbered 1 to 100, and row n's text is "Example Item n". The number feeds every
    // computed column.
    for (int n = 1; n <= 100; ++n)
        rows->append(
            std::make_shared<ExampleItem>(ExampleItem{QStringLiteral("Example Item ") + QString::number(n), n}));

    const auto number = [](const ExampleItemPtr &row) { return QVariant(row->number); };
    const auto text = [](const ExampleItemPtr &row) { return QVariant(row->text); };
    // The calculated columns show the square of the number; for example, row 12 shows 144.
    const auto calculated = [](const ExampleItemPtr &row) { return QVariant(row->number * row->number); };

    auto columns = std::make_shared<TvColumnList<ExampleItemPtr>>();
    Column::Options pos;
    pos.header = QStringLiteral("Pos");
    // The pos column has no getDisplayValue; its cell comes wholly from posCell.
    pos.buildDisplay = posCell;
    columns->append(std::make_shared<Column>(QStringLiteral("pos"), 50, std::move(pos)));
    columns->append(valueColumn("index", 50, "Index", number));
    columns->append(valueColumn("text", 250, "Text", text));
    columns->append(valueColumn("calculated", 250, "Calculated", calculated));
    // The last six columns reuse the same three getters under other ids. The total width is 50 + 3
    // × (50 + 250 + 250) = 1700.
    columns->append(valueColumn("index1", 50, "Index1", number));
    columns->append(valueColumn("text1", 250, "Text1", text));
    columns->append(valueColumn("calculated1", 250, "Calculated1", calculated));
    columns->append(valueColumn("index2", 50, "Index2", number));
    columns->append(valueColumn("text2", 250, "Text2", text));
    columns->append(valueColumn("calculated2", 250, "Calculated2", calculated));

    TvItemsViewSelectionSettings selection;
    selection.selectionType = TvItemsViewSelectionTypes::fullRow;
    selection.selectionMode = TvItemsViewSelectionModes::multiple;
    selection.showSelectBox = true;
    TvItemsViewSettings<ExampleItemPtr> settings(TvItemsViewDragDropSettings<ExampleItemPtr>{}, selection, 30, 25,
                                                 TvItemsViewTextSettings{});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new TvTitleMedium(QStringLiteral("Some Sample Data"), {}, 8, 8, this);
    title->setObjectName(QStringLiteral("tavroDomoTitle"));
    layout->addWidget(title);
    // With stretch 1, the grid takes all the height below the title. The pointer is kept for
    // grid().
    m_grid = new TvItemsView<ExampleItemPtr>(columns, rows, settings, this);
    m_grid->setObjectName(QStringLiteral("tavroDomoGrid"));
    layout->addWidget(m_grid, 1);
}
