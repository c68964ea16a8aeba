#pragma once
// The platform plugin the application object is sure to load, loaded by the launcher before the
// console module's thread starts. The dynamic loader runs every dlopen and dlsym of the process
// behind one lock, which the module's load holds from start to end (its libraries, relocations and
// static constructors); the UI thread used to wait there for the plugin the constructor loads.
// Loaded through Qt's library store with the very file Qt picks, the constructor finds it loaded and
// does not ask the dynamic loader again.

#include <QString>

class QPluginLoader;

namespace PlatformPlugin {

// The platform Qt is asked for: -platform (or --platform) wins over QT_QPA_PLATFORM; empty when
// neither chooses.
QByteArray requested(int argc, char *argv[]);

// Whether the application object will load the xcb plugin from Qt's own plugin folder, whatever else
// the start finds: xcb asked for, or nothing asked for on an X display that no Wayland session comes
// before; and no plugin folder of the user's (QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH,
// -platformpluginpath) that Qt would search as well.
bool xcbCertain(int argc, char *argv[]);

// Loads the xcb plugin from Qt's plugin folder into loader, which must live until the application
// object exists. Nothing is loaded where a qt.conf beside the program may name another folder or
// the file is not the xcb platform plugin; a plugin that fails to load is left to Qt, which tries
// again and reports it as always.
void loadXcb(QPluginLoader &loader, const QString &programDir);

} // namespace PlatformPlugin
