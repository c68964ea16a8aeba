// Linked into a test program: the console program's start-up tricks are installed before the tests
// run, as the program installs them once its application object exists, unless the run leaves them
// all out.
#include "tuned_start.h"

#include <QCoreApplication>

static void installTunedStart()
{
    TunedStart::install();
}
Q_COREAPP_STARTUP_FUNCTION(installTunedStart)
