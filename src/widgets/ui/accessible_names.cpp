/*
 * Sets a control's accessible name from a callback now and again on each languageChanged signal.
 * The control is the connection's context, so the updates stop when the control is destroyed.
 */
#include "ui/accessible_names.h"

#include "app/localization.h"

#include <QWidget>

namespace AccessibleNames {

void follow(QWidget *control, std::function<QString()> name)
{
    control->setAccessibleName(name());
    QObject::connect(&Localization::instance(), &Localization::languageChanged, control,
                     [control, name = std::move(name)] { control->setAccessibleName(name()); });
}

void follow(QWidget *control, const QString &key)
{
    follow(control, [key] { return lz(key); });
}

} // namespace AccessibleNames
