// The dialogs of the miners page's batch operations.

#include "pages/miners/miner_dialogs.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "net/dio_utils.h"
#include "shell/app.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace DialogPalette;
using namespace DialogKit;
using DialogStyle::pixelFont;
using DialogStyle::rgb;
// Keys of the result maps. Each result's toMap and fromMap share these constants, so a key renamed
// here changes both sides at once.
const QString selectKey = QStringLiteral("select");
const QString selectgonghaoKey = QStringLiteral("selectgonghao");
const QString percentKey = QStringLiteral("percent");
const QString workmodKey = QStringLiteral("workmod");
const QString idKey = QStringLiteral("id");
const QString operateKey = QStringLiteral("operate");
const QString reasonKey = QStringLiteral("reason");

// Reads the range from a result map. A missing or non-numeric "select" entry gives 0, which is the
// selected-rows range.
int selectOf(const QVariantMap &map)
{
    return map.value(selectKey).toInt();
}

// Shows a range dialog: OK hands {"select"} over; every way out sets the range back to "selected
// rows".
DialogFrame *showWithRangeResult(DialogFrame *dialog, DialogHelper::ResultCallback callback)
{
    // OK reports the current DialogHelper::selectIndex through the callback, then sets it back to
    // 0. The next dialog therefore opens on the first range radio.
    dialog->onOk([dialog, callback] {
        // An empty callback is allowed: the index is still reset and the dialog still finishes as
        // accepted.
        if (callback)
            callback(MinerRangeResult{DialogHelper::selectIndex}.toMap());
        DialogHelper::selectIndex = 0;
        dialog->finish(true);
    });
    // Leaving without OK does the same reset but finishes with false, so an abandoned choice does
    // not carry over to the next dialog.
    auto leave = [dialog] {
        DialogHelper::selectIndex = 0;
        dialog->finish(false);
    };
    leaveWith(dialog, leave);
    // The frame is returned after it is shown. The result arrives only through the callback, never
    // through the return value.
    dialog->showDialog();
    return dialog;
}

} // namespace

// ---- Results ---------------------------------------------------------------------------------

QVariantMap MinerRangeResult::toMap() const
{
    // A single entry, which fromMap reads back through selectOf.
    return {{selectKey, select}};
}

MinerRangeResult MinerRangeResult::fromMap(const QVariantMap &map)
{
    return {selectOf(map)};
}

QVariantMap MinerPowerResult::toMap() const
{
    // percent stays the typed text and is not parsed. The receiver gets exactly the string that
    // passed isPowerNumber.
    return {{selectKey, select}, {selectgonghaoKey, selectGonghao}, {percentKey, percent}};
}

MinerPowerResult MinerPowerResult::fromMap(const QVariantMap &map)
{
    // Missing entries come back as 0, 0 and an empty string.
    return {selectOf(map), map.value(selectgonghaoKey).toInt(), map.value(percentKey).toString()};
}

QVariantMap MinerWorkModeResult::toMap() const
{
    return {{selectKey, select}, {workmodKey, workmod}};
}

MinerWorkModeResult MinerWorkModeResult::fromMap(const QVariantMap &map)
{
    return {selectOf(map), map.value(workmodKey).toInt()};
}

QVariantMap MinerPoolConfResult::toMap() const
{
    // operate is copied item by item into a QVariantList, because a QVariantMap holds QVariants.
    // fromMap undoes this with toInt on each item. For example, {0, 1, 0} is stored under
    // "operate" as a three-item list.
    QVariantList options;
    for (int option : operate)
        options.append(option);
    return {{selectKey, select}, {idKey, id}, {operateKey, options}};
}

MinerPoolConfResult MinerPoolConfResult::fromMap(const QVariantMap &map)
{
    // The id is read with toLongLong so a 64-bit record id survives the round trip. The operate
    // list starts empty and is filled by the loop below.
    MinerPoolConfResult result{selectOf(map), map.value(idKey).toLongLong(), {}};
    for (const QVariant &option : map.value(operateKey).toList())
        result.operate.append(option.toInt());
    return result;
}

QVariantMap MinerOffshelfResult::toMap() const
{
    return {{selectKey, select}, {reasonKey, reason}};
}

MinerOffshelfResult MinerOffshelfResult::fromMap(const QVariantMap &map)
{
    // reason is the position of the chosen text in the list of reasons that the decommission
    // dialog was opened with.
    return {selectOf(map), map.value(reasonKey).toInt()};
}

// ---- State of the miners dialogs ------------------------------------------------------------

void MinerDialogState::reset()
{
    // Puts the power kind back to the ratio (0) and clears the chosen work mode. selectIndex and
    // inputText are not touched here.
    selectGonghao = 0;
    workModeText.clear();
}

void PoolConfDialogState::reset()
{
    // All four optionals become empty: no group and no suffix chosen. confirmPoolConf then sends 0
    // for each suffix that is still unset.
    selectPool.reset();
    pool1Suffix.reset();
    pool2Suffix.reset();
    pool3Suffix.reset();
}

// Kind 0 is the ratio and 1 is the operating power, matching the index each power radio passes in
// addPowerKinds.
void DialogHelper::setSelectGonghao(int kind)
{
    setState([kind] { selectGonghao = kind; });
}

void DialogHelper::setWorkModeText(const QString &text)
{
    // The text is captured by value, so the caller's string may go away before the lambda runs.
    setState([text] { workModeText = text; });
}

void DialogHelper::setSelectPool(const std::optional<PoolsubaccountListAllEntity> &pool)
{
    setState([pool] { selectPool = pool; });
}

// pool is numbered from 1, as in the table rows. Any other number is ignored. option 0 stands for
// "IP" and 1 for the empty text, as poolSuffixCell passes them.
void DialogHelper::setPoolSuffix(int pool, int option)
{
    setState([pool, option] {
        if (pool == 1)
            pool1Suffix = option;
        else if (pool == 2)
            pool2Suffix = option;
        else if (pool == 3)
            pool3Suffix = option;
    });
}

// Builds the range block: a heading and two radios showing counts. For example, with 3 rows
// selected and 120 filtered, the first radio formats "Selected_units" with "3". The radios keep no
// state of their own: a click writes selectIndex, and the rebuild step marks them from it.
QWidget *DialogHelper::rangeChoice(DialogFrame *dialog, int filterTotal, int selectedCount)
{
    auto *box = new QWidget(dialog->body());
    box->setObjectName(QStringLiteral("rangeChoice"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(requiredHeading(lz(QStringLiteral("Miner_Range")), false, box));

    const Localization &l10n = Localization::instance();
    // The counts are put into the translated texts once, when the block is built; later changes to
    // the counts do not reach these radios.
    auto *selected =
        new DialogRadio(l10n.format(QStringLiteral("Selected_units"), {QString::number(selectedCount)}), box);
    selected->setObjectName(QStringLiteral("rangeSelectedRadio"));
    auto *filtered =
        new DialogRadio(l10n.format(QStringLiteral("Filtered_Results_units"), {QString::number(filterTotal)}), box);
    filtered->setObjectName(QStringLiteral("rangeFilteredRadio"));
    layout->addWidget(selected);
    layout->addWidget(filtered);

    // Index 0 means the selected rows and 1 the filtered results. showWithRangeResult sends this
    // index as "select".
    QObject::connect(selected, &DialogRadio::clicked, box, [] { setSelectIndex(0); });
    QObject::connect(filtered, &DialogRadio::clicked, box, [] { setSelectIndex(1); });
    // Marks are taken from selectIndex at each rebuild. If selectIndex holds any value other than
    // 0 or 1, neither radio is marked.
    dialog->addRebuildStep([selected, filtered] {
        selected->setMarked(selectIndex == 0);
        filtered->setMarked(selectIndex == 1);
    });
    return box;
}

// ---- Dialogs ---------------------------------------------------------------------------------

DialogFrame *DialogHelper::showKjjkChongqiDialog(QWidget *context, int filterTotal, int selectedCount,
                                                 ResultCallback callback, const QString &title, Completion done)
{
    // This confirmation dialog holds only the range choice; the stretch below keeps it at the top
    // of the body.
    auto *dialog = openFrame(context, title, QSize(333, 199), false, std::move(done));
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->bodyLayout()->addWidget(rangeChoice(dialog, filterTotal, selectedCount));
    dialog->bodyLayout()->addStretch(1);

    // OK and every way out are wired by showWithRangeResult, so this dialog only reports the
    // range.
    return showWithRangeResult(dialog, std::move(callback));
}

namespace {

// The two kinds of the power dialog, each a radio with its red note under it.
QList<DialogRadio *> addPowerKinds(DialogFrame *dialog)
{
    // Holds the translation keys of a radio and its note, plus the radio's object name. The
    // position in kinds is the kind value that is stored.
    struct KindRow
    {
        const char *label;
        const char *note;
        const char *name;
    };
    const KindRow kinds[] = {
        {"Adjust_Power_Consumption_Ratio", "Adjust_Power_Consumption_Ratio_des", "powerKindRatioRadio"},
        {"Adjust_Operating_Power_Consumption", "Adjust_Operating_Power_Consumption_des", "powerKindWattRadio"},
    };
    QList<DialogRadio *> radios;
    // The bound of 2 matches the two entries of kinds.
    for (int kind = 0; kind < 2; ++kind) {
        auto *radio = new DialogRadio(lz(QString::fromLatin1(kinds[kind].label)), dialog->body());
        radio->setObjectName(QString::fromLatin1(kinds[kind].name));
        // kind is captured by value, so each radio stores its own index: 0 for the ratio and 1 for
        // the watts.
        QObject::connect(radio, &DialogRadio::clicked, dialog, [kind] { DialogHelper::setSelectGonghao(kind); });
        auto *note = textLabel(lz(QString::fromLatin1(kinds[kind].note)), dialog->body(), 12, noteColor);
        // The note is indented by 22 pixels from the left edge of its radio.
        note->setContentsMargins(22, 0, 0, 0);
        // Each radio and its note share a zero-spaced layout, so the note sits tight under its
        // radio while the body spacing separates the two pairs.
        auto *group = new QVBoxLayout;
        group->setSpacing(0);
        group->addWidget(radio);
        group->addWidget(note);
        dialog->bodyLayout()->addLayout(group);
        radios.append(radio);
    }
    return radios;
}

// The value of the power dialog: its heading, the box with the unit beside it and the range note
// under it, all following the kind.
struct PowerValue
{
    // heading, unit and rangeNote are rewritten by showPowerKind whenever the kind changes; edit
    // holds the typed value.
    QLabel *heading = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *unit = nullptr;
    QLabel *rangeNote = nullptr;
};

PowerValue addPowerValue(DialogFrame *dialog)
{
    PowerValue value;
    QVBoxLayout *body = dialog->bodyLayout();
    // The heading starts without text and comes back through the out parameter; showPowerKind
    // fills it in.
    body->addWidget(DialogHelper::requiredHeading({}, true, dialog->body(), &value.heading));
    value.heading->setObjectName(QStringLiteral("powerValueHeading"));
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(6);
    value.edit = lineField(lz(QStringLiteral("Please_enter_the_content")), QSize(78, 28), dialog->body());
    value.edit->setObjectName(QStringLiteral("powerValueEdit"));
    value.unit = textLabel({}, dialog->body(), 14, textColor);
    value.unit->setObjectName(QStringLiteral("powerUnitLabel"));
    valueRow->addWidget(value.edit);
    valueRow->addWidget(value.unit);
    valueRow->addStretch(1);
    value.rangeNote = textLabel({}, dialog->body(), 12, noteColor);
    value.rangeNote->setObjectName(QStringLiteral("powerRangeNote"));
    auto *valueGroup = new QVBoxLayout;
    valueGroup->setSpacing(2);
    valueGroup->addLayout(valueRow);
    valueGroup->addWidget(value.rangeNote);
    body->addLayout(valueGroup);
    // textEdited fires only for user edits, not for setText. Refreshing the box from inputText in
    // the rebuild therefore does not write back into inputText.
    QObject::connect(value.edit, &QLineEdit::textEdited, dialog,
                     [](const QString &text) { DialogHelper::setInputText(text); });
    return value;
}

void showPowerKind(const QList<DialogRadio *> &kinds, const PowerValue &value)
{
    // Any selectGonghao other than 0 shows the operating-power kind with the unit W.
    const bool ratio = DialogHelper::selectGonghao == 0;
    kinds[0]->setMarked(ratio);
    kinds[1]->setMarked(!ratio);
    value.heading->setText(
        lz(ratio ? QStringLiteral("Power_Consumption_Ratio") : QStringLiteral("Operating_Power_Consumption")));
    // The box's accessible name follows the heading, so it changes with the kind.
    value.edit->setAccessibleName(value.heading->text());
    value.unit->setText(ratio ? QStringLiteral("%") : QStringLiteral("W"));
    value.rangeNote->setText(
        lz(ratio ? QStringLiteral("Power_Consumption_Ratio_des") : QStringLiteral("Operating_Power_Consumption_des")));
    // The box is refreshed from the shared inputText, which stays the one source of the value.
    setTextIfChanged(value.edit, DialogHelper::inputText);
}

// Ok of the power dialog: an empty value is ignored, one that is not a number refused with a word.
void confirmMinerPower(DialogFrame *dialog, const DialogHelper::ResultCallback &callback)
{
    using namespace DialogHelper;
    // An empty value makes OK do nothing: no error is shown and the dialog stays open.
    if (inputText.isEmpty())
        return;
    // A value rejected by isPowerNumber shows an error; the dialog stays open and keeps the text.
    if (!isPowerNumber(inputText)) {
        App::showError(dialog, QStringLiteral("数值输出错误!"));
        return;
    }
    if (callback)
        callback(MinerPowerResult{selectIndex, selectGonghao, inputText}.toMap());
    // The text and the range are cleared, but selectGonghao is kept, so the next opening starts on
    // the same kind.
    inputText.clear();
    selectIndex = 0;
    dialog->finish(true);
}

} // namespace

// The power dialog is made of the range choice, two kind radios and a value box. All three live in
// DialogHelper statics (selectIndex, selectGonghao and inputText), and the rebuild step draws the
// widgets from them.
DialogFrame *DialogHelper::showKjjkTzghDialog(QWidget *context, int filterTotal, int selectedCount,
                                              ResultCallback callback, const QString &title, Completion done)
{
    // The value starts empty; the range and the kind are taken as they are.
    inputText.clear();

    auto *dialog = openFrame(context, title, QSize(345, 390), true, std::move(done));
    dialog->setObjectName(QStringLiteral("powerDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(6);
    body->addWidget(rangeChoice(dialog, filterTotal, selectedCount));
    body->addWidget(requiredHeading(lz(QStringLiteral("Adjust_Power_Consumption")), true, dialog->body()));
    const QList<DialogRadio *> kinds = addPowerKinds(dialog);
    const PowerValue value = addPowerValue(dialog);
    body->addStretch(1);
    // The lambda captures copies of the radio list and the PowerValue pointers. At each rebuild it
    // marks the kind and rewrites the heading, unit and note.
    dialog->addRebuildStep([kinds, value] { showPowerKind(kinds, value); });

    // confirmMinerPower decides whether the dialog closes; a refused value leaves it open.
    dialog->onOk([dialog, callback] { confirmMinerPower(dialog, callback); });
    // Cancel keeps the kind for the next opening; the close icon goes back to the ratio.
    dialog->onCancel([dialog] {
        inputText.clear();
        selectIndex = 0;
        dialog->finish(false);
    });
    // Unlike Cancel, the close icon also sets selectGonghao back to 0, so the next opening shows
    // the ratio.
    dialog->onClose([dialog] {
        inputText.clear();
        selectIndex = 0;
        selectGonghao = 0;
        dialog->finish(false);
    });
    dialog->showDialog();
    // Focus is given after showing, so the value box takes the caret in the visible dialog.
    value.edit->setFocus();
    return dialog;
}

// The work-mode dialog shows one radio per entry of options. The chosen text is held in
// workModeText, and the result sends the text's position in options.
DialogFrame *DialogHelper::showKjjkQhgzmsDialog(QWidget *context, int filterTotal, int selectedCount,
                                                const QStringList &options, ResultCallback callback,
                                                const QString &title, Completion done)
{
    auto *dialog = openFrame(context, title, QSize(333, 300), false, std::move(done));
    dialog->setObjectName(QStringLiteral("workModeDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->addWidget(rangeChoice(dialog, filterTotal, selectedCount));
    body->addWidget(requiredHeading(lz(QStringLiteral("Switch_Operating_Mode")), false, dialog->body()));
    auto *modes = new QVBoxLayout;
    modes->setSpacing(8);
    QList<DialogRadio *> radios;
    for (int i = 0; i < options.size(); ++i) {
        auto *radio = new DialogRadio(options.at(i), dialog->body());
        radio->setObjectName(QStringLiteral("workModeRadio%1").arg(i));
        // A copy of the option text goes into the lambda, so each radio stores its own text.
        const QString option = options.at(i);
        QObject::connect(radio, &DialogRadio::clicked, dialog, [option] { setWorkModeText(option); });
        modes->addWidget(radio);
        radios.append(radio);
    }
    body->addLayout(modes);
    body->addStretch(1);
    // Marks each radio whose text equals workModeText. An empty workModeText marks none.
    dialog->addRebuildStep([radios, options] {
        for (int i = 0; i < radios.size(); ++i)
            radios[i]->setMarked(!workModeText.isEmpty() && options.at(i) == workModeText);
    });

    // options is captured so the chosen text can be turned into its index. For example, with
    // options {"A", "B", "C"} and "B" chosen, workmod is 1.
    dialog->onOk([dialog, callback, options] {
        // With no mode chosen, an error is shown and the dialog stays open.
        if (workModeText.isEmpty()) {
            App::showError(dialog, lz(QStringLiteral("Not_selected")));
            return;
        }
        if (callback)
            callback(MinerWorkModeResult{selectIndex, int(options.indexOf(workModeText))}.toMap());
        selectIndex = 0;
        workModeText.clear();
        dialog->finish(true);
    });
    // Leaving without OK clears both the range and the mode, so the next opening starts with
    // neither.
    auto leave = [dialog] {
        selectIndex = 0;
        workModeText.clear();
        dialog->finish(false);
    };
    leaveWith(dialog, leave);
    dialog->showDialog();
    return dialog;
}

namespace {

// Widths of the number, address, account, password and suffix columns. Header and row cells share
// them, so the columns line up. They add up to 650, plus 8-pixel margins on both sides, which is
// 666 and fits the table's 668-pixel inner width.
constexpr int poolColumnWidths[] = {40, 240, 160, 80, 130};

// One pool of the group table: its number, address, worker, an empty password cell and the two
// worker-suffix radios. The strip stands in its place while no group is chosen.
struct PoolRow
{
    // content is the visible row. strip is a 20-pixel blank shown in its place while no group is
    // chosen. showPoolGroup fills the labels and marks the radios.
    QWidget *content;
    QWidget *strip;
    QLabel *address;
    QLabel *account;
    DialogRadio *ip;
    DialogRadio *empty;
};

// The group drop-down and, beside it, the "Configure_Pool" label in the main colour, without action.
QComboBox *addPoolGroupLine(DialogFrame *dialog, const QList<PoolsubaccountListAllEntity> &pools,
                            QLabel **configureLabel)
{
    // The names keep the order of pools, so a combo index equals the index into pools. Both the
    // activated handler and showPoolGroup rely on this.
    QStringList names;
    for (const PoolsubaccountListAllEntity &pool : pools)
        names.append(pool.name);
    const bool noPools = pools.isEmpty();
    // With no pools, the combo holds a single placeholder entry instead of names.
    auto *combo = dialogCombo(noPools ? QStringList{QStringLiteral("暂无矿池")} : names, 249, dialog->body());
    combo->setObjectName(QStringLiteral("poolGroupCombo"));
    combo->setAccessibleName(lz(QStringLiteral("Mining_Pool_Group")));
    auto *comboRow = new QHBoxLayout;
    comboRow->setSpacing(12);
    comboRow->addWidget(combo);
    *configureLabel = textLabel(lz(QStringLiteral("Configure_Pool")), dialog->body(), 14, textColor);
    comboRow->addWidget(*configureLabel);
    comboRow->addStretch(1);
    dialog->bodyLayout()->addLayout(comboRow);
    // The placeholder and any index outside pools clear the combo's current item. Any other index
    // stores a copy of that pool as selectPool.
    QObject::connect(combo, &QComboBox::activated, dialog, [combo, pools, noPools](int index) {
        if (noPools || index < 0 || index >= pools.size()) {
            combo->setCurrentIndex(-1);
            return;
        }
        DialogHelper::setSelectPool(pools.at(index));
    });
    return combo;
}

QWidget *poolTableHeader(QWidget *table)
{
    // Translation keys in the same order as poolColumnWidths.
    const char *headers[] = {"Pool", "Pool_Address", "sub_account", "Password", "Mining_machine_name_suffix"};
    auto *headerRow = new QHBoxLayout;
    // The 8-pixel side margins equal those of the rows, which keeps the header cells over their
    // columns.
    headerRow->setContentsMargins(8, 0, 8, 0);
    headerRow->setSpacing(0);
    for (int c = 0; c < 5; ++c) {
        auto *cell = textLabel(lz(QString::fromLatin1(headers[c])), table, 14, textColor);
        cell->setFixedWidth(poolColumnWidths[c]);
        cell->setAlignment(Qt::AlignCenter);
        headerRow->addWidget(cell);
    }
    headerRow->addStretch(1);
    auto *headerBox = new QWidget(table);
    headerBox->setFixedHeight(38);
    headerBox->setLayout(headerRow);
    return headerBox;
}

QLabel *poolCell(const QString &text, int column, QWidget *parent)
{
    auto *cell = textLabel(text, parent, 14, textColor);
    cell->setFixedWidth(poolColumnWidths[column]);
    cell->setAlignment(Qt::AlignCenter);
    return cell;
}

// The worker-suffix cell of pool n: "IP" and the empty text, bound to the pool's suffix option.
QWidget *poolSuffixCell(DialogFrame *dialog, int n, PoolRow &row, QWidget *parent)
{
    // The cell takes the width of the last column (130). The leading stretch pushes the two radios
    // to its right side.
    auto *suffix = new QWidget(parent);
    suffix->setFixedWidth(poolColumnWidths[4]);
    auto *suffixLayout = new QHBoxLayout(suffix);
    suffixLayout->setContentsMargins(0, 0, 0, 0);
    suffixLayout->setSpacing(8);
    suffixLayout->addStretch(1);
    row.ip = new DialogRadio(QStringLiteral("IP"), suffix);
    row.ip->setObjectName(QStringLiteral("poolSuffixIpRadio%1").arg(n));
    row.empty = new DialogRadio(lz(QStringLiteral("Empty_String")), suffix);
    row.empty->setObjectName(QStringLiteral("poolSuffixEmptyRadio%1").arg(n));
    suffixLayout->addWidget(row.ip);
    suffixLayout->addWidget(row.empty);
    // For pool n, "IP" stores option 0 and the empty text stores option 1.
    QObject::connect(row.ip, &DialogRadio::clicked, dialog, [n] { DialogHelper::setPoolSuffix(n, 0); });
    QObject::connect(row.empty, &DialogRadio::clicked, dialog, [n] { DialogHelper::setPoolSuffix(n, 1); });
    return suffix;
}

// Pool n of the table, after a divider.
PoolRow addPoolRow(DialogFrame *dialog, int n, QWidget *table, QVBoxLayout *tableLayout)
{
    auto *divider = new QFrame(table);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(rgb(0xFFE5E5E5)));
    tableLayout->addWidget(divider);
    // row{} starts every pointer at null. poolSuffixCell fills ip and empty through the reference
    // before the row is returned.
    PoolRow row{};
    row.strip = new QWidget(table);
    row.strip->setFixedHeight(20);
    tableLayout->addWidget(row.strip);
    row.content = new QWidget(table);
    row.content->setFixedHeight(36);
    auto *rowLayout = new QHBoxLayout(row.content);
    rowLayout->setContentsMargins(8, 0, 8, 0);
    rowLayout->setSpacing(0);
    // The number label is kept only locally, because its text never changes.
    QLabel *number = poolCell(QString::number(n), 0, row.content);
    row.address = poolCell({}, 1, row.content);
    row.address->setObjectName(QStringLiteral("poolAddressLabel%1").arg(n));
    row.account = poolCell({}, 2, row.content);
    row.account->setObjectName(QStringLiteral("poolAccountLabel%1").arg(n));
    // The password column is an empty widget that holds only its width.
    auto *password = new QWidget(row.content);
    password->setFixedWidth(poolColumnWidths[3]);
    // The casts give the initializer list a single element type. poolSuffixCell runs here and sets
    // row.ip and row.empty.
    for (QWidget *cell : {static_cast<QWidget *>(number), static_cast<QWidget *>(row.address),
                          static_cast<QWidget *>(row.account), password, poolSuffixCell(dialog, n, row, row.content)})
        rowLayout->addWidget(cell);
    rowLayout->addStretch(1);
    tableLayout->addWidget(row.content);
    return row;
}

QList<PoolRow> addPoolTable(DialogFrame *dialog)
{
    auto *table = new QFrame(dialog->body());
    table->setObjectName(QStringLiteral("poolGroupTable"));
    // The fixed 152-pixel height fits a 38-pixel header plus three rows of a 1-pixel divider and
    // 36 pixels each (149), with the 1-pixel margins (151). While only strips show, the rows take
    // 3 × 21 = 63 pixels.
    table->setFixedSize(670, 152);
    table->setStyleSheet(
        QStringLiteral("QFrame#poolGroupTable { border: 1px solid %1; background: white; }").arg(rgb(borderColor)));
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(poolTableHeader(table));
    QList<PoolRow> rows;
    // The pools are numbered 1 to 3, the same numbers setPoolSuffix takes.
    for (int n = 1; n <= 3; ++n)
        rows.append(addPoolRow(dialog, n, table, tableLayout));
    tableLayout->addStretch(1);
    dialog->bodyLayout()->addWidget(table);
    return rows;
}

// The chosen group in the drop-down and its three pools in the table, each with its suffix.
void showPoolGroup(QComboBox *combo, const QList<PoolRow> &rows, const QList<PoolsubaccountListAllEntity> &pools)
{
    using namespace DialogHelper;
    // The chosen group is looked up in pools by equality. The index is -1 when no group is chosen
    // or when the chosen one is not in this list.
    const qsizetype chosen = selectPool ? pools.indexOf(*selectPool) : qsizetype(-1);
    setComboIndex(combo, int(chosen));
    const std::optional<int> suffixes[] = {pool1Suffix, pool2Suffix, pool3Suffix};
    for (int i = 0; i < rows.size(); ++i) {
        const PoolRow &row = rows.at(i);
        // Every row either shows its content or its strip, depending only on whether a group is
        // chosen.
        const bool shown = selectPool.has_value();
        row.content->setVisible(shown);
        row.strip->setVisible(!shown);
        if (!shown)
            continue;
        // Row i shows the address and account of pool i + 1 of the chosen group.
        const QString addresses[] = {selectPool->pool1_address, selectPool->pool2_address, selectPool->pool3_address};
        const QString accounts[] = {selectPool->pool1_account, selectPool->pool2_account, selectPool->pool3_account};
        showElided(row.address, addresses[i]);
        showElided(row.account, accounts[i]);
        // An unset suffix compares equal to neither 0 nor 1, so neither radio of that row is
        // marked.
        row.ip->setMarked(suffixes[i] == 0);
        row.empty->setMarked(suffixes[i] == 1);
    }
}

// Every way out of the pool configuration: no group, no suffixes, the range back to selected rows.
void clearPoolConf()
{
    // The pool state is reset, and selectIndex separately, because PoolConfDialogState::reset
    // leaves the range alone.
    PoolConfDialogState::reset();
    DialogHelper::selectIndex = 0;
}

void confirmPoolConf(DialogFrame *dialog, const DialogHelper::ResultCallback &callback)
{
    using namespace DialogHelper;
    // With no group chosen, an error is shown and the dialog stays open.
    if (!selectPool) {
        App::showError(dialog, lz(QStringLiteral("Not_selected")));
        return;
    }
    // A group whose id names no record cannot be sent.
    const std::optional<qint64> poolId = selectPool->id.number();
    // The error text comes from DioUtils. The choices are kept, so the dialog stays open as it
    // was.
    if (!poolId) {
        App::showError(dialog, DioUtils::unreadableText());
        return;
    }
    // Unset suffixes are sent as 0, the same value as "IP". For example, choosing only the empty
    // text for pool 2 gives {0, 1, 0}.
    const QList<int> operate{pool1Suffix.value_or(0), pool2Suffix.value_or(0), pool3Suffix.value_or(0)};
    if (callback)
        callback(MinerPoolConfResult{selectIndex, *poolId, operate}.toMap());
    // The state is cleared after the callback, since the map has already been built from it.
    clearPoolConf();
    dialog->finish(true);
}

} // namespace

// The pool-configuration dialog holds the range choice, the group drop-down and a three-row table
// of the chosen group. The choices live in the static selectPool and pool suffixes, and one
// rebuild step redraws both the combo and the table from them.
DialogFrame *DialogHelper::showKjjkPeizhikuangchiDialog(QWidget *context, int filterTotal, int selectedCount,
                                                        const QList<PoolsubaccountListAllEntity> &pools,
                                                        ResultCallback callback, const QString &title, Completion done)
{
    auto *dialog = openFrame(context, title, QSize(732, 441), true, std::move(done));
    dialog->setObjectName(QStringLiteral("poolConfigDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(6);
    body->addWidget(rangeChoice(dialog, filterTotal, selectedCount));
    body->addWidget(requiredHeading(lz(QStringLiteral("Mining_Pool_Group")), false, dialog->body()));
    QLabel *configureLabel = nullptr;
    QComboBox *combo = addPoolGroupLine(dialog, pools, &configureLabel);
    body->addWidget(textLabel(lz(QStringLiteral("Mining_Pool_Group_Information")), dialog->body(), 14, textColor));
    const QList<PoolRow> rows = addPoolTable(dialog);
    body->addStretch(1);

    dialog->addRebuildStep([combo, rows, pools, configureLabel] {
        // The label's colour is taken from AppColor::main at each rebuild, not once when the label
        // is built.
        configureLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppColor::main().name(QColor::HexRgb)));
        showPoolGroup(combo, rows, pools);
    });
    dialog->onOk([dialog, callback] { confirmPoolConf(dialog, callback); });
    // Every way out without OK clears the group, the suffixes and the range.
    leaveWith(dialog, [dialog] {
        clearPoolConf();
        dialog->finish(false);
    });
    dialog->showDialog();
    return dialog;
}

// The decommission dialog picks one entry of reasons. The chosen text is held in reasonText, and
// the result sends its position in reasons.
DialogFrame *DialogHelper::showKjjkXiajiaDialog(QWidget *context, int filterTotal, int selectedCount,
                                                const QStringList &reasons, ResultCallback callback,
                                                const QString &title, Completion done)
{
    auto *dialog = openFrame(context, title, QSize(333, 268), false, std::move(done));
    dialog->setObjectName(QStringLiteral("offshelfDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->addWidget(rangeChoice(dialog, filterTotal, selectedCount));
    body->addWidget(requiredHeading(lz(QStringLiteral("Reason_for_Decommission")), false, dialog->body()));
    auto *combo = dialogCombo(reasons, 249, dialog->body());
    combo->setObjectName(QStringLiteral("offshelfReasonCombo"));
    combo->setAccessibleName(lz(QStringLiteral("Reason_for_Decommission")));
    body->addWidget(combo);
    body->addStretch(1);
    // The text of the reason is stored, not its index. An index outside reasons is ignored.
    QObject::connect(combo, &QComboBox::activated, dialog, [reasons](int index) {
        if (index >= 0 && index < reasons.size())
            setReasonText(reasons.at(index));
    });
    // The combo shows the stored reason, or no item while reasonText is empty.
    dialog->addRebuildStep(
        [combo, reasons] { setComboIndex(combo, reasonText.isEmpty() ? -1 : int(reasons.indexOf(reasonText))); });

    dialog->onOk([dialog, callback, reasons] {
        if (reasonText.isEmpty()) {
            App::showError(dialog, lz(QStringLiteral("Not_selected")));
            return;
        }
        if (callback)
            callback(MinerOffshelfResult{selectIndex, int(reasons.indexOf(reasonText))}.toMap());
        reasonText.clear();
        selectIndex = 0;
        dialog->finish(true);
    });
    // Leaving without OK clears both the range and the reason.
    auto leave = [dialog] {
        selectIndex = 0;
        reasonText.clear();
        dialog->finish(false);
    };
    leaveWith(dialog, leave);
    dialog->showDialog();
    return dialog;
}

// The firmware dialog has fixed texts and a scrolling body: a model drop-down, a choose button and
// two groups of two radios. All the radios write selectIndex, which showWithRangeResult sends as
// "select".
DialogFrame *DialogHelper::showKjjkGujianshengjiDialog(QWidget *context, ResultCallback callback, Completion done)
{
    auto *dialog = openFrame(context, QStringLiteral("固件升级"), QSize(380, 320), false, std::move(done));
    dialog->setObjectName(QStringLiteral("firmwareDialog"));
    QVBoxLayout *outer = dialog->bodyLayout();
    // The outer margins are zero so the scroll area fills the body. The inner layout supplies the
    // margins, indenting from the left by DialogFrame::bodyIndent.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(dialog->body());
    scroll->setObjectName(QStringLiteral("firmwareScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the scroll area's width, and with the horizontal bar off it scrolls only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setStyleSheet(QStringLiteral("background: white;"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(DialogFrame::bodyIndent, 12, 16, 8);
    body->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto *uploadHeading = new QHBoxLayout;
    uploadHeading->setSpacing(0);
    uploadHeading->addWidget(requiredHeading(QStringLiteral("上传固件"), false, content));
    uploadHeading->addWidget(textLabel(QStringLiteral("（请先上传要升级的固件）"), content, 14, hintColor));
    uploadHeading->addStretch(1);
    body->addLayout(uploadHeading);

    auto *pickRow = new QHBoxLayout;
    pickRow->setSpacing(12);
    auto *combo = dialogCombo({QStringLiteral("M2")}, 250, content);
    combo->setObjectName(QStringLiteral("firmwareCombo"));
    combo->setAccessibleName(QStringLiteral("上传固件"));
    // The form has no effect: picking the model changes nothing.
    QObject::connect(combo, &QComboBox::activated, dialog, [combo] { combo->setCurrentIndex(-1); });
    auto *choose = new QPushButton(QStringLiteral("选择"), content);
    choose->setObjectName(QStringLiteral("firmwareChooseButton"));
    choose->setFont(pixelFont(14));
    choose->setFixedHeight(32);
    choose->setCursor(Qt::PointingHandCursor);
    // The button's colour is taken from AppColor::main. The lambda runs once now and again at each
    // rebuild.
    auto paintChoose = [choose] {
        choose->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                           " padding: 0 12px; }")
                .arg(AppColor::main().name(QColor::HexRgb)));
    };
    paintChoose();
    pickRow->addWidget(combo);
    pickRow->addWidget(choose);
    pickRow->addStretch(1);
    body->addLayout(pickRow);

    QList<DialogRadio *> radios;
    // The lambda captures by reference, which holds because it is called only within this
    // function. In each group, radio index 0 stores 0 and index 1 stores 1.
    auto addGroup = [&](int group) {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        const QString texts[] = {QStringLiteral("固件1/M2"), QStringLiteral("固件2/M4")};
        for (int index = 0; index < 2; ++index) {
            auto *radio = new DialogRadio(texts[index], content);
            radio->setObjectName(QStringLiteral("firmwareRadio%1_%2").arg(group).arg(index));
            QObject::connect(radio, &DialogRadio::clicked, dialog, [index] { setSelectIndex(index); });
            row->addWidget(radio);
            radios.append(radio);
        }
        row->addStretch(1);
        body->addLayout(row);
    };
    addGroup(1);
    body->addWidget(requiredHeading(QStringLiteral("定制固件"), false, content));
    addGroup(2);
    body->addStretch(1);

    // i % 2 is a radio's position within its group, so both groups mark the same choice. For
    // example, clicking the second radio of group 2 stores 1 and marks radios 1 and 3.
    dialog->addRebuildStep([radios, paintChoose] {
        for (int i = 0; i < radios.size(); ++i)
            radios[i]->setMarked(selectIndex == i % 2);
        paintChoose();
    });

    // OK sends {"select": selectIndex}, which here is the firmware choice rather than a row range.
    return showWithRangeResult(dialog, std::move(callback));
}
