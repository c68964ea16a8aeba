/*
 * Builds and runs the pool customer edit dialog: a name, an electricity price with its currency, a
 * table of up to maxContacts contacts and a table of hosted rows (model, currency, hashrate,
 * count). The edited values live in DialogPoolHelper's static fields: openState fills them before
 * any widget is built, and every edit changes them through setCustomerState. From the first
 * rebuild on, that hook runs the change and then rebuilds the dialog, and each rebuild calls
 * CustomerView::sync to bring visibility, table heights and combo values in line. On OK,
 * customerComplete checks the fields and customerBody builds the JSON passed to the callback.
 * Leaving either way resets the static state.
 */
#include "pages/pools/dialog_pool_helper.h"

#include "app/localization.h"
#include "record_json/base/json_convert.h"
#include "shell/app.h"
#include "ui/app_images.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

using nlohmann::ordered_json;

namespace {

using namespace DialogPalette;
using DialogStyle::pixelFont;
using DialogStyle::rgb;

// The message shown when a typed price or count is refused; the field keeps the typed text while
// the state keeps its last accepted value.
const QString notNumberText = QStringLiteral("请输入数值");

// The dialog's fixed size, passed to openFrame; the scroll area that holds the form has a fixed
// height of scrollHeight inside it.
constexpr QSize dialogSize(495, 549);
constexpr int scrollHeight = 436;
// Width of each table's bordered frame; the icon column of delete and add buttons sits to its
// right at iconColumnWidth.
constexpr int tableWidth = 400;
constexpr int iconColumnWidth = 50;
// A table is its header, its lines and a border of 1 above and below.
constexpr int contactLineHeight = 40;
// Worked height: a contact table with 2 lines is 41 + 2 + 40 * 2 = 123 px, and a hosted table with
// 1 row is 39 + 2 + 41 = 82 px.
constexpr int contactHeaderHeight = 41;
constexpr int hostedLineHeight = 41;
constexpr int hostedHeaderHeight = 39;
constexpr int comboWidth = 115;

// A hashrate drop-down: each value is followed by the model's unit in grey, in the list and in
// the closed box. The items keep the whole text ("141 TH/s"); only the drawing splits it.
class UnitComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // sync calls this on every rebuild, so the repaint runs only when the unit really changes.
    void setUnit(const QString &unit)
    {
        if (m_unit == unit)
            return;
        m_unit = unit;
        update();
    }
    const QString &unit() const { return m_unit; }

    // The value part of text when it ends with the unit, else nothing.
    std::optional<QString> valueOf(const QString &text) const
    {
        // Example: unit "TH/s" gives the suffix " TH/s"; "141 TH/s" yields "141", while "141" or
        // any text with an empty unit yields nothing, and then the plain combo drawing is used.
        const QString suffix = QLatin1Char(' ') + m_unit;
        if (m_unit.isEmpty() || !text.endsWith(suffix))
            return std::nullopt;
        return text.chopped(suffix.size());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // With no current item the combo shows its placeholder; the empty text makes valueOf fail,
        // so the base class paints that placeholder as usual.
        const std::optional<QString> value = valueOf(currentIndex() >= 0 ? currentText() : QString());
        if (!value) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        option.currentText = *value;
        // The frame, then the label with only the value, so the unit can be drawn after it in
        // another colour.
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // The unit follows where the label's text ended.
        QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // The unit starts one space after the value: for "141" the field's left edge moves by the
        // width of "141 ". Clamping the width at zero keeps the elision valid when the value
        // already fills the field.
        field.setLeft(field.left() + fontMetrics().horizontalAdvance(*value + QLatin1Char(' ')));
        painter.setPen(QColor(hintColor));
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_unit, Qt::ElideRight, std::max(field.width(), 0)));
    }

private:
    QString m_unit;
};

// The pop-up list of a UnitComboBox: value in the list's text colour, unit in grey.
class UnitItemDelegate : public QStyledItemDelegate
{
public:
    // Parented to the combo so it is deleted with it; the combo supplies the unit and the value
    // split.
    explicit UnitItemDelegate(UnitComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // Items that do not end with the unit, such as every item of a combo with no unit, take
        // the ordinary delegate drawing.
        const std::optional<QString> value = m_combo->valueOf(item.text);
        if (!value) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        item.text = *value;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Draws the item's background, selection and the value alone; the unit is then drawn over
        // the rest of the text rect.
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        // The style draws item texts inset by its focus-frame margin.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // Example: for "150 TH/s" the unit's rect starts after the style margin plus the width of
        // "150 ".
        text.setLeft(text.left() + margin + item.fontMetrics.horizontalAdvance(*value + QLatin1Char(' ')));
        // Saved and restored so the font and grey pen do not carry over to the next item the view
        // paints.
        painter->save();
        painter->setFont(item.font);
        painter->setPen(QColor(hintColor));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_combo->unit());
        painter->restore();
    }

private:
    UnitComboBox *m_combo;
};

// Whole values a double holds exactly enough to send as an integer.
constexpr double wholeLimit = 9007199254740992.0; // 2^53

// A field of the form: name for the tests, spokenName for assistive technology.
QLineEdit *formField(const QString &name, const QString &spokenName, const QString &hint, QSize size, QWidget *parent)
{
    // Creates a fixed-size line edit; the hint's grey comes from the palette's PlaceholderText
    // role rather than from the style sheet.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(spokenName);
    edit->setFixedSize(size);
    edit->setFont(pixelFont(12));
    edit->setPlaceholderText(hint);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 6px;"
                                       " background: white; color: %2; }")
                            .arg(rgb(borderColor), rgb(textColor)));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(hintColor));
    edit->setPalette(palette);
    return edit;
}

// The kit's icon button, keeping its room while hidden so a row's icons do not shift.
QToolButton *steadyIconButton(const QString &image, const QString &name, const QString &spokenName, QWidget *parent)
{
    // sync hides delete icons when a table has one line and add icons on every line but the last;
    // keeping the size while hidden stops the add icon from sliding into the delete icon's place.
    QToolButton *button = DialogKit::iconButton(image, name, spokenName, parent);
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

// Shows a combo's value: its item when it has one, else the value's own text in the text colour
// (a stored value the list does not offer), else the grey "Please_select".
void showComboValue(QComboBox *combo, int index, const QString &value)
{
    // Example: a stored model "X" that the list does not offer gives index -1, so the box shows
    // "X" in the text colour; with no value it shows the localised "Please_select" in grey. Each
    // setter runs only on a change, since sync calls this on every rebuild.
    DialogKit::setComboIndex(combo, index);
    const bool foreign = index < 0 && !value.isEmpty();
    const QString placeholder = foreign ? value : lz(QStringLiteral("Please_select"));
    if (combo->placeholderText() != placeholder)
        combo->setPlaceholderText(placeholder);
    QPalette palette = combo->palette();
    const QColor colour(foreign ? textColor : hintColor);
    if (palette.color(QPalette::PlaceholderText) != colour) {
        palette.setColor(QPalette::PlaceholderText, colour);
        combo->setPalette(palette);
    }
}

// Refills a combo only when its item texts differ, so a rebuild with the same list keeps the
// current item. The combo's signals are blocked while it is cleared and refilled, and the index is
// left at -1 for showComboValue to set.
void setItems(QComboBox *combo, const QStringList &items)
{
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    if (current == items)
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

// Avoids setting an unchanged text, since sync runs this on every rebuild.
void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

// A value of a stored hosted row as a text; a missing or null member is empty.
QString storedText(const ordered_json &row, const char *key)
{
    // A non-object row gives empty texts for every member. String members are taken as they are;
    // any other kind, such as a number, goes through jsonTextForm.
    if (!row.is_object())
        return {};
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return jsonTextForm(*it);
}

// A number text as sent: a whole value as an integer, any other as a real.
ordered_json numberValue(const QString &text)
{
    // Parsed in the C locale, so "." is the decimal point. Example: "141" is sent as the integer
    // 141 and "141.5" as the real 141.5; a text QLocale cannot read parses as 0 and is sent as the
    // integer 0.
    const double value = QLocale::c().toDouble(text.trimmed());
    if (std::trunc(value) == value && std::fabs(value) <= wholeLimit)
        return qint64(value);
    return value;
}

// A number text as its whole-number value; 1 when it does not read as a number.
qint64 wholeOrOne(const QString &text)
{
    // Example: "141.7" gives 141 and "abc" gives 1. The clamp keeps the cast to qint64 in range
    // for any value the text reads as.
    if (!DialogHelper::isPowerNumber(text))
        return 1;
    return qint64(std::clamp(std::trunc(QLocale::c().toDouble(text.trimmed())), -wholeLimit, wholeLimit));
}

// Builds one hosted_info entry. ordered_json keeps insertion order, so a new entry's members go
// out in the order written here, and replacing members of a stored copy keeps their places.
ordered_json hostedItem(const CustomerHostedRow &row)
{
    const std::optional<qint64> count = DialogPoolHelper::wholeCount(row.hosted_count);
    // A row that came from storage and whose model the list does not offer keeps its whole stored
    // JSON, with only hashrate and hosted_count replaced.
    if (row.stored && !row.model) {
        // Back as it came, but in the kinds the back end takes: whole numbers, however it stored them.
        ordered_json item = *row.stored;
        item["hashrate"] = wholeOrOne(row.hashrate);
        item["hosted_count"] = wholeOrOne(row.hosted_count);
        return item;
    }
    // A row with a model is built from its fields; the count falls back to 0 if it is not a whole
    // number, though confirmCustomer sends only after rowComplete accepted it.
    ordered_json item = ordered_json::object();
    item["miner_type"] = row.miner_type.toStdString();
    item["hashrate"] = numberValue(row.hashrate);
    item["rate_unit"] = row.rate_unit.toStdString();
    item["currency"] = row.currency.toStdString();
    item["hosted_count"] = count.value_or(0);
    return item;
}

// A row the body leaves out: no model, nothing kept.
bool isBlankRow(const CustomerHostedRow &row)
{
    // Such a row has no model name and no stored JSON, like the empty row reset or the add button
    // creates; customerBody skips it.
    return row.miner_type.isEmpty() && !row.stored;
}

bool rowComplete(const CustomerHostedRow &row)
{
    if (row.stored && !row.model)
        return true; // sent back as it came
    // Example: a row with a model, hashrate "141" and count "3" is complete; the same row with an
    // empty count is not.
    const bool counted = DialogPoolHelper::wholeCount(row.hosted_count).has_value();
    if (isBlankRow(row))
        return !counted; // a count typed on a row without a model would be lost unseen
    return counted && DialogHelper::isPowerNumber(row.hashrate);
}

// Turns one stored hosted entry into a row, reading each member as text.
CustomerHostedRow takeOver(const ordered_json &stored, const QList<MinerModerEntity> &models)
{
    CustomerHostedRow row;
    row.miner_type = storedText(stored, "miner_type");
    row.hashrate = storedText(stored, "hashrate");
    row.rate_unit = storedText(stored, "rate_unit");
    row.currency = storedText(stored, "currency");
    row.hosted_count = storedText(stored, "hosted_count");
    for (const MinerModerEntity &model : models) {
        // Matching is by the model name; a match takes the model and its hashrate list but keeps
        // the stored currency and unit texts, and leaves stored unset, so the row is rebuilt from
        // its fields when sent.
        if (model.model == row.miner_type) {
            row.model = model;
            row.hashrate_list = model.hashrate;
            return row;
        }
    }
    // An unmatched row with a name keeps the entry so hostedItem can send it back; one without a
    // name stays blank and is left out of the body.
    if (!row.miner_type.isEmpty() && stored.is_object())
        row.stored = stored;
    return row;
}

// The widgets of the open dialog. They live as long as the dialog; a redraw only brings them in
// line with the static fields. The sixteen text fields are filled when the dialog opens and after
// a delete, never by a redraw, so a refused text stays where it was typed.
struct CustomerView
{
    // Becomes null once the dialog is deleted, so handlers can tell whether an error can still be
    // shown on it.
    QPointer<DialogFrame> dialog;
    // The models in the order their names fill every model combo, so an activated index indexes
    // this list.
    QList<MinerModerEntity> models;
    DialogPoolHelper::CustomerResultCallback callback;

    // The frames whose heights sync sets from the number of lines shown.
    QFrame *contactTable = nullptr;
    QFrame *hostedTable = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *price = nullptr;
    QComboBox *unit = nullptr;
    // One slot per possible line; every slot is built up front and sync hides those past the
    // list's size.
    std::array<QWidget *, DialogPoolHelper::maxContacts> contactLines{};
    std::array<QWidget *, DialogPoolHelper::maxContacts> contactIconCells{};
    std::array<QLineEdit *, DialogPoolHelper::maxContacts> contactNames{};
    std::array<QLineEdit *, DialogPoolHelper::maxContacts> contactEmails{};
    std::array<QToolButton *, DialogPoolHelper::maxContacts> contactDeletes{};
    std::array<QToolButton *, DialogPoolHelper::maxContacts> contactAdds{};
    QLabel *sum = nullptr;
    std::array<QWidget *, DialogPoolHelper::shownHostedRows> hostedLines{};
    std::array<QWidget *, DialogPoolHelper::shownHostedRows> hostedIconCells{};
    std::array<QComboBox *, DialogPoolHelper::shownHostedRows> modelCombos{};
    std::array<QLabel *, DialogPoolHelper::shownHostedRows> currencies{};
    std::array<UnitComboBox *, DialogPoolHelper::shownHostedRows> hashrates{};
    std::array<QLineEdit *, DialogPoolHelper::shownHostedRows> counts{};
    std::array<QToolButton *, DialogPoolHelper::shownHostedRows> hostedDeletes{};
    std::array<QToolButton *, DialogPoolHelper::shownHostedRows> hostedAdds{};

    // Copies the static contact list into the text fields, clearing slots past its end. After a
    // delete this moves the texts up: removing contact 1 of 3 puts contacts 2 and 3 into the first
    // two fields.
    void fillContactFields() const
    {
        const auto &list = DialogPoolHelper::listContactPerson;
        for (int i = 0; i < DialogPoolHelper::maxContacts; ++i) {
            contactNames[size_t(i)]->setText(i < list.size() ? list.at(i).name : QString());
            contactEmails[size_t(i)]->setText(i < list.size() ? list.at(i).email : QString());
        }
    }

    // Only the count fields are refilled here; model and hashrate are combos, which sync brings in
    // line on each rebuild.
    void fillCountFields() const
    {
        const auto &rows = DialogPoolHelper::listHostedInfo;
        for (int i = 0; i < DialogPoolHelper::shownHostedRows; ++i)
            counts[size_t(i)]->setText(i < rows.size() ? rows.at(i).hosted_count : QString());
    }

    void sync() const;
};

using CustomerViewPtr = std::shared_ptr<CustomerView>;

// The table frame and the box that holds it beside its icon column take the height of the lines shown.
void setTableHeight(QFrame *table, int height)
{
    // The frame's parent is the box built by tableParts, which also holds the icon column.
    table->setFixedHeight(height);
    table->parentWidget()->setFixedHeight(height);
}

void CustomerView::sync() const
{
    // The price unit shows the matching listUnit item, or the stored currency as its own text when
    // listUnit does not offer it.
    showComboValue(unit, int(DialogPoolHelper::listUnit.indexOf(DialogPoolHelper::customerCurrency)),
                   DialogPoolHelper::customerCurrency);

    const auto &contacts = DialogPoolHelper::listContactPerson;
    const int shownContacts = int(std::min<qsizetype>(contacts.size(), DialogPoolHelper::maxContacts));
    // Example: with 2 contacts the frame is 41 + 2 + 40 * 2 = 123 px high.
    setTableHeight(contactTable, contactHeaderHeight + 2 + contactLineHeight * shownContacts);
    for (int i = 0; i < DialogPoolHelper::maxContacts; ++i) {
        const bool shown = i < contacts.size();
        contactLines[size_t(i)]->setVisible(shown);
        contactIconCells[size_t(i)]->setVisible(shown);
        // With a single contact no delete icon shows, so the list never becomes empty through the
        // buttons.
        contactDeletes[size_t(i)]->setVisible(contacts.size() > 1);
        // Only the last shown line carries the add icon; at maxContacts it still shows, but its
        // handler ignores the click.
        contactAdds[size_t(i)]->setVisible(i == contacts.size() - 1);
    }

    const QString &total = DialogPoolHelper::hostedCountSum;
    // Shown as "(12)" beside the heading; after reset the sum is empty, and in Add mode it stays
    // hidden until a count is accepted or a row deleted.
    setTextIfChanged(sum, total.isEmpty() ? QString() : QStringLiteral("(") + total + QStringLiteral(")"));
    sum->setVisible(!total.isEmpty());

    const auto &rows = DialogPoolHelper::listHostedInfo;
    // Rows past shownHostedRows stay in the list and count toward the sum, but have no line of
    // their own.
    const int shownRows = int(std::min<qsizetype>(rows.size(), DialogPoolHelper::shownHostedRows));
    setTableHeight(hostedTable, hostedHeaderHeight + 2 + hostedLineHeight * shownRows);
    for (int i = 0; i < DialogPoolHelper::shownHostedRows; ++i) {
        const size_t k = size_t(i);
        const bool shown = i < rows.size();
        hostedLines[k]->setVisible(shown);
        hostedIconCells[k]->setVisible(shown);
        hostedDeletes[k]->setVisible(rows.size() > 1);
        hostedAdds[k]->setVisible(i == rows.size() - 1);
        if (!shown)
            continue;
        const CustomerHostedRow &row = rows.at(i);
        // A row taken from storage without a matching model shows its stored model name as text.
        showComboValue(modelCombos[k], row.model ? int(models.indexOf(*row.model)) : -1, row.miner_type);
        setTextIfChanged(currencies[k], row.currency);
        QStringList items;
        // Example: hashrate_list {"141", "150"} with rate_unit "TH/s" gives the items "141 TH/s"
        // and "150 TH/s"; with no unit the items are the bare values.
        for (const QString &rate : row.hashrate_list)
            items << (row.rate_unit.isEmpty() ? rate : rate + QLatin1Char(' ') + row.rate_unit);
        // Set before the items so the combo and its delegate split the new texts with the new
        // unit.
        hashrates[k]->setUnit(row.rate_unit);
        setItems(hashrates[k], items);
        const QString shownRate = row.hashrate.isEmpty() || row.rate_unit.isEmpty()
                                      ? row.hashrate
                                      : row.hashrate + QLatin1Char(' ') + row.rate_unit;
        // A hashrate the list does not offer, such as one kept from an earlier model, is shown as
        // its own text with the unit.
        showComboValue(hashrates[k], int(row.hashrate_list.indexOf(row.hashrate)), shownRate);
        // The hashrate box stays hidden until the row has a model name; it keeps its room, so the
        // count field does not move.
        hashrates[k]->setVisible(!row.miner_type.isEmpty());
    }
}

QWidget *headerLine(const QStringList &texts, int height, QWidget *parent)
{
    // One centred grey label per column title, each with an equal stretch.
    auto *line = new QWidget(parent);
    line->setFixedHeight(height);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    for (const QString &text : texts) {
        QLabel *label = DialogKit::textLabel(text, line, 12, hintColor);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 1);
    }
    return line;
}

// A table: a bordered frame of lines, and beside it the column of icon cells, one per line.
struct TableParts
{
    QWidget *box = nullptr;
    QFrame *frame = nullptr;
    QVBoxLayout *lines = nullptr;
    QVBoxLayout *icons = nullptr;
};

// The frame's lines and the icon column are separate layouts; each icon cell has the height of its
// line so the two stay level.
TableParts tableParts(const QString &name, QWidget *header, int headerHeight, QWidget *parent)
{
    TableParts parts;
    parts.box = new QWidget(parent);
    auto *row = new QHBoxLayout(parts.box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    parts.frame = new QFrame(parts.box);
    parts.frame->setObjectName(name);
    parts.frame->setFixedWidth(tableWidth);
    parts.frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 4px; background: white; }")
            .arg(name, rgb(dividerColor)));
    parts.lines = new QVBoxLayout(parts.frame);
    // The style sheet's border already keeps the lines 1 px inside.
    parts.lines->setContentsMargins(0, 0, 0, 0);
    parts.lines->setSpacing(0);
    // The header is reparented into the frame so it sits inside the border, above the lines.
    header->setParent(parts.frame);
    parts.lines->addWidget(header);
    row->addWidget(parts.frame, 0, Qt::AlignTop);
    auto *iconColumn = new QWidget(parts.box);
    iconColumn->setFixedWidth(iconColumnWidth);
    parts.icons = new QVBoxLayout(iconColumn);
    // Example: the contact table's icons start 1 + 41 = 42 px down, level with the first line
    // below the border and header.
    parts.icons->setContentsMargins(0, 1 + headerHeight, 0, 0);
    parts.icons->setSpacing(0);
    // Callers insert cells before this stretch, so the cells stay at the top of the column.
    parts.icons->addStretch(1);
    row->addWidget(iconColumn, 0, Qt::AlignTop);
    // Keeps the table and its icon column at the left of the form.
    row->addStretch(1);
    return parts;
}

// Holds a line's delete and add buttons side by side, reparented into the cell.
QWidget *iconCell(int height, QToolButton *remove, QToolButton *add, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    cell->setFixedHeight(height);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(8);
    remove->setParent(cell);
    add->setParent(cell);
    layout->addWidget(remove);
    layout->addWidget(add);
    layout->addStretch(1);
    return cell;
}

QFrame *separatedLine(const QString &name, int height, QWidget *parent)
{
    // The top border divides each line from the header or the line above it.
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("QFrame#%1 { border: none; border-top: 1px solid %2; background: white; }")
                            .arg(name, rgb(dividerColor)));
    return line;
}

// Sets up the given combo, such as a UnitComboBox, with the kit's look, or has the kit create one.
QComboBox *rowCombo(const QString &name, QWidget *parent, QComboBox *made = nullptr)
{
    QComboBox *combo = made;
    if (combo)
        DialogKit::setUpDialogCombo(combo, {}, comboWidth);
    else
        combo = DialogKit::dialogCombo({}, comboWidth, parent);
    combo->setObjectName(name);
    combo->setFixedHeight(28);
    combo->setFont(pixelFont(12));
    // Narrower padding and arrow, so "Please select" fits in English.
    combo->setStyleSheet(combo->styleSheet()
                             .replace(QStringLiteral("padding: 0 8px;"), QStringLiteral("padding: 0 4px;"))
                             .replace(QStringLiteral("width: 24px;"), QStringLiteral("width: 18px;")));
    // Keeps the room of a hidden combo, as sync hides the hashrate box on rows without a model.
    QSizePolicy policy = combo->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    combo->setSizePolicy(policy);
    return combo;
}

QWidget *heading(const QString &text, QWidget *parent, QLabel **extra = nullptr)
{
    // With extra, a grey label named hostedCountSum is inserted just before the last item of the
    // heading row.
    QWidget *row = DialogHelper::requiredHeading(text, false, parent);
    if (extra) {
        auto *layout = static_cast<QHBoxLayout *>(row->layout());
        *extra = DialogKit::textLabel(QString(), row, 14, hintColor);
        (*extra)->setObjectName(QStringLiteral("hostedCountSum"));
        layout->insertWidget(layout->count() - 1, *extra);
    }
    return row;
}

// The one customer dialog currently recorded; the QPointer becomes null when that dialog is
// deleted.
QPointer<DialogFrame> &openCustomer()
{
    static QPointer<DialogFrame> dialog;
    return dialog;
}

// Clears the shared state and then finishes the dialog: on OK after the callback, on leaving
// without it.
void closeCustomerDialog(DialogFrame *dialog, bool confirmed)
{
    DialogPoolHelper::reset();
    dialog->finish(confirmed);
}

// Builds every contact line up front; handlers keep the slot index i, so each one checks that the
// list still has that entry.
void buildContacts(const CustomerViewPtr &view, QWidget *parent, QVBoxLayout *form)
{
    form->addWidget(heading(lz(QStringLiteral("Contact_Person")), parent));
    TableParts parts =
        tableParts(QStringLiteral("contactTable"),
                   headerLine({lz(QStringLiteral("Contact_Person")), lz(QStringLiteral("Contact_Email"))},
                              contactHeaderHeight, parent),
                   contactHeaderHeight, parent);
    view->contactTable = parts.frame;
    for (int i = 0; i < DialogPoolHelper::maxContacts; ++i) {
        const size_t k = size_t(i);
        QFrame *line = separatedLine(QStringLiteral("contactLine%1").arg(i + 1), contactLineHeight, parts.frame);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(16);
        // Read by the column's title and the line's number.
        const QString person = lz(QStringLiteral("Contact_Person"));
        const QString n = QString::number(i + 1);
        view->contactNames[k] = formField(QStringLiteral("contactName") + n, DialogKit::rowFieldName(person, i + 1),
                                          person, QSize(170, 28), line);
        const QString email = lz(QStringLiteral("Contact_Email"));
        view->contactEmails[k] = formField(QStringLiteral("contactEmail") + n, DialogKit::rowFieldName(email, i + 1),
                                           email, QSize(190, 28), line);
        layout->addWidget(view->contactNames[k]);
        layout->addWidget(view->contactEmails[k]);
        layout->addStretch(1);
        parts.lines->addWidget(line);
        view->contactLines[k] = line;

        view->contactDeletes[k] = steadyIconButton(
            QStringLiteral("images/icon_pool_delete_red.png"), QStringLiteral("contactDelete") + n,
            lz(QStringLiteral("Delete")) + QLatin1Char(' ') + person + QLatin1Char(' ') + n, parts.box);
        view->contactAdds[k] =
            steadyIconButton(QStringLiteral("images/icon_pool_dialog_add.png"), QStringLiteral("contactAdd") + n,
                             lz(QStringLiteral("Add")) + QLatin1Char(' ') + person, parts.box);
        view->contactIconCells[k] =
            iconCell(contactLineHeight, view->contactDeletes[k], view->contactAdds[k], parts.box);
        parts.icons->insertWidget(i, view->contactIconCells[k]);

        // Edits of a slot write into the matching entry; the line as context ends the connection
        // when the line is destroyed.
        QObject::connect(view->contactNames[k], &QLineEdit::textEdited, line, [i](const QString &text) {
            DialogPoolHelper::setCustomerState([i, text] {
                if (i < DialogPoolHelper::listContactPerson.size())
                    DialogPoolHelper::listContactPerson[i].name = text;
            });
        });
        QObject::connect(view->contactEmails[k], &QLineEdit::textEdited, line, [i](const QString &text) {
            DialogPoolHelper::setCustomerState([i, text] {
                if (i < DialogPoolHelper::listContactPerson.size())
                    DialogPoolHelper::listContactPerson[i].email = text;
            });
        });
        const std::weak_ptr<CustomerView> weak = view;
        // The weak pointer makes a click after the view is gone do nothing; the list is removed
        // from inside setCustomerState so the dialog rebuilds afterwards.
        QObject::connect(view->contactDeletes[k], &QToolButton::clicked, line, [i, weak] {
            const CustomerViewPtr v = weak.lock();
            if (!v || i >= DialogPoolHelper::listContactPerson.size())
                return;
            DialogPoolHelper::setCustomerState([i, v] {
                DialogPoolHelper::listContactPerson.removeAt(i);
                // The fields are refilled here because sync never writes text fields.
                v->fillContactFields();
            });
        });
        QObject::connect(view->contactAdds[k], &QToolButton::clicked, line, [weak] {
            const CustomerViewPtr v = weak.lock();
            // The size check before the change guarantees the new last index has a slot in the
            // arrays.
            if (!v || DialogPoolHelper::listContactPerson.size() >= DialogPoolHelper::maxContacts)
                return;
            DialogPoolHelper::setCustomerState([v] {
                DialogPoolHelper::listContactPerson.append(CustomerContactEntry{});
                const qsizetype last = DialogPoolHelper::listContactPerson.size() - 1;
                // The new line's fields are cleared so it starts empty whatever they held before.
                v->contactNames[size_t(last)]->clear();
                v->contactEmails[size_t(last)]->clear();
            });
        });
    }
    form->addWidget(parts.box);
}

// A hosted row's model, hashrate and count change its entry of listHostedInfo; a count that is not
// a whole number is refused with a word.
void connectHostedRow(const CustomerViewPtr &view, int index, QComboBox *modelCombo, QComboBox *hashrate,
                      QLineEdit *count)
{
    // The handlers hold the view weakly; the row index is checked against the list inside each
    // change, since a row may have been deleted.
    const std::weak_ptr<CustomerView> weak = view;
    QObject::connect(modelCombo, &QComboBox::activated, modelCombo, [index, weak](int picked) {
        const CustomerViewPtr v = weak.lock();
        if (!v || picked < 0 || picked >= v->models.size())
            return;
        // picked indexes models because tuoGuan fills the combo with the model names in that
        // order.
        const MinerModerEntity model = v->models.at(picked);
        DialogPoolHelper::setCustomerState([index, model] {
            if (index >= DialogPoolHelper::listHostedInfo.size())
                return;
            CustomerHostedRow &row = DialogPoolHelper::listHostedInfo[index];
            // Taking a model drops any stored JSON and copies its name, unit, hashrates and
            // currency; the hashrate text is left as it was.
            row.model = model;
            row.stored.reset();
            row.miner_type = model.model;
            row.rate_unit = model.units;
            row.hashrate_list = model.hashrate;
            row.currency = model.currency;
        });
    });
    QObject::connect(hashrate, &QComboBox::activated, hashrate, [index](int picked) {
        DialogPoolHelper::setCustomerState([index, picked] {
            if (index >= DialogPoolHelper::listHostedInfo.size())
                return;
            CustomerHostedRow &row = DialogPoolHelper::listHostedInfo[index];
            // picked indexes hashrate_list because sync builds the items from it in order.
            if (picked >= 0 && picked < row.hashrate_list.size())
                row.hashrate = row.hashrate_list.at(picked);
        });
    });
    QObject::connect(count, &QLineEdit::textEdited, count, [index, weak](const QString &text) {
        const CustomerViewPtr v = weak.lock();
        // A refused count leaves the typed text in the field and the last accepted count in the
        // state; an accepted one is stored in the form QString::number gives it, and the sum is
        // recomputed.
        const std::optional<qint64> accepted = DialogPoolHelper::wholeCount(text);
        if (!accepted) {
            // The error shows only while the dialog still exists.
            if (v && v->dialog)
                App::showError(v->dialog, notNumberText);
            return;
        }
        DialogPoolHelper::setCustomerState([index, value = *accepted] {
            if (index >= DialogPoolHelper::listHostedInfo.size())
                return;
            DialogPoolHelper::listHostedInfo[index].hosted_count = QString::number(value);
            DialogPoolHelper::hostedCountSum = DialogPoolHelper::countSum(DialogPoolHelper::listHostedInfo);
        });
    });
}

// tuoGuan: the view of hosted row `index`, with the count field lent to it.
QWidget *tuoGuan(const CustomerViewPtr &view, int index, QWidget *parent)
{
    const size_t k = size_t(index);
    const QString n = QString::number(index + 1);
    // Builds the row's model combo, currency label, hashrate combo and count field and records
    // them in the view's slot index.
    QFrame *line = separatedLine(QStringLiteral("hostedRow") + n, hostedLineHeight, parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);

    QStringList names;
    for (const MinerModerEntity &model : view->models)
        names << model.model;
    // Read by the column's title and the row's number.
    QComboBox *modelCombo = rowCombo(QStringLiteral("hostedModel") + n, line);
    modelCombo->setAccessibleName(DialogKit::rowFieldName(lz(QStringLiteral("Model")), index + 1));
    setItems(modelCombo, names);
    QLabel *currency = DialogKit::textLabel(QString(), line, 12, textColor);
    currency->setObjectName(QStringLiteral("hostedCurrency") + n);
    currency->setFixedWidth(44);
    currency->setAlignment(Qt::AlignCenter);
    // The delegate draws the pop-up list with the unit in grey; view->hashrates keeps the
    // UnitComboBox type so sync can set its unit.
    auto *unitCombo = new UnitComboBox(line);
    unitCombo->setItemDelegate(new UnitItemDelegate(unitCombo));
    QComboBox *hashrate = rowCombo(QStringLiteral("hostedHashrate") + n, line, unitCombo);
    hashrate->setAccessibleName(DialogKit::rowFieldName(lz(QStringLiteral("Hashrate")), index + 1));
    const QString units = lz(QStringLiteral("Units"));
    QLineEdit *count = formField(QStringLiteral("hostedCount") + n, DialogKit::rowFieldName(units, index + 1), units,
                                 QSize(50, 28), line);
    layout->addWidget(modelCombo);
    layout->addWidget(currency);
    layout->addWidget(hashrate);
    layout->addWidget(count);
    layout->addStretch(1);
    view->modelCombos[k] = modelCombo;
    view->currencies[k] = currency;
    view->hashrates[k] = unitCombo;
    view->counts[k] = count;
    view->hostedLines[k] = line;

    connectHostedRow(view, index, modelCombo, hashrate, count);
    return line;
}

// tuoGuanRight: the delete and add icons beside hosted row `index`.
QWidget *tuoGuanRight(const CustomerViewPtr &view, int index, QWidget *parent)
{
    const size_t k = size_t(index);
    const QString n = QString::number(index + 1);
    const QString model = lz(QStringLiteral("Model"));
    view->hostedDeletes[k] =
        steadyIconButton(QStringLiteral("images/icon_pool_delete_red.png"), QStringLiteral("hostedDelete") + n,
                         lz(QStringLiteral("Delete")) + QLatin1Char(' ') + model + QLatin1Char(' ') + n, parent);
    view->hostedAdds[k] =
        steadyIconButton(QStringLiteral("images/icon_pool_dialog_add.png"), QStringLiteral("hostedAdd") + n,
                         lz(QStringLiteral("Add")) + QLatin1Char(' ') + model, parent);
    QWidget *cell = iconCell(hostedLineHeight, view->hostedDeletes[k], view->hostedAdds[k], parent);
    view->hostedIconCells[k] = cell;

    const std::weak_ptr<CustomerView> weak = view;
    QObject::connect(view->hostedDeletes[k], &QToolButton::clicked, cell, [index, weak] {
        const CustomerViewPtr v = weak.lock();
        if (!v || index >= DialogPoolHelper::listHostedInfo.size())
            return;
        DialogPoolHelper::setCustomerState([index, v] {
            DialogPoolHelper::listHostedInfo.removeAt(index);
            v->fillCountFields();
            DialogPoolHelper::hostedCountSum = DialogPoolHelper::countSum(DialogPoolHelper::listHostedInfo);
        });
    });
    QObject::connect(view->hostedAdds[k], &QToolButton::clicked, cell, [weak] {
        const CustomerViewPtr v = weak.lock();
        if (!v || DialogPoolHelper::listHostedInfo.size() >= DialogPoolHelper::maxAddedHostedRows)
            return;
        DialogPoolHelper::setCustomerState([v] {
            DialogPoolHelper::listHostedInfo.append(CustomerHostedRow{});
            const qsizetype last = DialogPoolHelper::listHostedInfo.size() - 1;
            // A row past the shown slots has no count field to clear.
            if (last < DialogPoolHelper::shownHostedRows)
                v->counts[size_t(last)]->clear();
        });
    });
    return cell;
}

// The heading carries the sum label, which is stored in view->sum for sync.
void buildHosted(const CustomerViewPtr &view, QWidget *parent, QVBoxLayout *form)
{
    form->addWidget(heading(lz(QStringLiteral("Number_of_Hosted_Units")), parent, &view->sum));
    TableParts parts = tableParts(QStringLiteral("hostedTable"),
                                  headerLine({lz(QStringLiteral("Model")), lz(QStringLiteral("Currency")),
                                              lz(QStringLiteral("Hashrate")), lz(QStringLiteral("Units"))},
                                             hostedHeaderHeight, parent),
                                  hostedHeaderHeight, parent);
    view->hostedTable = parts.frame;
    for (int i = 0; i < DialogPoolHelper::shownHostedRows; ++i) {
        parts.lines->addWidget(tuoGuan(view, i, parts.frame));
        parts.icons->insertWidget(i, tuoGuanRight(view, i, parts.box));
    }
    form->addWidget(parts.box);
}

// Fills the static fields for the mode; the text fields follow once the view exists.
void openState(DialogPoolHelper::CustomerMode mode, const QList<MPoolContactPerson> &contacts,
               const QList<MinerModerEntity> &models, const ordered_json &hostedRows, const QString &name,
               const QString &elecPrice, const QString &currency)
{
    DialogPoolHelper::reset();
    if (mode == DialogPoolHelper::CustomerMode::Add)
        return;
    DialogPoolHelper::customerName = name;
    DialogPoolHelper::customerElecPrice = elecPrice;
    DialogPoolHelper::customerCurrency = currency;
    // The given contacts and rows replace the defaults only when there are some, so an empty list
    // still leaves one line to fill.
    if (!contacts.isEmpty()) {
        DialogPoolHelper::listContactPerson.clear();
        for (const MPoolContactPerson &person : contacts)
            DialogPoolHelper::listContactPerson.append({person.name, person.email});
    }
    if (hostedRows.is_array() && !hostedRows.empty()) {
        DialogPoolHelper::listHostedInfo.clear();
        for (const ordered_json &stored : hostedRows)
            DialogPoolHelper::listHostedInfo.append(takeOver(stored, models));
    }
    // Example: stored counts 2 and 3 give the sum "5".
    DialogPoolHelper::hostedCountSum = DialogPoolHelper::countSum(DialogPoolHelper::listHostedInfo);
}

} // namespace

ordered_json CustomerDialogResult::toMap() const
{
    // The body is wrapped under the single key "json"; fromMap reads it back and gives null when
    // the key is missing.
    return ordered_json{{"json", json}};
}

CustomerDialogResult CustomerDialogResult::fromMap(const ordered_json &map)
{
    const auto it = map.find("json");
    return {it != map.end() ? *it : ordered_json()};
}

void DialogPoolHelper::reset()
{
    // Each table starts with one empty line, so a table is never empty.
    listContactPerson = {CustomerContactEntry{}};
    listHostedInfo = {CustomerHostedRow{}};
    customerName.clear();
    customerElecPrice.clear();
    customerCurrency.clear();
    hostedCountSum.clear();
}

DialogFrame *DialogPoolHelper::openCustomerDialog()
{
    DialogFrame *dialog = openCustomer().data();
    // Gives the recorded dialog only while it exists and is not finished; otherwise null.
    return dialog && !dialog->isFinished() ? dialog : nullptr;
}

void DialogPoolHelper::setCustomerState(const std::function<void()> &change)
{
    // Once the rebuild step has installed the hook, the change runs through it and the dialog
    // rebuilds; without a hook the change runs alone, and an empty change does nothing.
    if (customerSetState)
        customerSetState(change);
    else if (change)
        change();
}

std::optional<qint64> DialogPoolHelper::wholeCount(const QString &text)
{
    if (!DialogHelper::isPowerNumber(text))
        return std::nullopt;
    // Example: "7" gives 7, while "2.5" and "-1" are refused.
    const double value = QLocale::c().toDouble(text.trimmed());
    // A count of units is a whole number, never below zero.
    if (std::trunc(value) != value || value < 0 || value > wholeLimit)
        return std::nullopt;
    return qint64(value);
}

QString DialogPoolHelper::countSum(const QList<CustomerHostedRow> &rows)
{
    // Counts that are not whole numbers add 0: counts "2", "" and "3" give "5".
    qint64 total = 0;
    for (const CustomerHostedRow &row : rows)
        total += wholeCount(row.hosted_count).value_or(0);
    return QString::number(total);
}

bool DialogPoolHelper::customerComplete()
{
    // Needs a name, a chosen currency and a price that reads as a number; the contacts are not
    // checked.
    if (customerName.isEmpty() || customerCurrency.isEmpty() || !DialogHelper::isPowerNumber(customerElecPrice))
        return false;
    for (const CustomerHostedRow &row : std::as_const(listHostedInfo)) {
        if (!rowComplete(row))
            return false;
    }
    return true;
}

ordered_json DialogPoolHelper::customerBody()
{
    ordered_json body = ordered_json::object();
    body["name"] = customerName.toStdString();
    // The price is sent as a real, parsed in the C locale.
    body["elec_price"] = QLocale::c().toDouble(customerElecPrice.trimmed());
    body["currency"] = customerCurrency.toStdString();
    ordered_json contacts = ordered_json::array();
    // Every contact is sent, including empty ones.
    for (const CustomerContactEntry &entry : std::as_const(listContactPerson))
        contacts.push_back(ordered_json{{"name", entry.name.toStdString()}, {"email", entry.email.toStdString()}});
    body["contact_person"] = std::move(contacts);
    ordered_json hosted = ordered_json::array();
    for (const CustomerHostedRow &row : std::as_const(listHostedInfo)) {
        if (!isBlankRow(row))
            hosted.push_back(hostedItem(row));
    }
    body["hosted_info"] = std::move(hosted);
    return body;
}

namespace {

// The scrolling form of the dialog; returns its column.
QVBoxLayout *addCustomerForm(DialogFrame *dialog, QWidget **content)
{
    // Puts the form in a scroll area whose content follows the area's width, so only vertical
    // scrolling occurs.
    dialog->bodyLayout()->setContentsMargins(24, 6, 6, 0);
    auto *scroll = new QScrollArea(dialog->body());
    scroll->setObjectName(QStringLiteral("customerForm"));
    scroll->setFixedHeight(scrollHeight);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    *content = new QWidget(scroll);
    (*content)->setObjectName(QStringLiteral("customerFormContent"));
    (*content)->setStyleSheet(QStringLiteral("#customerFormContent { background: white; }"));
    auto *form = new QVBoxLayout(*content);
    form->setContentsMargins(0, 4, 0, 8);
    form->setSpacing(8);
    scroll->setWidget(*content);
    dialog->bodyLayout()->addWidget(scroll);
    return form;
}

// The name, and the price with its unit beside it.
void buildNameAndPrice(const CustomerViewPtr &view, QWidget *content, QVBoxLayout *form)
{
    form->addWidget(heading(lz(QStringLiteral("Customer_Name")), content));
    const QString hint = lz(QStringLiteral("Please_enter_the_content"));
    view->name = formField(QStringLiteral("customerNameField"), lz(QStringLiteral("Customer_Name")), hint,
                           QSize(190, 28), content);
    // The name and price fields are filled once here from the state openState set.
    view->name->setText(DialogPoolHelper::customerName);
    form->addWidget(view->name);

    const QString price = lz(QStringLiteral("Hosted_Electricity_Price"));
    form->addWidget(heading(price, content));
    auto *priceLine = new QHBoxLayout;
    priceLine->setContentsMargins(0, 0, 0, 0);
    priceLine->setSpacing(12);
    view->price = formField(QStringLiteral("customerPriceField"), price, hint, QSize(190, 28), content);
    view->price->setText(DialogPoolHelper::customerElecPrice);
    // The unit's items are listUnit in order, which the activated handler relies on.
    view->unit = DialogKit::dialogCombo(DialogPoolHelper::listUnit, 150, content);
    view->unit->setObjectName(QStringLiteral("customerUnitCombo"));
    view->unit->setAccessibleName(DialogKit::rowFieldName(price, 0, lz(QStringLiteral("Price_Unit"))));
    view->unit->setFixedHeight(28);
    priceLine->addWidget(view->price);
    priceLine->addWidget(view->unit);
    priceLine->addStretch(1);
    form->addLayout(priceLine);
}

// A price that does not read as a number is refused with a word and the last one kept.
void connectNameAndPrice(DialogFrame *dialog, const CustomerView &view)
{
    // Edits only change the state; the fields are never rewritten by sync.
    QObject::connect(view.name, &QLineEdit::textEdited, dialog, [](const QString &text) {
        DialogPoolHelper::setCustomerState([text] { DialogPoolHelper::customerName = text; });
    });
    QObject::connect(view.price, &QLineEdit::textEdited, dialog, [dialog](const QString &text) {
        if (!DialogHelper::isPowerNumber(text)) {
            App::showError(dialog, notNumberText);
            return;
        }
        DialogPoolHelper::setCustomerState([text] { DialogPoolHelper::customerElecPrice = text; });
    });
    // index is checked before indexing listUnit.
    QObject::connect(view.unit, &QComboBox::activated, dialog, [](int index) {
        if (index >= 0 && index < DialogPoolHelper::listUnit.size())
            DialogPoolHelper::setCustomerState(
                [index] { DialogPoolHelper::customerCurrency = DialogPoolHelper::listUnit.at(index); });
    });
}

void confirmCustomer(DialogFrame *dialog, const CustomerView &view)
{
    // An incomplete form shows an error and the dialog stays open.
    if (!DialogPoolHelper::customerComplete()) {
        App::showError(dialog, lz(QStringLiteral("Not_selected")));
        return;
    }
    if (view.callback)
        view.callback(CustomerDialogResult{DialogPoolHelper::customerBody()}.toMap());
    closeCustomerDialog(dialog, true);
}

} // namespace

// The state is set first because the name and price fields read it while being built; the text
// fields are then filled once, and later only sync runs on rebuilds.
DialogFrame *DialogPoolHelper::showPoolCustomerEditDialog(const QList<MPoolContactPerson> &contacts, QWidget *context,
                                                          const QList<MinerModerEntity> &models,
                                                          const ordered_json &hostedRows,
                                                          CustomerResultCallback callback, CustomerMode mode,
                                                          const QString &name, const QString &elecPrice,
                                                          const QString &currency, DialogHelper::Completion done)
{
    openState(mode, contacts, models, hostedRows, name, elecPrice, currency);

    DialogFrame *dialog =
        DialogKit::openFrame(context, lz(QStringLiteral("Edit_Customer")), dialogSize, true, std::move(done));
    dialog->setObjectName(QStringLiteral("poolCustomerDialog"));
    // Recorded so openCustomerDialog can find it while it stays open.
    openCustomer() = dialog;
    // Shared so the rebuild step and OK handler keep it alive; the widget connections hold it
    // weakly.
    auto view = std::make_shared<CustomerView>();
    view->dialog = dialog;
    view->models = models;
    view->callback = std::move(callback);

    QWidget *content = nullptr;
    QVBoxLayout *form = addCustomerForm(dialog, &content);
    buildNameAndPrice(view, content, form);
    buildContacts(view, content, form);
    buildHosted(view, content, form);
    form->addStretch(1);
    view->fillContactFields();
    view->fillCountFields();
    connectNameAndPrice(dialog, *view);

    dialog->addRebuildStep([view] {
        view->sync();
        QPointer<DialogFrame> self(view->dialog);
        // Installed on each rebuild, and holding the dialog weakly, so a change after the dialog
        // is gone or finished still runs but rebuilds nothing.
        customerSetState = [self](const std::function<void()> &change) {
            if (change)
                change();
            if (self && !self->isFinished())
                self->rebuild();
        };
    });
    dialog->onOk([dialog, view] { confirmCustomer(dialog, *view); });
    DialogKit::leaveWith(dialog, [dialog] { closeCustomerDialog(dialog, false); });
    dialog->showDialog();
    return dialog;
}
