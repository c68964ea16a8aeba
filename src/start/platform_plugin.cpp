/*
 * Decides from the command line and environment whether Qt will surely load the xcb plugin from
 * its own plugin folder, and if so loads that file early through a QPluginLoader the caller keeps
 * alive. requested feeds xcbCertain; loadXcb checks the file's metadata before loading it.
 */
#include "platform_plugin.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

QByteArray PlatformPlugin::requested(int argc, char *argv[])
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A later flag wins: with "-platform a -platform b", b is kept. A flag in the last slot has no
    // value and is passed over.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    }
    return platform;
}

bool PlatformPlugin::xcbCertain(int argc, char *argv[])
{
    // Any plugin-path flag, even one with no value after it, may make Qt search elsewhere, so
    // certainty ends.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platformpluginpath") == 0 || qstrcmp(argv[i], "--platformpluginpath") == 0)
            return false;
    }
    if (!qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        return false;
    const QByteArray platform = requested(argc, argv);
    if (!platform.isEmpty())
        return platform == "xcb" || platform.startsWith("xcb:"); // a name with the plugin's arguments
    // Qt's own choice: xcb on an X display, unless a Wayland session is offered first.
    return !qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
           qgetenv("XDG_SESSION_TYPE") != "wayland";
}

void PlatformPlugin::loadXcb(QPluginLoader &loader, const QString &programDir)
{
    if (QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("qt.conf"))))
        return;
    loader.setFileName(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so"));
    // Read from the file, not loaded: the plugin Qt would pick for xcb, or nothing.
    const QJsonObject metaData = loader.metaData();
    const QString iid = metaData.value(QLatin1String("IID")).toString();
    const QJsonArray keys = metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
    // Only a platform-integration plugin that lists xcb among its keys is loaded; a file without
    // that metadata stops here.
    if (!iid.startsWith(QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")) ||
        !keys.contains(QLatin1String("xcb")))
        return;
    loader.load();
}
