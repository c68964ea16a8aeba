#include "plain_start.h"

#include "app/my_app.h"
#include "app/safe_text.h"

#include <QApplication>

int PlainStart::run(int argc, char *argv[], const std::function<void()> &applicationMade)
{
    SafeText::installLogFilter();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVEK_VERSION));
    if (applicationMade)
        applicationMade();
    return MyApp::run();
}
