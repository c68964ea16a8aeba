#pragma once
// The console's start: what runs beside the making of the application object starts first, then the
// application object, then the console with the start-up tricks installed (tuned_start.h), unless
// ZORVEK_START_LEAVE_OUT=all asks for the plain start (start_switches.h).

#include <functional>

namespace ConsoleStart {

// Runs the console and answers the program's exit code. applicationMade runs once the application
// object exists, before the console starts.
int run(int argc, char *argv[], const std::function<void()> &applicationMade = {});

} // namespace ConsoleStart
