// The container dialogs: the batch add of containers and the edit of one container.

#include "pages/containers/box_dialogs.h"

#include "app/localization.h"
#include "ui/app_images.h"
#include "ui/retire_widget.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

using namespace DialogPalette;
using namespace DialogKit;
using DialogStyle::pixelFont;
using DialogStyle::rgb;

constexpr int addWidth = 508;
// Height of the head line and of each row frame, and the per-row step in the dialog's height
// formula.
constexpr int addRowHeight = 40;
// Everything of the add dialog beside its rows: title, caption, head line, model, area, buttons.
constexpr int addChromeHeight = 270;
// Width of a row's name field; the head's name column is fieldWidth + 50 wide, the same as that
// field plus the 50 of spacing that follows it in each row.
constexpr int fieldWidth = 50;
constexpr int boxFieldHeight = 28;

void setPlaceholderColour(QComboBox *combo)
{
    QPalette palette = combo->palette();
    // The colour is used for the combo's placeholder text, which shows while no entry is chosen.
    palette.setColor(QPalette::PlaceholderText, QColor(borderColor));
    combo->setPalette(palette);
}

// These keys are shared by the rows in listBoxAddData, emptyBoxRow, and the maps built by toMap
// and read by fromMap, so all of them must use the same spelling.
const QString nameKey = QStringLiteral("name");
const QString ipKey = QStringLiteral("ip");
const QString listKey = QStringLiteral("list");
const QString siteIdKey = QStringLiteral("site_id");
const QString categoryKey = QStringLiteral("category");

// The key of octet 0 to 3 in a row: "ip1" … "ip4".
QString octetKey(int octet)
{
    return ipKey + QString::number(octet + 1);
}

const QStringList &boxModels()
{
    // Built once. A model's position in this list is its combo index, both when choosing
    // (activated) and when showing (indexOf); a model not in the list gives index -1.
    static const QStringList models{QStringLiteral("RV1"), QStringLiteral("RV2"), QStringLiteral("RV3"),
                                    QStringLiteral("RV4")};
    return models;
}

} // namespace

// ---- Results ---------------------------------------------------------------------------------

QVariantMap BoxAddResult::toMap() const
{
    QVariantList rows;
    // Each row becomes a flat map with "name" and "ip1" … "ip4", and the rows go under "list" next
    // to "site_id" and "category".
    for (const BoxAddRow &row : list) {
        QVariantMap shown{{nameKey, row.name}};
        for (int o = 0; o < 4; ++o)
            shown.insert(octetKey(o), row.ip[size_t(o)]);
        rows.append(shown);
    }
    return {{listKey, rows}, {siteIdKey, siteId}, {categoryKey, category}};
}

BoxAddResult BoxAddResult::fromMap(const QVariantMap &map)
{
    // Missing keys read as site id 0, an empty category and no rows; inside a row, a missing octet
    // reads as an empty string.
    BoxAddResult result{{}, map.value(siteIdKey).toLongLong(), map.value(categoryKey).toString()};
    for (const QVariant &value : map.value(listKey).toList()) {
        const QVariantMap row = value.toMap();
        BoxAddRow added{row.value(nameKey).toString(), {}};
        for (int o = 0; o < 4; ++o)
            added.ip[size_t(o)] = row.value(octetKey(o)).toString();
        result.list.append(added);
    }
    return result;
}

QVariantMap BoxEditResult::toMap() const
{
    return {{nameKey, name}, {ipKey, ip}};
}

BoxEditResult BoxEditResult::fromMap(const QVariantMap &map)
{
    // A map without "name" or "ip" gives empty strings.
    return {map.value(nameKey).toString(), map.value(ipKey).toString()};
}

// ---- State of the container dialogs ----------------------------------------------------------

QMap<QString, QString> BoxDialogState::emptyBoxRow()
{
    // Every key is present from the start, so later writes through operator[] and reads through
    // value() all meet the same five keys.
    QMap<QString, QString> row{{nameKey, QString()}};
    for (int o = 0; o < 4; ++o)
        row.insert(octetKey(o), QString());
    return row;
}

void BoxDialogState::reset()
{
    // The list gets one empty row rather than none, because the add dialog always shows at least
    // one row.
    listBoxAddData = {emptyBoxRow()};
    selectBoxModel.clear();
    boxFocusNodes.clear();
    boxEditName.clear();
    boxEditIp.clear();
}

void DialogHelper::setSelectBoxModel(const QString &model)
{
    // The model is set inside setState, the same path every other edit of these fields takes.
    setState([model] { selectBoxModel = model; });
}

// ---- Batch add -----------------------------------------------------------------------------

int DialogHelper::boxAddHeight(int rows, int windowHeight)
{
    const int wanted = addRowHeight * rows + addChromeHeight;
    // Example: 3 rows give 40 × 3 + 270 = 390. In a window 350 high the result is 350. With a
    // window height of 0 (no parent) the result is not limited.
    return windowHeight > 0 ? std::min(wanted, windowHeight) : wanted;
}

namespace {

// The row block of the add dialog: a head line and one line per row, framed. It scrolls once the
// dialog has reached the window's height, so Ok stays reachable.
struct BoxAddRows
{
    // The scroll area placed in the dialog; body is its widget, and column is the layout under the
    // head line that takes the row lines.
    QScrollArea *block = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *column = nullptr;
    // The row widgets as last made; they follow listBoxAddData.
    QList<QPointer<QWidget>> lines;
};

int windowHeightOf(const DialogFrame *dialog)
{
    // 0 when there is no parent, which boxAddHeight reads as no height limit.
    return dialog->parentWidget() ? dialog->parentWidget()->height() : 0;
}

QWidget *addHeadLine(QWidget *parent)
{
    auto *head = new QFrame(parent);
    head->setObjectName(QStringLiteral("boxAddHead"));
    // Same width as the row frames. Only the top corners are rounded here and only the last row's
    // bottom corners are, so the head and the rows draw as one box.
    head->setFixedSize(412, addRowHeight);
    head->setStyleSheet(QStringLiteral("#boxAddHead { border: 1px solid %1; border-top-left-radius: 4px;"
                                       " border-top-right-radius: 4px; background: white; }")
                            .arg(rgb(borderColor)));
    auto *layout = new QHBoxLayout(head);
    // The 45 left margin matches the row fields' margin, so the column titles stand above their
    // fields.
    layout->setContentsMargins(45, 0, 0, 0);
    layout->setSpacing(0);
    auto *nameHead = textLabel(lz(QStringLiteral("Name")), head, 14, hintColor);
    nameHead->setFixedWidth(fieldWidth + 50);
    layout->addWidget(nameHead);
    layout->addWidget(textLabel(QStringLiteral("            IP"), head, 14, hintColor));
    layout->addStretch(1);
    return head;
}

BoxAddRows addRowsBlock(DialogFrame *dialog)
{
    BoxAddRows rows;
    rows.block = new QScrollArea(dialog->body());
    rows.block->setObjectName(QStringLiteral("boxAddRows"));
    rows.block->setFrameShape(QFrame::NoFrame);
    // The body follows the scroll area's size. The stretch added at the end of the body keeps the
    // rows at the top when the block is taller than they are.
    rows.block->setWidgetResizable(true);
    rows.block->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows.block->setFixedWidth(450 + 16);
    rows.body = new QWidget(rows.block);
    rows.body->setObjectName(QStringLiteral("boxAddRowsBody"));
    rows.body->setStyleSheet(QStringLiteral("#boxAddRowsBody { background: white; }"));
    auto *layout = new QVBoxLayout(rows.body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rows.block->setWidget(rows.body);
    auto *headLine = new QHBoxLayout;
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->addWidget(addHeadLine(rows.body));
    headLine->addStretch(1);
    layout->addLayout(headLine);
    rows.column = new QVBoxLayout;
    rows.column->setContentsMargins(0, 0, 0, 0);
    rows.column->setSpacing(0);
    layout->addLayout(rows.column);
    layout->addStretch(1);
    // The block takes its place in the dialog at the moment of this call, so call order in
    // showBoxAddDialog fixes it between the caption and the model line.
    dialog->bodyLayout()->addWidget(rows.block);
    return rows;
}

// A caption, right-aligned in 110, and its field on one line.
QHBoxLayout *captionLine(DialogFrame *dialog, const QString &caption, QWidget *field)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *label = textLabel(caption, dialog->body(), 14, textColor);
    label->setFixedWidth(110);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(label);
    line->addWidget(field);
    // The trailing stretch keeps the field at its own width instead of filling the line.
    line->addStretch(1);
    return line;
}

QComboBox *addModelLine(DialogFrame *dialog)
{
    QComboBox *model = dialogCombo(boxModels(), 230, dialog->body());
    model->setObjectName(QStringLiteral("boxModelCombo"));
    model->setAccessibleName(lz(QStringLiteral("Ore_Box_Model")));
    setPlaceholderColour(model);
    // activated fires only on a user's choice, not on the setComboIndex in the rebuild step, so
    // showing the model does not write it back. The index check drops -1.
    QObject::connect(model, &QComboBox::activated, dialog, [](int index) {
        if (index >= 0 && index < boxModels().size())
            DialogHelper::setSelectBoxModel(boxModels().at(index));
    });
    dialog->bodyLayout()->addLayout(captionLine(dialog, lz(QStringLiteral("Ore_Box_Model")), model));
    return model;
}

// A change of one text of row r, made through dialogSetState.
void editAddRow(int r, const QString &key, const QString &text)
{
    // The bounds check runs inside the state change, against the list as it is then; an edit for a
    // row index past the end of the list is dropped.
    DialogHelper::setState([r, key, text] {
        if (r < DialogHelper::listBoxAddData.size())
            DialogHelper::listBoxAddData[r][key] = text;
    });
}

// The icon beside row r: add on the last row, delete on the others (read with the row's number).
QToolButton *addRowAction(int r, bool last, QWidget *parent)
{
    using DialogHelper::listBoxAddData;
    // Only the last row carries the add icon, and a click appends one empty row.
    if (last) {
        QToolButton *add = DialogKit::iconButton(QStringLiteral("images/icon_pool_dialog_add.png"),
                                                 QStringLiteral("boxAddRowButton"), lz(QStringLiteral("Add")), parent);
        QObject::connect(add, &QToolButton::clicked, add,
                         [] { DialogHelper::setState([] { listBoxAddData.append(DialogHelper::emptyBoxRow()); }); });
        return add;
    }
    QToolButton *remove =
        DialogKit::iconButton(QStringLiteral("images/icon_pool_delete_red.png"), QStringLiteral("boxRemoveRowButton"),
                              lz(QStringLiteral("Delete")) + QLatin1Char(' ') + QString::number(r + 1), parent);
    QObject::connect(remove, &QToolButton::clicked, remove, [r] {
        DialogHelper::setState([r] {
            // The last row can never be removed, so the list never becomes empty. With 3 rows,
            // rows 0 and 1 can be deleted and row 2 cannot.
            if (r < listBoxAddData.size() - 1)
                listBoxAddData.removeAt(r);
        });
    });
    return remove;
}

// Row r: the name field and the four octet fields in a frame, and its icon.
QWidget *addRowLine(int r, bool last, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("boxAddRow%1").arg(r));
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(8);
    auto *frame = new QFrame(line);
    frame->setObjectName(QStringLiteral("boxAddRowFrame"));
    frame->setFixedSize(412, addRowHeight);
    // The top border is left off because the head line or the row above draws that edge.
    frame->setStyleSheet(
        QStringLiteral("#boxAddRowFrame { border: 1px solid %1; border-top: none; %2 background: white; }")
            .arg(rgb(borderColor),
                 last ? QStringLiteral("border-bottom-left-radius: 4px; border-bottom-right-radius: 4px;")
                      : QString()));
    auto *fields = new QHBoxLayout(frame);
    fields->setContentsMargins(45, 0, 0, 0);
    fields->setSpacing(0);
    // Read by the column's title and the row's number.
    QLineEdit *name = lineField(QStringLiteral("名称"), QSize(fieldWidth, boxFieldHeight), frame);
    name->setObjectName(QStringLiteral("boxAddName"));
    name->setAccessibleName(rowFieldName(lz(QStringLiteral("Name")), r + 1));
    fields->addWidget(name);
    fields->addSpacing(50);
    // Each octet field writes its own key, "ip" plus octet + 1, of row r.
    OctetFields octets = octetRow(frame, rowFieldName(QStringLiteral("IP"), r + 1),
                                  [r](int octet, const QString &text) { editAddRow(r, octetKey(octet), text); });
    fields->addWidget(octets.row);
    fields->addStretch(1);
    // textEdited fires only on typing, not on setText, so bringing texts in line from the list
    // does not write them back.
    QObject::connect(name, &QLineEdit::textEdited, name, [r](const QString &text) { editAddRow(r, nameKey, text); });
    // Rows are appended in order 0, 1, …, and syncAddRows reads this list by row index, so it must
    // be cleared before the rows are made again.
    DialogHelper::boxFocusNodes.append({octets.fields[0], octets.fields[1], octets.fields[2], octets.fields[3]});
    lineLayout->addWidget(frame);
    lineLayout->addWidget(addRowAction(r, last, line));
    lineLayout->addStretch(1);
    return line;
}

// The row widgets follow listBoxAddData: made anew when the number of rows changed, their texts
// brought in line otherwise (so typing keeps the cursor and the focus). The add or remove icon whose
// click led here sits in one of the old rows.
void syncAddRows(BoxAddRows &rows)
{
    using DialogHelper::listBoxAddData;
    if (rows.lines.size() != listBoxAddData.size()) {
        for (const QPointer<QWidget> &old : std::as_const(rows.lines))
            retireWidget(old);
        rows.lines.clear();
        // The focus handles are cleared together with the lines, so addRowLine fills both lists in
        // step. Example: with 2 rows, a click on add makes the list 3 long; all 3 lines are
        // rebuilt, the new last row gets the add icon and the former last row a delete icon.
        DialogHelper::boxFocusNodes.clear();
        const int count = int(listBoxAddData.size());
        for (int r = 0; r < count; ++r) {
            QWidget *line = addRowLine(r, r == count - 1, rows.body);
            rows.column->addWidget(line);
            rows.lines.append(line);
        }
    }
    for (int r = 0; r < rows.lines.size(); ++r) {
        const QMap<QString, QString> &values = listBoxAddData.at(r);
        // Each row has exactly one field named boxAddName, so findChild finds that row's name
        // field.
        setTextIfChanged(rows.lines.at(r)->findChild<QLineEdit *>(QStringLiteral("boxAddName")), values.value(nameKey));
        for (int o = 0; o < 4; ++o)
            setTextIfChanged(DialogHelper::boxFocusNodes.at(r).at(o), values.value(octetKey(o)));
    }
}

// Every way out of the add dialog: no model, no area, one empty row.
void clearBoxAdd()
{
    DialogHelper::selectBoxModel.clear();
    // The area is cleared too; reset() in BoxDialogState does not touch it.
    DialogHelper::selectArea.reset();
    DialogHelper::listBoxAddData = {DialogHelper::emptyBoxRow()};
}

// The dialog as an earlier Ok left it: its rows, model and area (none when no longer offered).
void restoreBoxAdd(const BoxAddResult &typed, const QList<SiteListChildsEntity> &areas)
{
    DialogHelper::listBoxAddData.clear();
    for (const BoxAddRow &row : typed.list) {
        QMap<QString, QString> values{{nameKey, row.name}};
        for (int o = 0; o < 4; ++o)
            values.insert(octetKey(o), row.ip[size_t(o)]);
        DialogHelper::listBoxAddData.append(values);
    }
    // A result with no rows still opens with one empty row.
    if (DialogHelper::listBoxAddData.isEmpty())
        DialogHelper::listBoxAddData = {DialogHelper::emptyBoxRow()};
    DialogHelper::selectBoxModel = typed.category;
    DialogHelper::selectArea.reset();
    // The area is matched by site_id; if no offered area matches, none is chosen and Ok stays
    // refused until one is picked. The model is restored even if it is missing from the combo's
    // list.
    for (const SiteListChildsEntity &area : areas) {
        if (area.site_id == typed.siteId)
            DialogHelper::selectArea = area;
    }
}

// Ok hands the rows over with the model and the area; without either it is refused without a word
// and the rows stay as typed.
void confirmBoxAdd(DialogFrame *dialog, const DialogHelper::ResultCallback &callback)
{
    if (!DialogHelper::selectArea || DialogHelper::selectBoxModel.isEmpty())
        return;
    BoxAddResult added{{}, DialogHelper::selectArea->site_id, DialogHelper::selectBoxModel};
    // Rows are handed over as typed: empty names or octets are not checked here.
    for (const QMap<QString, QString> &row : std::as_const(DialogHelper::listBoxAddData)) {
        BoxAddRow typed{row.value(nameKey), {}};
        for (int o = 0; o < 4; ++o)
            typed.ip[size_t(o)] = row.value(octetKey(o));
        added.list.append(typed);
    }
    // The map is built before clearBoxAdd empties the rows and the area, and the dialog is
    // finished before the callback runs.
    const QVariantMap result = added.toMap();
    clearBoxAdd();
    dialog->finish(true);
    if (callback)
        callback(result);
}

} // namespace

DialogFrame *DialogHelper::showBoxAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas,
                                            ResultCallback callback, const QString &title, Completion done,
                                            const std::optional<BoxAddResult> &typed)
{
    // Restoring comes first because the opening height is computed from the number of rows. It
    // uses window height 0, so that first height is not limited.
    if (typed)
        restoreBoxAdd(*typed, areas);
    auto *dialog =
        openFrame(context, title, QSize(addWidth, boxAddHeight(int(listBoxAddData.size()), 0)), true, std::move(done));
    dialog->setObjectName(QStringLiteral("boxAddDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setContentsMargins(24, 10, 16, 0);
    body->setSpacing(10);
    body->addWidget(textLabel(lz(QStringLiteral("Ore_Box_Information")), dialog->body(), 14, textColor, true));
    // Shared ownership keeps the block description alive for the rebuild step, which holds its own
    // copy of the pointer.
    const auto rows = std::make_shared<BoxAddRows>(addRowsBlock(dialog));
    QComboBox *model = addModelLine(dialog);
    QComboBox *area = areaCombo(dialog, areas, 230, dialog->body());
    area->setObjectName(QStringLiteral("boxAreaCombo"));
    body->addLayout(captionLine(dialog, lz(QStringLiteral("Area")), area));
    body->addStretch(1);

    dialog->addRebuildStep([rows, model, dialog] {
        syncAddRows(*rows);
        setComboIndex(model, int(boxModels().indexOf(selectBoxModel)));
        // The dialog grows with its rows up to the window's height; beyond, the rows scroll.
        const int count = int(listBoxAddData.size());
        const int height = boxAddHeight(count, windowHeightOf(dialog));
        // Block height = rows + head − overflow, where overflow is the part of the wanted height
        // cut off by the window. Example: 10 rows in a window 500 high: wanted 670, overflow 170,
        // block 400 + 40 − 170 = 270, and the rest scrolls. With no limit the block is 440.
        rows->block->setFixedHeight(addRowHeight * count + addRowHeight -
                                    (addRowHeight * count + addChromeHeight - height));
    });
    dialog->setHeightRule([dialog] { return boxAddHeight(int(listBoxAddData.size()), windowHeightOf(dialog)); });
    dialog->onOk([dialog, callback] { confirmBoxAdd(dialog, callback); });
    leaveWith(dialog, [dialog] {
        // Leaving also resets the shared selectIndex and reasonText, besides the add dialog's own
        // fields.
        selectIndex = 0;
        reasonText.clear();
        clearBoxAdd();
        dialog->finish(false);
    });
    dialog->showDialog();
    return dialog;
}

// ---- Edit ----------------------------------------------------------------------------------

DialogFrame *DialogHelper::showBoxEditDialog(QWidget *context, const QString &ip, const QString &name,
                                             ResultCallback callback, Completion done)
{
    // The fields are filled before the dialog is built; the rebuild step then copies them into the
    // line edits.
    boxEditName = name;
    boxEditIp = ip;

    auto *dialog = openFrame(context, QStringLiteral("编辑"), QSize(338, 244), true, std::move(done));
    dialog->setObjectName(QStringLiteral("boxEditDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(6);
    body->addWidget(requiredHeading(QStringLiteral("名称"), true, dialog->body()));
    QLineEdit *nameEdit = lineField(QStringLiteral("名称"), QSize(238, boxFieldHeight), dialog->body());
    nameEdit->setObjectName(QStringLiteral("boxEditName"));
    nameEdit->setAccessibleName(lz(QStringLiteral("Name")));
    body->addWidget(nameEdit);
    body->addWidget(requiredHeading(QStringLiteral("IP"), true, dialog->body()));
    QLineEdit *ipEdit = lineField(QStringLiteral("IP"), QSize(238, boxFieldHeight), dialog->body());
    ipEdit->setObjectName(QStringLiteral("boxEditIp"));
    ipEdit->setAccessibleName(QStringLiteral("IP"));
    body->addWidget(ipEdit);
    body->addStretch(1);

    // As with the add rows, textEdited keeps the rebuild step's text updates from being written
    // back into the fields.
    QObject::connect(nameEdit, &QLineEdit::textEdited, dialog,
                     [](const QString &text) { setState([text] { boxEditName = text; }); });
    QObject::connect(ipEdit, &QLineEdit::textEdited, dialog,
                     [](const QString &text) { setState([text] { boxEditIp = text; }); });
    dialog->addRebuildStep([nameEdit, ipEdit] {
        setTextIfChanged(nameEdit, boxEditName);
        setTextIfChanged(ipEdit, boxEditIp);
    });

    dialog->onOk([dialog, callback] {
        if (boxEditName.isEmpty() || boxEditIp.isEmpty())
            return; // refused without a word
        // The result is built before the fields are cleared, and the dialog is finished before the
        // callback runs.
        const QVariantMap result = BoxEditResult{boxEditName, boxEditIp}.toMap();
        boxEditName.clear();
        boxEditIp.clear();
        dialog->finish(true);
        if (callback)
            callback(result);
    });
    // Every way out other than Ok clears both fields, so the next edit dialog starts only from the
    // values passed to it.
    const auto leave = [dialog] {
        boxEditName.clear();
        boxEditIp.clear();
        dialog->finish(false);
    };
    leaveWith(dialog, leave);
    dialog->showDialog();
    return dialog;
}
