// Start-up to the login page painted, as a whole process: what the console's main() does, ending
// once the login page has been painted for the first time. Pair it with start_to_bare_window
// (a bare frameless window that ends after its first paint) under a whole-process timer, e.g.
//   /usr/bin/time -v bench/startup/start_to_login
// Goal: at most 1.5 times the bare window's start to its first paint.
//
// Run with an empty XDG_CONFIG_HOME (no token stored) so the login page is the first page.
#include "app/app_fonts.h"
#include "app/my_app.h"
#include "net/address/backend_address.h"
#include "pages/login_page.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Ends the process once the login page's first paint is done.
class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<LoginPage *>(watched) && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit); // after this paint has finished
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    AppFonts::startLoadingConfiguration();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zorvek"));
    QApplication::setApplicationName(QStringLiteral("Zorvek"));
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);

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
