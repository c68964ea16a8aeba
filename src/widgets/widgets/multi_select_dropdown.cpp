/*
 * A filter list of check boxes for one column: an "All" box with three states above one box per
 * option value. The chosen values live in a shared list, either the one the constructor is given
 * or a new empty one. Each click changes that list in place or replaces it, recomputes the Quan
 * summary from its size, re-ticks every box through rebuild and then hands the list to the
 * callback. valueText and labelFor turn each JSON option value into the words shown on its box,
 * chosen by column.
 */
#include "widgets/multi_select_dropdown.h"

#include "list_page/value_words.h"

#include "app/app_string.h"
#include "app/localization.h"

#include <QCheckBox>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Fixed height of every row, the All box and each value box alike.
constexpr int rowHeight = 44;

// Checked and partly checked indicators get the same highlight fill, so All in its Some state
// looks ticked too.
QString boxStyle()
{
    return QStringLiteral(
        "QCheckBox { color: black; font-family: \"微软雅黑\", \"Microsoft YaHei\", \"Noto Sans CJK SC\";"
        " font-size: 14px; spacing: 8px; }"
        "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid #C4C4C4;"
        " border-radius: 3px; background: white; }"
        "QCheckBox::indicator:checked { background: palette(highlight); border-color: palette(highlight); }"
        "QCheckBox::indicator:indeterminate { background: palette(highlight);"
        " border-color: palette(highlight); }");
}

} // namespace

// A null selectedValues becomes a fresh empty list. A given list is kept as the same shared
// object, so the caller sees the appends and removals that toggleValue makes to it.
MultiSelectDropdown::MultiSelectDropdown(
    const QString &columnKey, FilterValueList optionValues,
    std::function<void(const std::shared_ptr<FilterValueList> &)> onSelectionChanged,
    std::shared_ptr<FilterValueList> selectedValues, QWidget *parent)
    : QWidget(parent), m_columnKey(columnKey), m_optionValues(std::move(optionValues)),
      m_onSelectionChanged(std::move(onSelectionChanged)),
      m_chosenValues(selectedValues ? std::move(selectedValues) : std::make_shared<FilterValueList>())
{
    setObjectName(QStringLiteral("multiSelectDropdown"));
    m_isChinese = !Localization::instance().isEnglish();
    // Quan is worked out before any box exists; rebuild at the end of the constructor reads it to
    // set the All box.
    changeQuan();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(0);
    setStyleSheet(boxStyle());

    m_allBox = new QCheckBox(lz(QStringLiteral("All")), this);
    m_allBox->setObjectName(QStringLiteral("filterAll"));
    // Tristate lets rebuild show the Some state as partly checked. Whatever state a click cycles
    // the box to, clickAll then overwrites it through rebuild.
    m_allBox->setTristate(true);
    m_allBox->setFixedHeight(rowHeight);
    m_allBox->setCursor(Qt::PointingHandCursor);
    connect(m_allBox, &QCheckBox::clicked, this, &MultiSelectDropdown::clickAll);
    layout->addWidget(m_allBox);

    for (int i = 0; i < m_optionValues.size(); ++i) {
        auto *box = new QCheckBox(labelFor(m_columnKey, m_optionValues.at(i), m_isChinese), this);
        box->setObjectName(QStringLiteral("filterValue_%1").arg(i));
        box->setFixedHeight(rowHeight);
        box->setCursor(Qt::PointingHandCursor);
        // The lambda captures the index, and toggleValue looks the value up by it, so the option
        // order must stay as it was at construction.
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) { toggleValue(i, ticked); });
        m_valueBoxes << box;
        layout->addWidget(box);
    }
    // Ticks the boxes from the initial list and sets the All box from Quan.
    rebuild();
}

// Strings come out as they are and null as empty text. Floats take their shortest form: 2.50 gives
// "2.5". Anything else is dumped as JSON: 3 gives "3", true gives "true".
QString MultiSelectDropdown::valueText(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    if (value.is_number_float())
        return QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
    return QString::fromStdString(value.dump());
}

// Empty text becomes the empty word for every column. Otherwise the column key picks a
// translation, and an unknown column shows the raw text.
QString MultiSelectDropdown::labelFor(const QString &columnKey, const nlohmann::ordered_json &value, bool isChinese)
{
    const QString text = valueText(value);
    if (text.isEmpty())
        return ValueWords::emptyWord(isChinese);
    if (columnKey == QLatin1String("network"))
        return ValueWords::networkWord(text);
    if (columnKey == QLatin1String("fan_status"))
        return ValueWords::fanWord(text, isChinese);
    if (columnKey == QLatin1String("work_mode"))
        return ValueWords::workModeWord(text, isChinese);
    if (columnKey == QLatin1String("fault_type"))
        return AppString::exceptionCode(text);
    return text;
}

// Compares only the count with the number of options: 3 chosen of 3 is All, 1 of 3 is Some, 0 is
// None.
void MultiSelectDropdown::changeQuan()
{
    if (m_chosenValues->isEmpty())
        m_isQuan = Quan::None;
    else if (m_chosenValues->size() == m_optionValues.size())
        m_isQuan = Quan::All;
    else
        m_isQuan = Quan::Some;
}

// setCheckState and setChecked do not emit clicked, so re-ticking the boxes never loops back into
// toggleValue or clickAll.
void MultiSelectDropdown::rebuild()
{
    m_allBox->setCheckState(m_isQuan == Quan::All    ? Qt::Checked
                            : m_isQuan == Quan::None ? Qt::Unchecked
                                                     : Qt::PartiallyChecked);
    for (int i = 0; i < m_valueBoxes.size(); ++i)
        m_valueBoxes.at(i)->setChecked(m_chosenValues->contains(m_optionValues.at(i)));
}

// Edits the shared list in place. An untick removes only the first equal value.
void MultiSelectDropdown::toggleValue(int index, bool ticked)
{
    const nlohmann::ordered_json &value = m_optionValues.at(index);
    if (ticked)
        m_chosenValues->append(value);
    else
        m_chosenValues->removeOne(value);
    changeQuan();
    rebuild();
    // The callback receives the same shared pointer each time, not a copy of the list.
    if (m_onSelectionChanged)
        m_onSelectionChanged(m_chosenValues);
}

// Because a new list is made, a pointer handed out earlier keeps its old contents.
void MultiSelectDropdown::clickAll()
{
    // Nothing chosen: choose everything. Anything chosen: clear. Either way a new list.
    if (m_isQuan == Quan::None) {
        m_isQuan = Quan::All;
        // Copies every option value in option order.
        m_chosenValues = std::make_shared<FilterValueList>(m_optionValues);
    } else {
        m_isQuan = Quan::None;
        m_chosenValues = std::make_shared<FilterValueList>();
    }
    rebuild();
    if (m_onSelectionChanged)
        m_onSelectionChanged(m_chosenValues);
}
