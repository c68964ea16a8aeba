#pragma once
// The console's start. The program holds only Qt's widgets and this launcher; the console itself
// (pages, client, pictures, fonts) is a module beside the program, loaded on a thread of its own
// while the application object is made. Linking the module and the libraries only it needs
// (network, crypto, JSON, SVG, font configuration) so runs beside Qt's own start instead of before
// the first line of main().

#include <functional>

namespace Launcher {

// Runs the console and answers the program's exit code. applicationMade runs once the application
// object exists, before the console starts.
int run(int argc, char *argv[], const std::function<void()> &applicationMade = {});

} // namespace Launcher
