// Start-up to the login page painted: what the console's main() does, to the login page's first
// paint. See bench_startup, which runs it against start_to_bare_window.
//
// Run with an empty XDG_CONFIG_HOME (no token stored) so the login page is the first page.
#include "app/app_fonts.h"
#include "app/my_app.h"
#include "first_paint.h"
#include "net/address/backend_address.h"
#include "pages/login_page.h"

#include <QApplication>

#include <cstdio>

namespace {

class LoginPainted : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<LoginPage *>(watched))
            FirstPaint::reached();
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    AppFonts::startLoadingConfiguration();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    LoginPainted loginPainted;
    app.installEventFilter(&loginPainted);

    const auto address = BackendAddress::resolve(qgetenv("ZORVEK_BACKEND_URL"), BackendAddress::defaultIniPath());
    if (!address.ok()) {
        std::fprintf(stderr, "start_to_login: %s\n", qPrintable(address.error));
        return 2;
    }
    BackendAddress::setOrigin(address.origin);

    MyApp root;
    root.start();
    return app.exec();
}
