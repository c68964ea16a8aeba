#pragma once

#include <QCoreApplication>

// The names the settings file and the caches are filed under, and the version: every program that
// starts the console names its application object with them, so that each finds what the other kept.
namespace AppIdentity {

inline void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvek"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVEK_VERSION));
}

} // namespace AppIdentity
