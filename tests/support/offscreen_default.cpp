// Every test program runs on the offscreen platform unless one is chosen (QT_QPA_PLATFORM, or
// -platform, which wins): run straight from a shell without a display, a widget test would abort
// for want of one, and on a desktop it would put its windows on the screen. A suite that needs a
// display chooses xcb (scripts/with_atspi.sh).
#include <QByteArray>
#include <QtGlobal>

namespace {

void offscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

} // namespace

// Before main(), where the application object reads it.
Q_CONSTRUCTOR_FUNCTION(offscreenUnlessChosen)
