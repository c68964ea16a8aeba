#pragma once

#include <QList>
#include <QWidget>

#include "net/json_instance.h"

#include <functional>
#include <memory>

class QCheckBox;

// The values a column's value filter offers or has chosen: texts or numbers as the back end
// sent them.
using FilterValueList = QList<nlohmann::ordered_json>;

// The check-box list of a value filter's pop-up: an "All" box with three states, then one box
// per value. Every change is reported at once; the caller decides what to do when the pop-up
// closes.
class MultiSelectDropdown : public QWidget
{
    Q_OBJECT

public:
    enum class Quan { All, None, Some };

    // selectedValues is edited in place until the first click on "All", which starts a new list.
    MultiSelectDropdown(const QString &columnKey, FilterValueList optionValues,
                        std::function<void(const std::shared_ptr<FilterValueList> &)> onSelectionChanged,
                        std::shared_ptr<FilterValueList> selectedValues, QWidget *parent = nullptr);

    // The label of one value for a column, in the current language.
    static QString labelFor(const QString &columnKey, const nlohmann::ordered_json &value, bool isChinese);
    // A value written as text: texts as they are, numbers in their shortest form.
    static QString valueText(const nlohmann::ordered_json &value);

    std::shared_ptr<FilterValueList> chosenValues() const { return m_chosenValues; }
    Quan quan() const { return m_isQuan; }

private:
    void changeQuan();
    void rebuild();
    void toggleValue(int index, bool ticked);
    void clickAll();

    QString m_columnKey;
    FilterValueList m_optionValues;
    std::function<void(const std::shared_ptr<FilterValueList> &)> m_onSelectionChanged;
    std::shared_ptr<FilterValueList> m_chosenValues;
    Quan m_isQuan = Quan::None;
    bool m_isChinese = true;

    QCheckBox *m_allBox = nullptr;
    QList<QCheckBox *> m_valueBoxes;
};
