// Start-up to the login page painted: the zorvek program's own launcher and module (start_to_login)
// or the plain program's start (start_to_login_plain), to the login page's first paint. See
// bench_startup, which runs it against start_to_bare_window.
//
// Run with an empty XDG_CONFIG_HOME (no token stored) so the login page is the first page.
#include "first_paint.h"
#ifdef START_PLAIN
#include "plain_start.h"
#else
#include "launcher.h"
#endif

#include <QApplication>
#include <QWidget>

namespace {

// The login page lives in the module (or the libraries); it is known here by its object name.
class LoginPainted : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->objectName() == QLatin1String("loginPage"))
            FirstPaint::reached();
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    LoginPainted loginPainted;
    const auto watchLogin = [&loginPainted] { qApp->installEventFilter(&loginPainted); };
#ifdef START_PLAIN
    return PlainStart::run(argc, argv, watchLogin);
#else
    return Launcher::run(argc, argv, watchLogin);
#endif
}
