// Start-up to the login page painted: the zorvek program's own start, to the login page's first paint.
// See bench_startup, which runs it against start_to_bare_window.
//
// Run with an empty XDG_CONFIG_HOME (no token stored) so the login page is the first page.
#include "console_start.h"
#include "first_paint.h"

#include <QApplication>
#include <QWidget>

namespace {

// The login page is known here by its object name.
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
    return ConsoleStart::run(argc, argv, watchLogin);
}
