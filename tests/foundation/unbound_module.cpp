// A console module whose entry calls a function that no library defines (tst_launcher): the launcher
// must refuse it as it loads, not run it and fail at the call.
#include "console_entry.h"

extern "C" ZorvekConsoleRun zorvek_test_defined_nowhere();

extern "C" __attribute__((visibility("default"))) ZorvekConsoleRun zorvek_console_entry()
{
    return zorvek_test_defined_nowhere();
}
