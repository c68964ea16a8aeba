#include "launcher.h"

#include "app/safe_text.h"
#include "console_entry.h"
#include "platform_plugin.h"

#include <QApplication>
#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPluginLoader>
#include <QThread>

#include <cstdio>
#include <future>
#include <thread>

namespace {

struct LoadedConsole
{
    ZorvekConsoleRun run = nullptr;
    ZorvekConsoleAfterLoad afterLoad = nullptr;
    QString error;
};

// The module in the program's own folder, never one found through a search path the environment
// sets.
LoadedConsole loadConsole(const QString &programDir)
{
    QLibrary module(QDir(programDir).filePath(QString::fromLatin1(ConsoleModule::baseName)));
    // Loaded lazily. The module binds all its own references as it loads all the same (it is linked
    // with -z now), here on the loading thread; only the libraries it brings that allow it (the
    // Kerberos ones under the network library) bind a function when it is first called, as the
    // program's own libraries do. Binding those ahead took a third of the load's instructions, for
    // functions a start never calls.
    if (!module.load())
        return {nullptr, nullptr, module.errorString()};
    const auto entry = reinterpret_cast<ZorvekConsoleEntry>(module.resolve(ConsoleModule::entryName));
    if (!entry)
        return {nullptr, nullptr, module.errorString()};
    // The module stays loaded for the program's life.
    const auto afterLoad = reinterpret_cast<ZorvekConsoleAfterLoad>(module.resolve(ConsoleModule::afterLoadName));
    return {entry(), afterLoad, {}};
}

#ifdef Q_OS_LINUX
// Whether Qt is to run on a desktop platform (xcb, wayland): their accessibility bridge connects to
// the session bus. Nothing asked for chooses the desktop's.
bool desktopPlatform(int argc, char *argv[])
{
    const QByteArray platform = PlatformPlugin::requested(argc, argv);
    return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}
#endif

} // namespace

int Launcher::run(int argc, char *argv[], const std::function<void()> &applicationMade)
{
    SafeText::installLogFilter();
    LoadedConsole console;
#ifdef Q_OS_LINUX
    // The accessibility bridge connects to the session bus when the first page sets an accessible
    // name, and the UI thread waits there. Without a bus address (a bare X session, xvfb-run) D-Bus
    // forks to look for one, and a fork costs in proportion to the process, which is smallest now:
    // connected here on a thread of its own, the bridge finds the connection made.
    // Qt takes the first thread that asks for its own thread as the program's main thread: this one
    // asks before the bus thread can, or the application object would find itself on a foreign
    // thread.
    QThread::currentThread();
    std::jthread sessionBus;
    if (desktopPlatform(argc, argv))
        sessionBus = std::jthread([] { QDBusConnection::sessionBus(); });
    // The program's folder is known before the application object only through the system.
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    // The platform plugin first, then the module beside the application object's making: the
    // constructor finds the plugin loaded instead of waiting for the module's load
    // (platform_plugin.h). The loader lives until the application object exists.
    QPluginLoader platformPlugin;
    if (PlatformPlugin::xcbCertain(argc, argv))
        PlatformPlugin::loadXcb(platformPlugin, programDir);
    // The module loads once the session bus is connected, so that the constructor shares the
    // processors with one of them at a time: without a bus address the connection forks right as the
    // constructor starts, and the load beside it and the fork's child made the constructor slower than
    // the two one after the other. Both still end well before the application object exists; a bus
    // that never answers holds the load as it would hold the bridge's first accessible name anyway.
    // What the module does after its load (the font configuration) stays on this thread, so that no
    // third thread runs beside the constructor; the UI thread takes the run function as soon as it is
    // there and does not wait for the rest. The thread ends with run().
    std::promise<LoadedConsole> loaded;
    std::future<LoadedConsole> loadedConsole = loaded.get_future();
    std::jthread loading([&loaded, &programDir, &sessionBus] {
        if (sessionBus.joinable())
            sessionBus.join();
        LoadedConsole module = loadConsole(programDir);
        const ZorvekConsoleAfterLoad afterLoad = module.afterLoad;
        loaded.set_value(std::move(module));
        if (afterLoad)
            afterLoad();
    });
#endif
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVEK_VERSION));
    if (applicationMade)
        applicationMade();
#ifdef Q_OS_LINUX
    console = loadedConsole.get();
#else
    console = loadConsole(QCoreApplication::applicationDirPath());
    if (console.afterLoad)
        console.afterLoad();
#endif
    if (!console.run) {
        const QString error = QStringLiteral("The console cannot be loaded: %1").arg(console.error);
        std::fprintf(stderr, "zorvek: %s\n", qPrintable(error));
        QMessageBox::critical(nullptr, QStringLiteral("Zorvek"), error);
        return 2;
    }
    return console.run();
}
