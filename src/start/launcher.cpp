#include "launcher.h"

#include "app/app_identity.h"
#include "app/safe_text.h"
#include "console_entry.h"
#include "start_switches.h"

#include <QApplication>
#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct LoadedConsole
{
    ZorvekConsoleRun run = nullptr;
    ZorvekConsoleAfterLoad afterLoad = nullptr;
    QString error;
};

#ifdef Q_OS_LINUX
// Why the module at path cannot be handed to the dynamic loader; empty where it can. The loader
// maps the module's segments from the file: one cut short inside them ends the program by a bus
// error at the first touch of the missing part, and a pipe in the module's place holds the load for
// ever. A file that is not a module at all is left to the loader, which says what it is.
QString unusableModule(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat file
    {
    };
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(path);
    ElfW(Ehdr) header{};
    if (::pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
        return {};
    const auto cutShort = [&path, &file] {
        return QStringLiteral("%1 is cut short (%2 bytes)").arg(path).arg(qint64(file.st_size));
    };
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    const ssize_t headerBytes = ssize_t(segments.size() * sizeof(ElfW(Phdr)));
    if (::pread(fd, segments.data(), size_t(headerBytes), off_t(header.e_phoff)) != headerBytes)
        return cutShort();
    const auto size = quint64(file.st_size);
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
            return cutShort();
    }
    return {};
}
#else
QString unusableModule(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("%1 does not exist").arg(path);
    return file.isFile() ? QString() : QStringLiteral("%1 is not a regular file").arg(path);
}
#endif

// The module in the program's own folder, never one found through a search path the environment
// sets.
LoadedConsole loadConsole(const QString &programDir)
{
    const QString path = QDir(programDir).filePath(QString::fromLatin1(ConsoleModule::fileName));
    if (QString unusable = unusableModule(path); !unusable.isEmpty())
        return {nullptr, nullptr, std::move(unusable)};
    QLibrary module(path);
    // Loaded lazily. The module binds all its own references as it loads all the same (it is linked
    // with -z now), here on the loading thread; only the libraries it brings that allow it (the
    // Kerberos ones under the network library) bind a function when it is first called, as the
    // program's own libraries do. Binding those ahead took a third of the load's instructions, for
    // functions a start never calls.
    if (!module.load())
        return {nullptr, nullptr, module.errorString()};
    const auto entry = reinterpret_cast<ZorvekConsoleEntry>(module.resolve(ConsoleModule::entryName));
    if (!entry) {
        return {nullptr, nullptr,
                QStringLiteral("%1 has no entry point %2").arg(path, QLatin1String(ConsoleModule::entryName))};
    }
    // The module stays loaded for the program's life.
    const auto afterLoad = reinterpret_cast<ZorvekConsoleAfterLoad>(module.resolve(ConsoleModule::afterLoadName));
    return {entry(), afterLoad, {}};
}

#ifdef Q_OS_LINUX
// Whether Qt is to run on a desktop platform (xcb, wayland): their accessibility bridge connects to
// the session bus. Nothing asked for chooses the desktop's.
bool desktopPlatform(int argc, char *argv[])
{
    // -platform (or --platform) wins over QT_QPA_PLATFORM.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    }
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
    if (desktopPlatform(argc, argv) && StartSwitches::on("bus")) {
        sessionBus = std::jthread([] { QDBusConnection::sessionBus(); });
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's allocator does not hold its locks across a fork (GCC 12): D-Bus's child,
        // forked while the application object is being made, can find a lock taken for ever and wait
        // there before it runs anything, and the start with it. A sanitized build connects first.
        sessionBus.join();
#endif
    }
    // The program's folder is known before the application object only through the system.
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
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
    AppIdentity::name();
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
        // Where no one can press OK (the offscreen and minimal platforms, no screen at all) a message
        // box would hold the program for ever, as the console's own refusals know (MyApp::run).
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
            QGuiApplication::primaryScreen())
            QMessageBox::critical(nullptr, QStringLiteral("Zorvek"), error);
        return 2;
    }
    return console.run();
}
