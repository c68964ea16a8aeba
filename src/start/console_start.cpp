/*
 * Starts the work meant to run beside the application object, makes that object, installs the
 * tricks, then runs the console.
 */
#include "console_start.h"

#include "app/app_identity.h"
#include "app/safe_text.h"
#include "root/my_app.h"
#include "tuned_start.h"

#include <QApplication>

int ConsoleStart::run(int argc, char *argv[], const std::function<void()> &applicationMade)
{
    SafeText::installLogFilter();
    // Ends with the run.
    const auto besideApplication = TunedStart::beforeApplication(argc, argv);
    QApplication app(argc, argv);
    AppIdentity::setNames();
    if (applicationMade)
        applicationMade();
    // Installed only after applicationMade has run.
    TunedStart::install();
    return MyApp::run();
}
