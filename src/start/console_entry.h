#pragma once
// The console module's one entry point, shared by the module and the launcher (launcher.h).

extern "C" {
// Runs the console on the UI thread once the application object exists; answers the exit code.
typedef int (*ZorvekConsoleRun)();
// Called on the loading thread as soon as the module is loaded, while the application object is
// being made: starts what may run beside that and answers the function that runs the console.
typedef ZorvekConsoleRun (*ZorvekConsoleEntry)();
// Optional; called on the loading thread once the launcher holds the run function: set-up that
// goes on beside the application object's making, one step after the other on this one thread.
typedef void (*ZorvekConsoleAfterLoad)();
}

namespace ConsoleModule {
inline constexpr char entryName[] = "zorvek_console_entry";
inline constexpr char afterLoadName[] = "zorvek_console_after_load";
// The module's file name; it lies beside the program.
#ifdef _WIN32
inline constexpr char fileName[] = "zorvek_console.dll";
#else
inline constexpr char fileName[] = "zorvek_console.so";
#endif
} // namespace ConsoleModule
