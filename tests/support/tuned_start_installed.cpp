// Linked into a test program: the console program's start-up tricks are installed before the tests
// run, as its module installs them when it loads.
#include "tuned_start.h"

#include <QtGlobal>

static void installTunedStart()
{
    StartTricks::install(&TunedStart::instance());
}
Q_CONSTRUCTOR_FUNCTION(installTunedStart)
