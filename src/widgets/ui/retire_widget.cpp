/*
 * Hides, unparents and schedules deletion of a widget; a null widget is ignored.
 */
#include "ui/retire_widget.h"

#include <QWidget>

void retireWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
