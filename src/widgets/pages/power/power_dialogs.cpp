// The power dialogs: the load adjustment (an absolute or relative target load, optionally on daily
// windows) and the price-triggered power restriction (a price source and two rules).
#include "pages/power/power_dialogs.h"

#include "app/app_color.h"
#include "app/app_string.h"
#include "app/localization.h"
#include "models/miner_list_page_items.h"
#include "net/dio_utils.h"
#include "shell/app.h"
#include "ui/app_images.h"
#include "ui/retire_widget.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <vector>

namespace {

using DialogStyle::pixelFont;
using DialogStyle::rgb;

// The toast every number check of both dialogs shows when a typed text is refused; it is also
// shown at Ok for schedule times that do not read and for counts that are not whole.
const QString numberToast = QStringLiteral("请输入数值");
// The padding at each side of a framed field's text.
constexpr int fieldPadding = 4;
// The keys of a time row and of the maps that PowerAdjustResult and PowerRestrictionResult write
// and read; toMap and fromMap use the same constants, so a map written by one reads back through
// the other.
const QString startKey = QStringLiteral("start_time");
const QString endKey = QStringLiteral("end_time");
const QString isTimeKey = QStringLiteral("is_time");
const QString selectedKey = QStringLiteral("selected");
const QString totalPowerKey = QStringLiteral("total_power");
const QString powerKey = QStringLiteral("power");
const QString percentKey = QStringLiteral("percent");
const QString unitKey = QStringLiteral("unit");
const QString timeKey = QStringLiteral("time");
const QString idKey = QStringLiteral("id");

// The keys of rule 1 (reduce) or 2 (restore): "thresholdValue", "thresholdCount", "thresholdWorkmod".
QString ruleKey(const char *what, int rule)
{
    // The first arg fills %1 and the rule number fills %2: ruleKey("Count", 2) gives
    // "thresholdCount2".
    return QStringLiteral("threshold%1%2").arg(QLatin1String(what)).arg(rule);
}

// Spreads one rule into three entries keyed by its number, so both rules share one flat map
// without clashing.
QVariantMap ruleMap(const PowerRestrictionResult::Rule &rule, int number)
{
    return {{ruleKey("Value", number), rule.value},
            {ruleKey("Count", number), rule.count},
            {ruleKey("Workmod", number), rule.workmod}};
}

// The inverse of ruleMap; a missing key reads as an empty string, so a map without rule 2 gives an
// all-empty rule rather than failing.
PowerRestrictionResult::Rule ruleOf(const QVariantMap &map, int number)
{
    return {map.value(ruleKey("Value", number)).toString(), map.value(ruleKey("Count", number)).toString(),
            map.value(ruleKey("Workmod", number)).toString()};
}
// Once the list holds this many rows, the add icon stays but does nothing.
constexpr int maxTimeRows = 3;
// Each row's fixed height; adjustHeight adds it once per row, so the dialog grows by 45 pixels for
// each row.
constexpr int timeRowHeight = 45;

// Every text of both dialogs is 14 pixels; only the colour and the weight vary.
QLabel *label(const QString &text, QWidget *parent, QRgb color = DialogPalette::textColor, bool bold = false)
{
    return DialogKit::textLabel(text, parent, 14, color, bold);
}

// A number field of the dialogs: digits with at most one decimal point (or digits only), framed,
// growing from minWidth with its text (a digits-only field keeps one width that fits its digits).
QLineEdit *numberField(QWidget *parent, const QString &name, int maxLength, int minWidth, bool digitsOnly)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(pixelFont(14));
    field->setMaxLength(maxLength);
    field->setFixedHeight(28);
    field->setAlignment(Qt::AlignCenter);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The validator lets through only what the pattern matches: "12.5", "12." and "" pass, while
    // "1.2.3" and "-1" do not; the digits-only form also refuses a point. The empty match lets a
    // field be cleared.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(digitsOnly ? QStringLiteral("^\\d*$") : QStringLiteral("^\\d*\\.?\\d*$")), field));
    if (digitsOnly) {
        // It keeps one width, at least minWidth, in which its widest digits all show: beside the
        // text, the frame, the padding and the field's own margins ("101" must not read "l01").
        const int digits = field->fontMetrics().horizontalAdvance(QString(maxLength, QLatin1Char('0')));
        // If each zero is 8 pixels wide, a three-digit field gives 24 + 2 * (1 + 4 + 2) + 2 = 40,
        // which is above the percent field's minWidth of 32; the 1, 4 and 2 are the frame, the
        // padding and the margins named above.
        field->setFixedWidth(std::max(minWidth, digits + 2 * (1 + fieldPadding + 2) + 2));
        return field;
    }
    // The width follows the text plus 16 pixels of room and never drops below minWidth; it runs
    // once now and again on every change, a later setText included.
    const auto fit = [field, minWidth] {
        field->setFixedWidth(std::max(minWidth, field->fontMetrics().horizontalAdvance(field->text()) + 16));
    };
    fit();
    // The field itself is the context, so the connection ends with the field.
    QObject::connect(field, &QLineEdit::textChanged, field, fit);
    return field;
}

// The chosen way's field is framed in the main colour and the other in the border colour; the rule
// fields always count as chosen.
void frameField(QLineEdit *field, bool chosen)
{
    const QString style =
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 %3px;"
                       " background: white; color: %2; }")
            .arg(chosen ? AppColor::main().name() : rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor))
            .arg(fieldPadding);
    // Setting a style sheet makes Qt restyle the widget; showWays calls this on every rebuild, so
    // an unchanged sheet is skipped.
    if (field->styleSheet() != style)
        field->setStyleSheet(style);
}

// The lines of both dialogs are long in English for their fixed widths: they may run closer to the
// right edge than the other dialogs' bodies.
void useNarrowRightMargin(QVBoxLayout *body)
{
    // Only the right margin changes; the others keep what the dialog frame set.
    QMargins margins = body->contentsMargins();
    margins.setRight(8);
    body->setContentsMargins(margins);
}

QHBoxLayout *lineLayout()
{
    // A row layout with no margins and 2 pixels between items, used for the text lines of both
    // dialogs.
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    return line;
}

// The shortest text of a target power, a whole value without ".0".
QString shortestText(double value)
{
    // 42.5 gives "42.5" and 5.0 gives "5"; with the 'g' format and shortest precision, no trailing
    // ".0" is written as it would be with 'f'.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Surrounding spaces are ignored; "12" passes, while "12.0" and "" fail, so an empty or decimal
// count is refused at Ok.
bool isWhole(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// ---- Load adjustment ---------------------------------------------------------------------------

QString hoursOf(const QString &time)
{
    // "07:30" gives "07"; a text without a colon is all hours.
    return time.section(QLatin1Char(':'), 0, 0);
}

QString minutesOf(const QString &time)
{
    // "07:30" gives "30"; a text without a colon gives an empty string.
    return time.section(QLatin1Char(':'), 1, 1);
}

// The rebuild step holds this strongly; every field and icon slot holds it weakly, so a slot that
// fires after the view is gone does nothing.
struct TimeRowsView
{
    // Set by addSchedule. The dialog parents the toasts and owns the icons' connections; the box
    // and the layout hold the rows.
    DialogFrame *dialog = nullptr;
    QWidget *box = nullptr;
    QVBoxLayout *layout = nullptr;
    // What the four fields of each row show: empty (the hint "00") until typed, or the row's parts
    // when a task is edited.
    std::vector<std::array<QString, 4>> shown;
    // When editing, a new row's fields show "00" as text, in the same form as the task's parts;
    // otherwise they stay empty under the "00" hint.
    bool editing = false;
    // The row widgets as last built, and the number of rows they show.
    QList<QWidget *> rows;
};

// Splits a start of "08:15" and an end of "17:45" into {"08","15","17","45"}: start hours, start
// minutes, end hours, end minutes, the order that part indexes 0 to 3 follow everywhere.
std::array<QString, 4> partsOf(const PowerDialogState::TimeRow &row)
{
    return {hoursOf(row.value(startKey)), minutesOf(row.value(startKey)), hoursOf(row.value(endKey)),
            minutesOf(row.value(endKey))};
}

// A typed part goes into its row with the other half of the old value.
void editTimePart(int rowIndex, int part, const QString &text, const std::shared_ptr<TimeRowsView> &view)
{
    // A text that isPowerNumber refuses only raises the toast; the row in the state keeps its old
    // value.
    if (!DialogHelper::isPowerNumber(text)) {
        App::showError(view->dialog, numberToast);
        return;
    }
    // rowIndex is checked against the list that the change is applied to, so an index past its end
    // is skipped rather than read.
    DialogHelper::setState([rowIndex, part, text, view] {
        if (rowIndex >= DialogHelper::listPowerTime.size())
            return;
        PowerDialogState::TimeRow &row = DialogHelper::listPowerTime[rowIndex];
        // Parts 0 and 1 edit start_time, and parts 2 and 3 edit end_time.
        const QString &key = part < 2 ? startKey : endKey;
        const QString old = row.value(key);
        // Even parts are hours and odd parts are minutes: typing "9" into part 2 of a row whose
        // end is "17:45" stores "9:45". The other half is kept as it was, and is empty if the old
        // value had no colon.
        row[key] = part % 2 == 0 ? text + QLatin1Char(':') + minutesOf(old) : hoursOf(old) + QLatin1Char(':') + text;
    });
}

// A flat icon button tinted to colour at 20 pixels; the spoken name stands in for the missing
// text.
QToolButton *rowIcon(const QString &name, const QString &spokenName, const QString &image, const QColor &colour,
                     QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(spokenName);
    button->setIcon(QIcon(AppImages::tinted(image, QSize(20, 20), colour)));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

// The framed hours and minutes of the start and the end of row index, with the clock.
QWidget *timeBox(int index, const std::shared_ptr<TimeRowsView> &view, QWidget *row)
{
    // The object name limits the sheet's border to this frame, so the border does not spread to
    // the fields inside.
    auto *frame = new QWidget(row);
    frame->setObjectName(QStringLiteral("powerTimeBox"));
    frame->setFixedSize(200, 40);
    // A plain QWidget paints the border from its sheet only with this attribute.
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#powerTimeBox { border: 1px solid %1; border-radius: 4px; }")
                             .arg(rgb(DialogPalette::borderColor)));
    auto *inside = new QHBoxLayout(frame);
    inside->setContentsMargins(10, 0, 8, 0);
    inside->setSpacing(2);
    // The slots hold the view weakly, so the widgets do not keep it alive.
    const std::weak_ptr<TimeRowsView> weakView = view;
    // Read as start or end, hours or minutes, and the row's number.
    const QString number = QString::number(index + 1);
    // For example, part 3 of index 0 reads as the End_Time text, the trimmed minutes text and "1".
    const auto partName = [&number](int part) {
        return lz(part < 2 ? QStringLiteral("Start_Time") : QStringLiteral("End_Time")) + QLatin1Char(' ') +
               lz(part % 2 == 0 ? QStringLiteral("hours") : QStringLiteral("minutes")).trimmed() + QLatin1Char(' ') +
               number;
    };
    // The row is laid out as start hours, ":", start minutes, "~", end hours, ":", end minutes.
    for (int part = 0; part < 4; ++part) {
        if (part == 1 || part == 3)
            inside->addWidget(label(QStringLiteral(":"), frame));
        if (part == 2)
            inside->addWidget(label(QStringLiteral("~"), frame));
        auto *field = new QLineEdit(frame);
        field->setObjectName(QStringLiteral("powerTime%1").arg(part));
        field->setAccessibleName(partName(part));
        field->setFixedSize(26, 28);
        field->setMaxLength(2);
        field->setFont(pixelFont(14));
        field->setAlignment(Qt::AlignCenter);
        field->setPlaceholderText(QStringLiteral("00"));
        field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
                                 .arg(rgb(DialogPalette::textColor)));
        // The field is filled from shown, not from the state, so a rebuilt row shows what was
        // typed even when the state refused it.
        field->setText(view->shown[size_t(index)][size_t(part)]);
        // This uses textEdited rather than textChanged, so the setText above does not write back
        // into shown or the state.
        QObject::connect(field, &QLineEdit::textEdited, field, [weakView, index, part](const QString &text) {
            const std::shared_ptr<TimeRowsView> v = weakView.lock();
            if (!v)
                return;
            // shown is updated before the check, so the typed text survives a row rebuild even
            // when editTimePart refuses it.
            v->shown[size_t(index)][size_t(part)] = text;
            editTimePart(index, part, text, v);
        });
        inside->addWidget(field);
    }
    inside->addStretch(1);
    auto *clock = new QLabel(frame);
    clock->setPixmap(AppImages::pixmap(QStringLiteral("images/icon_power_colock.png"), QSize(16, 16)));
    inside->addWidget(clock);
    return frame;
}

// One schedule row holds the time box, a delete icon when there are at least two rows, and the add
// icon on the last row only, so the list never drops below one row.
QWidget *buildTimeRow(int index, int count, const std::shared_ptr<TimeRowsView> &view)
{
    auto *row = new QWidget(view->box);
    row->setObjectName(QStringLiteral("powerTimeRow"));
    row->setFixedHeight(timeRowHeight);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(timeBox(index, view, row));
    const std::weak_ptr<TimeRowsView> weakView = view;

    if (count >= 2) {
        QToolButton *remove =
            rowIcon(QStringLiteral("powerTimeDelete"),
                    lz(QStringLiteral("Delete")) + QLatin1Char(' ') + QString::number(index + 1),
                    QStringLiteral("images/icon_pool_delete_red.png"), QColor(DialogPalette::requiredColor), row);
        // The slot is owned by the dialog, and index is fixed when the row is built; rows are
        // rebuilt whenever their count changes, so the captured index stays the row's place.
        QObject::connect(remove, &QToolButton::clicked, view->dialog, [weakView, index] {
            DialogHelper::setState([weakView, index] {
                const std::shared_ptr<TimeRowsView> v = weakView.lock();
                // These checks match the icon's own conditions: the last row is never removed, and
                // nothing past the end is removed.
                if (!v || DialogHelper::listPowerTime.size() < 2 || index >= DialogHelper::listPowerTime.size())
                    return;
                DialogHelper::listPowerTime.removeAt(index);
                // shown is erased at the same index, so the remaining rows keep what was typed in
                // them.
                v->shown.erase(v->shown.begin() + index);
            });
        });
        line->addWidget(remove);
    }
    if (index == count - 1) {
        QToolButton *add = rowIcon(QStringLiteral("powerTimeAdd"), lz(QStringLiteral("Add")),
                                   QStringLiteral("images/icon_pool_dialog_add.png"), AppColor::main(), row);
        QObject::connect(add, &QToolButton::clicked, view->dialog, [weakView] {
            DialogHelper::setState([weakView] {
                const std::shared_ptr<TimeRowsView> v = weakView.lock();
                if (!v || DialogHelper::listPowerTime.size() >= maxTimeRows)
                    return;
                DialogHelper::listPowerTime.append(PowerDialogState::emptyTimeRow());
                // The new row's shown parts follow the same rule as in syncTimeRows: "00" texts
                // when editing, otherwise empty fields under the hint.
                v->shown.push_back(v->editing ? partsOf(PowerDialogState::emptyTimeRow()) : std::array<QString, 4>{});
            });
        });
        line->addWidget(add);
    }
    line->addStretch(1);
    return row;
}

// The rows are made anew when their number changed; otherwise the fields keep what was typed.
void syncTimeRows(const std::shared_ptr<TimeRowsView> &view)
{
    // Runs on every rebuild. When the rows and the shown entries already match the list's size,
    // the widgets stay, which keeps the focus and cursor of a field being typed in.
    const int count = int(DialogHelper::listPowerTime.size());
    if (view->rows.size() == count && int(view->shown.size()) == count)
        return;
    // Missing entries are filled from the state's row when editing, otherwise left empty. For
    // example, when a task with two windows is opened for editing, shown starts empty and the
    // count is 2, so both entries come from partsOf.
    while (int(view->shown.size()) < count)
        view->shown.push_back(view->editing ? partsOf(DialogHelper::listPowerTime.at(int(view->shown.size())))
                                            : std::array<QString, 4>{});
    // Trims shown when the state holds fewer rows than shown does.
    view->shown.resize(size_t(count));
    // The clicked icon may sit in one of these rows: they go once its click is over.
    for (QWidget *row : std::as_const(view->rows))
        retireWidget(row);
    view->rows.clear();
    // Each row is built knowing the final count, since the delete and add icons depend on it.
    for (int i = 0; i < count; ++i) {
        QWidget *row = buildTimeRow(i, count, view);
        view->layout->addWidget(row);
        view->rows.append(row);
    }
}

// Ok and every other way out end here. selectIndex and the load adjustment's fields go back to
// their start, so the next opening begins from them; the restriction's fields are not touched.
void closePowerAdjust(DialogFrame *dialog, bool confirmed)
{
    DialogHelper::selectIndex = 0;
    PowerDialogState::resetLoadAdjustment();
    dialog->finish(confirmed);
}

// The power that the percentage stands for, when both texts are there.
void updatePercentPower(const QString &contractPower)
{
    // An empty percentage or contracted load leaves the earlier power text in place rather than
    // clearing it.
    if (DialogHelper::percentText.isEmpty() || contractPower.isEmpty())
        return;
    // A contracted load of "2500" and a percentage of "40" give 2500 / 100 * 40 = "1000.00"; a
    // text that does not parse counts as 0.
    DialogHelper::percentPowerText =
        QString::number(contractPower.toDouble() / 100.0 * DialogHelper::percentText.toDouble(), 'f', 2);
}

// ---- Power restriction ---------------------------------------------------------------------------

// The label of a stored work mode: 0 and 1 their own, 2 and 3 low power; any other none.
QString workModeLabel(qint64 workmod, const QStringList &workModes)
{
    // 3 maps to position 2, the third label; 7 maps to -1 and an empty label, which
    // confirmRestriction then refuses as not selected.
    const int position = workmod == 0 ? 0 : workmod == 1 ? 1 : (workmod == 2 || workmod == 3) ? 2 : -1;
    // A list with fewer labels than the position gives an empty label rather than reading out of
    // range.
    return position >= 0 && position < workModes.size() ? workModes.at(position) : QString();
}

void closeRestriction(DialogFrame *dialog, bool confirmed)
{
    // Leaving this dialog leaves the load adjustment's fields in their reset form too.
    DialogHelper::selectIndex = 0;
    // The chosen price source is cleared too, so the next opening shows none until fillFromRules
    // or a click sets it.
    DialogHelper::selectCustomer.reset();
    PowerDialogState::reset();
    dialog->finish(confirmed);
}

// A number field bound to one text of the state: a text that reads is stored, else the number toast.
QLineEdit *ruleField(DialogFrame *dialog, const QString &name, const QString &spokenName, QString *target,
                     QWidget *parent)
{
    // Up to eight characters, at least 45 pixels wide, with a decimal point allowed.
    QLineEdit *field = numberField(parent, name, 8, 45, false);
    field->setAccessibleName(spokenName);
    // The field starts from the state's text, so a rule filled from a task shows its value.
    field->setText(*target);
    frameField(field, true);
    // target points at one of PowerDialogState's static strings, which outlive the dialog.
    QObject::connect(field, &QLineEdit::textEdited, dialog, [dialog, target](const QString &text) {
        if (!DialogHelper::isPowerNumber(text)) {
            App::showError(dialog, numberToast);
            return;
        }
        DialogHelper::setState([target, text] { *target = text; });
    });
    return field;
}

QComboBox *workModeCombo(DialogFrame *dialog, const QString &name, const QString &spokenName,
                         const QStringList &workModes, QString *target, QWidget *parent)
{
    QComboBox *combo = DialogKit::dialogCombo(workModes, 150, parent);
    combo->setObjectName(name);
    combo->setAccessibleName(spokenName);
    // activated fires only on the user's choice, not on the rebuild's setComboIndex, so restoring
    // the index does not write back into the state.
    QObject::connect(combo, &QComboBox::activated, dialog, [combo, target](int index) {
        const QString text = index >= 0 ? combo->itemText(index) : QString();
        DialogHelper::setState([target, text] { *target = text; });
    });
    // Each rebuild shows the stored label; a label that is not in workModes gives index -1.
    dialog->addRebuildStep(
        [combo, target, workModes] { DialogKit::setComboIndex(combo, int(workModes.indexOf(*target))); });
    return combo;
}

// One rule as a sentence: the action and the price, the comparison (greater than for reduce, at
// most for restore), a price field, the unit, and a count field.
QWidget *ruleLine(DialogFrame *dialog, bool reduce, QWidget *parent)
{
    auto *box = new QWidget(parent);
    QHBoxLayout *line = lineLayout();
    box->setLayout(line);
    line->addWidget(label(lz(reduce ? QStringLiteral("Reduce_load") : QStringLiteral("Restore_load")) +
                              QStringLiteral("：") + lz(QStringLiteral("electricity_price")),
                          box));
    line->addWidget(label(reduce ? QStringLiteral("＞") : QStringLiteral("≤"), box, DialogPalette::requiredColor));
    // The fields are read by the rule and the words around them.
    const QString rule = lz(reduce ? QStringLiteral("Reduce_load") : QStringLiteral("Restore_load")) + QLatin1Char(' ');
    line->addWidget(ruleField(dialog, reduce ? QStringLiteral("reducePriceField") : QStringLiteral("restorePriceField"),
                              rule + lz(QStringLiteral("electricity_price")),
                              reduce ? &DialogHelper::reducePriceText : &DialogHelper::restorePriceText, box));
    line->addWidget(label(QStringLiteral("USD/MW·h") + QStringLiteral("，") + lz(QStringLiteral("continuous")), box));
    line->addWidget(
        ruleField(dialog, reduce ? QStringLiteral("reduceCountField") : QStringLiteral("restoreCountField"),
                  rule + lz(QStringLiteral("continuous")) + QLatin1Char(' ') + lz(QStringLiteral("time_ci")),
                  reduce ? &DialogHelper::reduceCountText : &DialogHelper::restoreCountText, box));
    line->addWidget(label(lz(QStringLiteral("time_ci")), box));
    line->addStretch(1);
    return box;
}

// Indented 70 pixels under its rule line, this line holds the work mode that the rule switches
// every machine to.
QWidget *switchLine(DialogFrame *dialog, bool reduce, const QStringList &workModes, QWidget *parent)
{
    auto *box = new QWidget(parent);
    QHBoxLayout *line = lineLayout();
    box->setLayout(line);
    line->addSpacing(70);
    line->addWidget(label(lz(QStringLiteral("Switch_all_mining_machines_to_work_mode")), box));
    line->addWidget(
        workModeCombo(dialog, reduce ? QStringLiteral("reduceWorkmodCombo") : QStringLiteral("restoreWorkmodCombo"),
                      lz(reduce ? QStringLiteral("Reduce_load") : QStringLiteral("Restore_load")) + QLatin1Char(' ') +
                          lz(QStringLiteral("Switch_all_mining_machines_to_work_mode")),
                      workModes, reduce ? &DialogHelper::reduceWorkmod : &DialogHelper::restoreWorkmod, box));
    line->addStretch(1);
    return box;
}

} // namespace

// Each window becomes a map of start_time and end_time in list order; the keys match fromMap, so
// the map reads back to the same result.
QVariantMap PowerAdjustResult::toMap() const
{
    QVariantList windows;
    for (const PowerTimeWindow &window : time)
        windows.append(QVariantMap{{startKey, window.start}, {endKey, window.end}});
    return {{isTimeKey, isTime},   {selectedKey, selected}, {totalPowerKey, totalPower}, {powerKey, power},
            {percentKey, percent}, {unitKey, unit},         {timeKey, windows}};
}

PowerAdjustResult PowerAdjustResult::fromMap(const QVariantMap &map)
{
    // Missing keys read as false, 0 or empty.
    PowerAdjustResult result{map.value(isTimeKey).toBool(),
                             map.value(selectedKey).toInt(),
                             map.value(totalPowerKey).toString(),
                             map.value(powerKey).toString(),
                             map.value(percentKey).toString(),
                             map.value(unitKey).toString(),
                             {}};
    // A missing or non-list time entry gives no windows.
    for (const QVariant &entry : map.value(timeKey).toList()) {
        const QVariantMap window = entry.toMap();
        result.time.append({window.value(startKey).toString(), window.value(endKey).toString()});
    }
    return result;
}

QVariantMap PowerRestrictionResult::toMap() const
{
    // The id comes first, then three keys per rule; the rule number in each key keeps all six
    // distinct.
    QVariantMap map{{idKey, id}};
    map.insert(ruleMap(reduce, 1));
    map.insert(ruleMap(restore, 2));
    return map;
}

PowerRestrictionResult PowerRestrictionResult::fromMap(const QVariantMap &map)
{
    // A missing id reads as 0.
    return {map.value(idKey).toLongLong(), ruleOf(map, 1), ruleOf(map, 2)};
}

PowerDialogState::TimeRow PowerDialogState::emptyTimeRow()
{
    // The row that a new schedule line starts with, and the single row a reset leaves.
    return {{startKey, QStringLiteral("00:00")}, {endKey, QStringLiteral("00:00")}};
}

void PowerDialogState::resetLoadAdjustment()
{
    powerText.clear();
    percentText.clear();
    percentPowerText.clear();
    isTime = false;
    // A new list: one handed out earlier keeps its rows.
    listPowerTime = {emptyTimeRow()};
}

void PowerDialogState::reset()
{
    // The restriction's texts are cleared on top of the load adjustment's; selectIndex and
    // selectCustomer are reset by the callers, not here.
    resetLoadAdjustment();
    reducePriceText.clear();
    reduceCountText.clear();
    reduceWorkmod.clear();
    restorePriceText.clear();
    restoreCountText.clear();
    restoreWorkmod.clear();
}

namespace {

// Editing fills what the task holds; a task without its timed part opens like a new one.
void fillFromTask(const MinerPowerTimerTask &task, const QString &contractPower)
{
    using namespace DialogHelper;
    // A task without a percentage is an absolute target: way 0, with the power text, so 42.5 shows
    // "42.5".
    if (!task.target_power_percent) {
        selectIndex = 0;
        powerText = shortestText(task.target_power);
    } else {
        selectIndex = 1;
        // Way 1; percentPowerText is derived from contractPower and stays as it was when
        // contractPower is empty.
        percentText = QString::number(*task.target_power_percent);
        updatePercentPower(contractPower);
    }
    // A task without windows leaves isTime and listPowerTime as they stand.
    if (!task.times.isEmpty()) {
        isTime = true;
        QList<PowerDialogState::TimeRow> rows;
        for (const MinerPowerTimerTaskTimes &window : task.times)
            rows.append({{startKey, AppString::secondsToHoursMinutes(window.start)},
                         {endKey, AppString::secondsToHoursMinutes(window.end)}});
        // The task's rows replace the whole list; secondsToHoursMinutes gives each window the text
        // that the time fields split at ":".
        listPowerTime = rows;
    }
}

// A load and its unit in grey, the load in bold.
void addLoad(QHBoxLayout *line, const QString &caption, const QString &load, const QString &name, const QString &unit,
             QWidget *parent)
{
    line->addWidget(label(caption, parent));
    QLabel *value = label(load, parent, DialogPalette::textColor, true);
    // The name lets the value label be found; the unit follows it in the hint colour.
    value->setObjectName(name);
    line->addWidget(value);
    line->addWidget(label(unit, parent, DialogPalette::hintColor));
}

// The current and the contracted load.
void addLoadLine(DialogFrame *dialog, const QString &totalPower, const QString &totalPowerUnit,
                 const QString &contractPower, const QString &contractPowerUnit)
{
    QHBoxLayout *load = lineLayout();
    // The spacing is 0 because the captions carry their own punctuation.
    load->setSpacing(0);
    load->addWidget(label(QStringLiteral("*"), dialog->body(), DialogPalette::requiredColor));
    addLoad(load, lz(QStringLiteral("Current_load")) + QStringLiteral("："), totalPower,
            QStringLiteral("powerCurrentLoad"), totalPowerUnit, dialog->body());
    addLoad(load, QStringLiteral(",") + lz(QStringLiteral("Contracted_load")) + QStringLiteral("："), contractPower,
            QStringLiteral("powerContractLoad"), contractPowerUnit, dialog->body());
    load->addStretch(1);
    dialog->bodyLayout()->addLayout(load);
}

// Line 0: an absolute power; line 1: a percentage of the contracted load, with the power it
// stands for beside it.
struct AdjustWays
{
    DialogRadio *absolute = nullptr;
    DialogRadio *relative = nullptr;
    QLineEdit *power = nullptr;
    QLineEdit *percent = nullptr;
    QLabel *percentPower = nullptr;
};

// A read-only box for the derived power; showWays refreshes its text on each rebuild.
QLabel *percentPowerBox(QWidget *parent)
{
    QLabel *box = label(DialogHelper::percentPowerText, parent);
    box->setObjectName(QStringLiteral("percentPowerBox"));
    box->setMinimumWidth(60);
    box->setFixedHeight(28);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 4px; padding: 0 6px;"
                                      " color: %2; }")
                           .arg(rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor)));
    return box;
}

AdjustWays addWays(DialogFrame *dialog, const QString &totalPowerUnit)
{
    AdjustWays ways;
    QWidget *parent = dialog->body();
    QHBoxLayout *absolute = lineLayout();
    ways.absolute = new DialogRadio(lz(QStringLiteral("Adjust_to")), parent);
    ways.absolute->setObjectName(QStringLiteral("powerAbsoluteRadio"));
    ways.power = numberField(parent, QStringLiteral("powerField"), 8, 45, false);
    // The field has no label of its own, so its spoken name is the radio's text.
    ways.power->setAccessibleName(ways.absolute->text());
    ways.power->setText(DialogHelper::powerText);
    absolute->addWidget(ways.absolute);
    absolute->addWidget(ways.power);
    absolute->addWidget(label(totalPowerUnit, parent));
    absolute->addStretch(1);
    dialog->bodyLayout()->addLayout(absolute);

    QHBoxLayout *relative = lineLayout();
    ways.relative = new DialogRadio(lz(QStringLiteral("Adjusted_to_the_total_load")), parent);
    ways.relative->setObjectName(QStringLiteral("powerPercentRadio"));
    // At most three digits and no point, so "100" fits and no decimal can be typed; values above
    // 100 are refused at Ok.
    ways.percent = numberField(parent, QStringLiteral("percentField"), 3, 32, true);
    ways.percent->setAccessibleName(ways.relative->text());
    ways.percent->setText(DialogHelper::percentText);
    ways.percentPower = percentPowerBox(parent);
    relative->addWidget(ways.relative);
    relative->addWidget(ways.percent);
    relative->addWidget(label(QStringLiteral("%, "), parent));
    relative->addWidget(ways.percentPower);
    relative->addWidget(label(totalPowerUnit, parent));
    relative->addStretch(1);
    dialog->bodyLayout()->addLayout(relative);
    return ways;
}

// The choice of way and the two texts; a text that is not a number is refused with a word.
void connectWays(DialogFrame *dialog, const AdjustWays &ways, const QString &contractPower)
{
    using namespace DialogHelper;
    // A click only records the way; showWays marks the radio and frames the field.
    QObject::connect(ways.absolute, &DialogRadio::clicked, dialog, [] { setSelectIndex(0); });
    QObject::connect(ways.relative, &DialogRadio::clicked, dialog, [] { setSelectIndex(1); });
    QObject::connect(ways.power, &QLineEdit::textEdited, dialog, [dialog](const QString &text) {
        // An empty text passes, so the field can be cleared; any other text that isPowerNumber
        // refuses raises the toast and leaves the state as it was.
        if (!text.isEmpty() && !isPowerNumber(text)) {
            App::showError(dialog, numberToast);
            return;
        }
        setState([text] { powerText = text; });
    });
    QObject::connect(ways.percent, &QLineEdit::textEdited, dialog, [dialog, contractPower](const QString &text) {
        if (!text.isEmpty() && !isPowerNumber(text)) {
            App::showError(dialog, numberToast);
            return;
        }
        // The derived power is recomputed in the same state change as the percentage, so the two
        // never disagree.
        setState([text, contractPower] {
            percentText = text;
            updatePercentPower(contractPower);
        });
    });
}

void showWays(const AdjustWays &ways)
{
    // Only 0 and 1 mark a radio; any other index leaves both radios unmarked and neither field
    // framed in the main colour.
    const int chosen = DialogHelper::selectIndex;
    ways.absolute->setMarked(chosen == 0);
    ways.relative->setMarked(chosen == 1);
    frameField(ways.power, chosen == 0);
    frameField(ways.percent, chosen == 1);
    ways.percentPower->setText(DialogHelper::percentPowerText);
}

// The schedule box and under it the time rows, made by syncTimeRows.
QCheckBox *addSchedule(DialogFrame *dialog, const std::shared_ptr<TimeRowsView> &view)
{
    auto *schedule = new QCheckBox(lz(QStringLiteral("Set_daily_scheduled_execution_strategy")) + QStringLiteral("："),
                                   dialog->body());
    schedule->setObjectName(QStringLiteral("powerScheduleCheck"));
    schedule->setFont(pixelFont(14));
    dialog->bodyLayout()->addWidget(schedule);
    // The click flips isTime instead of reading the box, and the rebuild step then sets the box
    // from isTime, so the two stay in step.
    QObject::connect(schedule, &QCheckBox::clicked, dialog,
                     [] { DialogHelper::setState([] { DialogHelper::isTime = !DialogHelper::isTime; }); });
    // The view learns the dialog and its row container here; syncTimeRows needs both before it
    // runs.
    view->dialog = dialog;
    view->box = new QWidget(dialog->body());
    view->layout = new QVBoxLayout(view->box);
    view->layout->setContentsMargins(0, 0, 0, 0);
    view->layout->setSpacing(0);
    dialog->bodyLayout()->addWidget(view->box);
    return schedule;
}

int adjustHeight()
{
    // One row gives 255 + 45 = 300 pixels and three rows give 390; the same function sets the
    // first size and serves as the height rule.
    return 255 + timeRowHeight * int(DialogHelper::listPowerTime.size());
}

// Ok: a current load and the chosen way's text, a percentage up to 100 and, with a schedule, times
// that read as hours and minutes.
void confirmPowerAdjust(DialogFrame *dialog, const DialogHelper::ResultCallback &callback, const QString &totalPower,
                        const QString &totalPowerUnit)
{
    using namespace DialogHelper;
    const QString notSelected = lz(QStringLiteral("Not_selected"));
    // A current load is required, and at least one of the two texts; the chosen way's own text is
    // checked below.
    if (totalPower.isEmpty() || (powerText.isEmpty() && percentText.isEmpty())) {
        App::showError(dialog, notSelected);
        return;
    }
    // "150" is refused and "100" passes; an empty percentage is left to the next check.
    if (selectIndex == 1 && !percentText.isEmpty() && percentText.toDouble() > 100) {
        App::showError(dialog, QStringLiteral("百分比不能大于100"));
        return;
    }
    // The request is built from the chosen way's text alone.
    if ((selectIndex == 0 ? powerText : percentText).isEmpty()) {
        App::showError(dialog, notSelected);
        return;
    }
    // Both texts are sent whatever the way; selected tells the receiver which one to read.
    PowerAdjustResult result{isTime, selectIndex, totalPower, powerText, percentText, totalPowerUnit, {}};
    // Every row is sent, but the times are checked only while the schedule is on.
    for (const PowerDialogState::TimeRow &row : std::as_const(listPowerTime)) {
        // A start or end that hoursMinutesToSeconds cannot read stops Ok with the toast.
        if (isTime && (!AppString::hoursMinutesToSeconds(row.value(startKey)) ||
                       !AppString::hoursMinutesToSeconds(row.value(endKey)))) {
            App::showError(dialog, numberToast);
            return;
        }
        result.time.append({row.value(startKey), row.value(endKey)});
    }
    // callback may be empty; the dialog closes either way.
    if (callback)
        callback(result.toMap());
    // The fields are reset only after the map has been handed over, so the map carries the typed
    // values.
    closePowerAdjust(dialog, true);
}

} // namespace

DialogFrame *DialogHelper::showPowerAdjustDialog(QWidget *context, const QString &contractPower,
                                                 const QString &contractPowerUnit, ResultCallback callback,
                                                 const QString &title, const QString &totalPower,
                                                 const QString &totalPowerUnit, const MinerListPageItems *item,
                                                 Completion done)
{
    // Editing needs a row with a timer task. The fields are filled before any widget is built,
    // because the widgets read their starting texts from the state.
    const bool editing = item && item->timer_task;
    if (editing)
        fillFromTask(*item->timer_task, contractPower);

    // The first height already counts the rows that fillFromTask may have set.
    DialogFrame *dialog = DialogKit::openFrame(context, title, QSize(409, adjustHeight()), true, std::move(done));
    dialog->setObjectName(QStringLiteral("powerAdjustDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    useNarrowRightMargin(body);
    body->setSpacing(8);
    addLoadLine(dialog, totalPower, totalPowerUnit, contractPower, contractPowerUnit);
    const AdjustWays ways = addWays(dialog, totalPowerUnit);
    connectWays(dialog, ways, contractPower);
    // Besides this local, the rebuild step below holds the only strong reference; the row slots
    // hold the view weakly.
    auto view = std::make_shared<TimeRowsView>();
    view->editing = editing;
    QCheckBox *schedule = addSchedule(dialog, view);
    body->addStretch(1);

    // Each rebuild shows the radios and frames, then the schedule box, then the rows; the
    // comparison skips setChecked when the box already matches.
    dialog->addRebuildStep([ways, schedule, view] {
        showWays(ways);
        if (schedule->isChecked() != isTime)
            schedule->setChecked(isTime);
        syncTimeRows(view);
    });
    // The function itself is passed, so the height is recomputed from the current row count.
    dialog->setHeightRule(adjustHeight);
    dialog->onOk([dialog, callback, totalPower, totalPowerUnit] {
        confirmPowerAdjust(dialog, callback, totalPower, totalPowerUnit);
    });
    // Every way out other than Ok ends unconfirmed and resets the same fields.
    DialogKit::leaveWith(dialog, [dialog] { closePowerAdjust(dialog, false); });
    dialog->showDialog();
    return dialog;
}

namespace {

// The first rule is the reduce-load rule, the second the restore-load rule, whatever they compare;
// a rule the task lacks leaves its fields as they are. The plant of the first rule becomes the
// price source when the list offers it.
void fillFromRules(const QList<MinerPowerConditionTask> &rules, const QList<CustomerListSimpleEntity> &plants,
                   const QStringList &workModes)
{
    using namespace DialogHelper;
    // threshold_value goes through realText, the count is written as a plain integer, and the work
    // mode becomes its label.
    const auto fill = [&workModes](const MinerPowerConditionTask &rule, QString &price, QString &count,
                                   QString &workmod) {
        price = AppString::realText(rule.threshold_value);
        count = QString::number(rule.threshold_count);
        workmod = workModeLabel(rule.target_workmod, workModes);
    };
    // The price source is taken only from the first rule's power_id and only when a plant with
    // that id is in the list; otherwise selectCustomer stays as it is.
    if (!rules.isEmpty()) {
        fill(rules.at(0), reducePriceText, reduceCountText, reduceWorkmod);
        for (const CustomerListSimpleEntity &plant : plants) {
            if (plant.id == rules.at(0).power_id) {
                selectCustomer = plant;
                break;
            }
        }
    }
    if (rules.size() >= 2)
        fill(rules.at(1), restorePriceText, restoreCountText, restoreWorkmod);
}

// The price sources by name, showing selectCustomer.
QComboBox *priceSourceCombo(DialogFrame *dialog, const QList<CustomerListSimpleEntity> &plants)
{
    // The entries follow the order of plants, so an index maps straight back to a plant.
    QStringList names;
    for (const CustomerListSimpleEntity &plant : plants)
        names << plant.name;
    QComboBox *source = DialogKit::dialogCombo(names, 200, dialog->body());
    source->setObjectName(QStringLiteral("priceSourceCombo"));
    source->setAccessibleName(lz(QStringLiteral("Electricity_price_source")));
    // plants is captured by value, so the list passed in need not outlive the dialog.
    QObject::connect(source, &QComboBox::activated, dialog, [plants](int index) {
        if (index >= 0 && index < plants.size())
            DialogHelper::setSelectCustomer(plants.at(index));
    });
    // The entry itself is looked for: ids that name no record are all alike.
    dialog->addRebuildStep([source, plants] {
        // -1 when no source is chosen or the chosen one is not in the list.
        const qsizetype index =
            DialogHelper::selectCustomer ? plants.indexOf(*DialogHelper::selectCustomer) : qsizetype(-1);
        DialogKit::setComboIndex(source, int(index));
    });
    return source;
}

// Ok: all seven values, and whole counts, since a count is sent as a whole number.
void confirmRestriction(DialogFrame *dialog, const DialogHelper::ResultCallback &callback)
{
    using namespace DialogHelper;
    // These six texts and the source make the seven values.
    const QString *required[] = {&reducePriceText,  &reduceCountText,  &reduceWorkmod,
                                 &restorePriceText, &restoreCountText, &restoreWorkmod};
    // An empty text or no source gives the Not_selected toast before the counts are looked at.
    bool missing = !selectCustomer;
    for (const QString *text : required)
        missing = missing || text->isEmpty();
    if (missing) {
        App::showError(dialog, lz(QStringLiteral("Not_selected")));
        return;
    }
    // A count such as "3.5" gets through the field's validator but is refused here.
    if (!isWhole(reduceCountText) || !isWhole(restoreCountText)) {
        App::showError(dialog, numberToast);
        return;
    }
    // A source whose id names no record cannot be sent.
    const std::optional<qint64> sourceId = selectCustomer->id.number();
    if (!sourceId) {
        App::showError(dialog, DioUtils::unreadableText());
        return;
    }
    // The work modes are sent as the labels shown, not as numbers.
    const PowerRestrictionResult result{*sourceId,
                                        {reducePriceText, reduceCountText, reduceWorkmod},
                                        {restorePriceText, restoreCountText, restoreWorkmod}};
    if (callback)
        callback(result.toMap());
    closeRestriction(dialog, true);
}

} // namespace

DialogFrame *DialogHelper::showXianDianDialog(QWidget *context, const QList<CustomerListSimpleEntity> &plants,
                                              const QStringList &workModes, ResultCallback callback,
                                              const QString &title, int width, const MinerListPageItems *item,
                                              Completion done)
{
    // The fields are filled before the widgets, which read their starting texts from the state;
    // without an item the dialog shows whatever the state holds.
    if (item)
        fillFromRules(item->condition_task, plants, workModes);

    // The width comes from the caller; the height is fixed, since this dialog has no rows to add.
    DialogFrame *dialog = DialogKit::openFrame(context, title, QSize(width, 352), true, std::move(done));
    dialog->setObjectName(QStringLiteral("xianDianDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    useNarrowRightMargin(body);
    body->setSpacing(10);
    body->addWidget(requiredHeading(lz(QStringLiteral("Electricity_price_source")), true, dialog->body()));
    body->addWidget(priceSourceCombo(dialog, plants));
    body->addWidget(requiredHeading(lz(QStringLiteral("Trigger_rules")), true, dialog->body()));
    body->addWidget(ruleLine(dialog, true, dialog->body()));
    body->addWidget(switchLine(dialog, true, workModes, dialog->body()));
    body->addWidget(ruleLine(dialog, false, dialog->body()));
    body->addWidget(switchLine(dialog, false, workModes, dialog->body()));
    body->addStretch(1);

    dialog->onOk([dialog, callback] { confirmRestriction(dialog, callback); });
    // Every way out other than Ok resets both dialogs' fields and the source, as Ok does.
    DialogKit::leaveWith(dialog, [dialog] { closeRestriction(dialog, false); });
    dialog->showDialog();
    return dialog;
}
