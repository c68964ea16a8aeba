#pragma once

#include <QList>
#include <QString>

class QWidget;

// Small shared functions of the pages; never instantiated.
class App
{
public:
    App() = delete;

    // Shows text in an error notice (1500 ms) over context's window and returns at once.
    static void showError(QWidget *context, const QString &text);
    // The same once the dialog under way has closed: a notice shown from a dialog's result would go
    // with the dialog. Nothing shows when context has gone by then.
    static void showErrorAfterDialog(QWidget *context, const QString &text);

    // Each value divided by the largest (a largest of 0 counts as 1), in input order.
    static QList<double> calculatePercentages(const QList<double> &values);
};
