// The console as a module: what the program runs once its application object exists (launcher.h).
#include "app/app_fonts.h"
#include "app/my_app.h"
#include "console_entry.h"
#include "net/address/backend_address.h"
#include "services/file_service_settings.h"
#include "utils/pixel_cache.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdio>

namespace {

int runConsole()
{
    // The first text waits for the installed families: finding them starts as soon as the
    // application exists.
    AppFonts::startFindingFamilies();
    const auto address = BackendAddress::resolve(qgetenv("ZORVEK_BACKEND_URL"), BackendAddress::defaultIniPath());
    if (!address.ok()) {
        std::fprintf(stderr, "zorvek: %s\n", qPrintable(address.error));
        QMessageBox::critical(nullptr, QStringLiteral("Zorvek"), address.error);
        return 2;
    }
    BackendAddress::setOrigin(address.origin);
    // The file service is optional: without it only the file page says it is not set up.
    FileServiceSettings::setCurrent(FileServiceSettings::resolve(FileServiceSettings::programSources()));

    // Pictures drawn at one start are kept for the next in the user's cache folder.
    PixelCache::setLocation(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));

    MyApp root;
    root.start();
    return QApplication::exec();
}

} // namespace

extern "C" Q_DECL_EXPORT ZorvekConsoleRun zorvek_console_entry()
{
    // The font configuration loads beside the making of the application object, after this load
    // on the same thread (zorvek_console_after_load).
    AppFonts::expectConfiguration();
    return &runConsole;
}

extern "C" Q_DECL_EXPORT void zorvek_console_after_load()
{
    AppFonts::loadConfiguration();
}
