/*
 * Shows a value filter's choices as hand-drawn check boxes: an "All" box with three states over
 * one box per option value. Ticking a value box edits the shared chosen list in place, while
 * clicking "All" replaces it with a new list. Either way the callback gets the current list at
 * once. After each change, changeQuan derives All, None or Some from the list's size, and rebuild
 * sets every box from the list and that state. So a box's own toggle is always overwritten by the
 * list.
 */
#include "list_page/multi_select_dropdown.h"

#include "list_page/value_words.h"
#include "shell/app_fonts.h"
#include "tv_items_view/utils/tv_cell_painter.h"

#include "app/app_color.h"
#include "app/app_string.h"
#include "app/localization.h"

#include <QCheckBox>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Every row is this high, and sizeHint reports the same height.
constexpr int rowHeight = 44;

// The box is drawn 16 px square with 8 px before the label; sizeHint and paintEvent both place the
// text by these.
constexpr int indicatorSide = 16;
constexpr int indicatorGap = 8;

// A check box of the list drawn by hand: the box in the current main colour, a check mark when
// ticked and a bar when mixed, and the label exactly as it stands ("&" is no mnemonic, tabs stay).
class FilterCheckBox : public QCheckBox
{
public:
    FilterCheckBox(const QString &label, QWidget *parent) : QCheckBox(parent), m_label(label)
    {
        // Doubling "&" keeps QCheckBox from reading it as a mnemonic; m_label keeps the unescaped
        // text for painting and the accessible name.
        QString escaped = label;
        escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
        setText(escaped);
        setAccessibleName(label);
        QFont f = font();
        f.setFamilies(AppFonts::uiFamilies());
        f.setPixelSize(14);
        setFont(f);
        setFixedHeight(rowHeight);
        setCursor(Qt::PointingHandCursor);
    }

    QString label() const { return m_label; }

    QSize sizeHint() const override
    {
        // Width is box, gap, the label with tabs expanded, and 2 more: a 60 px label gives 16 + 8
        // + 60 + 2 = 86 px.
        const int textWidth = fontMetrics().size(Qt::TextSingleLine | Qt::TextExpandTabs, m_label).width();
        return QSize(indicatorSide + indicatorGap + textWidth + 2, rowHeight);
    }
    // The minimum equals the hint, so a layout never squeezes a row below its label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A click anywhere in the row toggles it, not only one on the indicator.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Centred vertically: in a 44 px row the box's top is (44 - 16) / 2 = 14.
        const QRect box(0, (height() - indicatorSide) / 2, indicatorSide, indicatorSide);
        TvCellPainter::drawCheckBox(painter, box, checkState(), AppColor::main());
        painter.setFont(font());
        painter.setPen(Qt::black);
        // The text starts at 15 + 1 + 8 = 24 px and takes the rest of the width.
        const QRect text(box.right() + 1 + indicatorGap, 0, width() - box.width() - indicatorGap, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, m_label);
    }

private:
    QString m_label;
};

} // namespace

// A null selectedValues starts from an empty list, so m_chosenValues is never null.
MultiSelectDropdown::MultiSelectDropdown(
    const QString &columnKey, FilterValueList optionValues,
    std::function<void(const std::shared_ptr<FilterValueList> &)> onSelectionChanged,
    std::shared_ptr<FilterValueList> selectedValues, QWidget *parent)
    : QWidget(parent), m_columnKey(columnKey), m_optionValues(std::move(optionValues)),
      m_onSelectionChanged(std::move(onSelectionChanged)),
      m_chosenValues(selectedValues ? std::move(selectedValues) : std::make_shared<FilterValueList>())
{
    setObjectName(QStringLiteral("multiSelectDropdown"));
    // The language is read once, so the labels made below stay in the language of construction.
    m_isChinese = !Localization::instance().isEnglish();
    // The state is set before the boxes exist; rebuild below then applies it to them.
    changeQuan();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(0);

    m_allBox = new FilterCheckBox(lz(QStringLiteral("All")), this);
    m_allBox->setObjectName(QStringLiteral("filterAll"));
    m_allBox->setTristate(true);
    connect(m_allBox, &QCheckBox::clicked, this, &MultiSelectDropdown::clickAll);
    layout->addWidget(m_allBox);

    for (int i = 0; i < m_optionValues.size(); ++i) {
        auto *box = new FilterCheckBox(labelFor(m_columnKey, m_optionValues.at(i), m_isChinese), this);
        box->setObjectName(QStringLiteral("filterValue_%1").arg(i));
        // The captured index matches m_optionValues, since the boxes are appended in the same
        // order.
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) { toggleValue(i, ticked); });
        m_valueBoxes << box;
        layout->addWidget(box);
    }
    rebuild();
    // The boxes are drawn in the main colour of the moment.
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, [this] {
        for (QCheckBox *box : findChildren<QCheckBox *>())
            box->update();
    });
}

QString MultiSelectDropdown::valueText(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    // Floats take their shortest form (0.1 gives "0.1"); integers, booleans and other kinds fall
    // through to dump(), so 5 gives "5".
    if (value.is_number_float())
        return QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
    return QString::fromStdString(value.dump());
}

QString MultiSelectDropdown::labelFor(const QString &columnKey, const nlohmann::ordered_json &value, bool isChinese)
{
    const QString text = valueText(value);
    // An empty text, null included, gets the empty word before any column's rule.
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

void MultiSelectDropdown::changeQuan()
{
    // Decided by counts only: with options [a, b], chosen [a, b] is All, [a] is Some and [] is
    // None.
    if (m_chosenValues->isEmpty())
        m_isQuan = Quan::None;
    else if (m_chosenValues->size() == m_optionValues.size())
        m_isQuan = Quan::All;
    else
        m_isQuan = Quan::Some;
}

void MultiSelectDropdown::rebuild()
{
    m_allBox->setCheckState(m_isQuan == Quan::All    ? Qt::Checked
                            : m_isQuan == Quan::None ? Qt::Unchecked
                                                     : Qt::PartiallyChecked);
    for (int i = 0; i < m_valueBoxes.size(); ++i)
        m_valueBoxes.at(i)->setChecked(m_chosenValues->contains(m_optionValues.at(i)));
}

void MultiSelectDropdown::toggleValue(int index, bool ticked)
{
    const nlohmann::ordered_json &value = m_optionValues.at(index);
    if (ticked)
        m_chosenValues->append(value);
    else
        m_chosenValues->removeOne(value);
    changeQuan();
    rebuild();
    // The callback gets the same shared list that was just edited.
    if (m_onSelectionChanged)
        m_onSelectionChanged(m_chosenValues);
}

void MultiSelectDropdown::clickAll()
{
    // Nothing chosen: choose everything. Anything chosen: clear. Either way a new list.
    if (m_isQuan == Quan::None) {
        m_isQuan = Quan::All;
        m_chosenValues = std::make_shared<FilterValueList>(m_optionValues);
    } else {
        // Some lands here too, so clicking a mixed "All" box clears the choice.
        m_isQuan = Quan::None;
        m_chosenValues = std::make_shared<FilterValueList>();
    }
    rebuild();
    if (m_onSelectionChanged)
        m_onSelectionChanged(m_chosenValues);
}
