#pragma once
// The plain program's start: the console started in the plain order, with none of the start-up
// tricks of the zorvek program (launcher.h) linked in.

#include <functional>

namespace PlainStart {

// Runs the console and answers the program's exit code. applicationMade runs once the application
// object exists, before the console starts.
int run(int argc, char *argv[], const std::function<void()> &applicationMade = {});

} // namespace PlainStart
