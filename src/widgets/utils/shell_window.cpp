/*
 * Holds the registered window in a function-local QPointer, so window() returns null once that
 * widget is destroyed.
 */
#include "utils/shell_window.h"

#include <QPointer>
#include <QWidget>

namespace ShellWindow {

namespace {
QPointer<QWidget> &current()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget *window()
{
    return current();
}

void setWindow(QWidget *window)
{
    current() = window;
}

} // namespace ShellWindow
