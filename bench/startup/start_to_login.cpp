// Start-up to the login page painted: the console's own launcher and module, to the login page's
// first paint. See bench_startup, which runs it against start_to_bare_window.
//
// Run with an empty XDG_CONFIG_HOME (no token stored) so the login page is the first page.
#include "first_paint.h"
#include "launcher.h"

#include <QApplication>
#include <QWidget>

namespace {

// The login page lives in the module; it is known here by its object name.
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
    return Launcher::run(argc, argv, [&loginPainted] { qApp->installEventFilter(&loginPainted); });
}
