/*
 * Shows errors as toasts and scales a list of values against its largest.
 */
#include "app/app.h"

#include "info_toast/info_toast.h"

#include <algorithm>

void App::showError(QWidget *context, const QString &text)
{
    InfoToast::error(text)->show(context);
}

QList<double> App::calculatePercentages(const QList<double> &values)
{
    if (values.isEmpty())
        return {};
    // {2, 4} gives {0.5, 1}; a largest of zero becomes 1, so {0, 0} stays {0, 0} rather than
    // dividing by zero.
    double largest = *std::max_element(values.cbegin(), values.cend());
    if (largest == 0)
        largest = 1;
    QList<double> result;
    result.reserve(values.size());
    for (double value : values)
        result.append(value / largest);
    return result;
}
