#include "shell/app.h"

#include "info_toast/info_toast.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>

void App::showError(QWidget *context, const QString &text)
{
    InfoToast::error(text)->show(context);
}

void App::showErrorAfterDialog(QWidget *context, const QString &text)
{
    // A dialog closes right after its result is handed on, before the event loop runs again.
    QMetaObject::invokeMethod(
        context, [context, text] { showError(context, text); }, Qt::QueuedConnection);
}

QList<double> App::calculatePercentages(const QList<double> &values)
{
    if (values.isEmpty())
        return {};
    double largest = *std::max_element(values.cbegin(), values.cend());
    if (largest == 0)
        largest = 1;
    QList<double> result;
    result.reserve(values.size());
    for (double value : values)
        result.append(value / largest);
    return result;
}
