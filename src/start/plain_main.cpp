// zorvek_plain: the console started in the plain order, with none of the start-up tricks of
// the zorvek program linked in. Every tree builds it; -DZORVEK_START_TRICKS=OFF makes it the
// program the run command starts.
#include "app/my_app.h"
#include "app/safe_text.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    SafeText::installLogFilter();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVEK_VERSION));
    return MyApp::run();
}
