/*
 * Installs the log filter, makes the application object, asks AppIdentity::name(), runs the
 * caller's hook, then answers the console's exit code.
 */
#include "plain_start.h"

#include "app/app_identity.h"
#include "app/my_app.h"
#include "app/safe_text.h"

#include <QApplication>

int PlainStart::run(int argc, char *argv[], const std::function<void()> &applicationMade)
{
    SafeText::installLogFilter();
    QApplication app(argc, argv);
    AppIdentity::name();
    if (applicationMade)
        applicationMade();
    return MyApp::run();
}
