// The console as a module: what the program runs once its application object exists (launcher.h),
// with the start-up tricks installed.
#include "app/my_app.h"
#include "console_entry.h"
#include "tuned_start.h"

namespace {

int runConsole()
{
    // The first text waits for the installed families: finding them starts as soon as the
    // application exists.
    TunedStart::instance().startFindingFamilies();
    return MyApp::run();
}

} // namespace

extern "C" Q_DECL_EXPORT ZorvekConsoleRun zorvek_console_entry()
{
    TunedStart &tricks = TunedStart::instance();
    StartTricks::install(&tricks);
    // The font configuration loads beside the making of the application object, after this load
    // on the same thread (zorvek_console_after_load).
    tricks.expectFontConfiguration();
    return &runConsole;
}

extern "C" Q_DECL_EXPORT void zorvek_console_after_load()
{
    TunedStart::instance().loadFontConfiguration();
}
