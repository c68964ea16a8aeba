/*
 * Runs the program in one process: installs the log filter, starts the font configuration loading
 * before the application object exists, and names that object. The file service settings are set
 * and the root object started only once the backend address resolves; the event loop then runs
 * until exit.
 */
#include "app/app_fonts.h"
#include "app/my_app.h"
#include "app/safe_text.h"
#include "net/address/backend_address.h"
#include "services/file_service_settings.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    SafeText::installLogFilter();
    AppFonts::startLoadingConfiguration();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVEK_VERSION));

    // An address that cannot be resolved ends the start with code 2, both on stderr and in a
    // dialog.
    const auto address = BackendAddress::resolve(qgetenv("ZORVEK_BACKEND_URL"), BackendAddress::defaultIniPath());
    if (!address.ok()) {
        std::fprintf(stderr, "zorvek: %s\n", qPrintable(address.error));
        QMessageBox::critical(nullptr, QStringLiteral("Zorvek"), address.error);
        return 2;
    }
    BackendAddress::setOrigin(address.origin);
    // The file service is optional: without it only the file page says it is not set up.
    FileServiceSettings::setCurrent(FileServiceSettings::resolve(FileServiceSettings::programSources()));

    MyApp root;
    root.start();
    return app.exec();
}
