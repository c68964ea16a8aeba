#include "app/my_app.h"
#include "app/safe_text.h"
#include "net/address/backend_address.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    SafeText::installLogFilter();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVEK_VERSION));

    const auto address = BackendAddress::resolve(qgetenv("ZORVEK_BACKEND_URL"), BackendAddress::defaultIniPath());
    if (!address.ok()) {
        std::fprintf(stderr, "zorvek: %s\n", qPrintable(address.error));
        QMessageBox::critical(nullptr, QStringLiteral("Zorvek"), address.error);
        return 2;
    }
    BackendAddress::setOrigin(address.origin);

    MyApp root;
    root.start();
    return app.exec();
}
