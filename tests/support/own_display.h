#pragma once
// An X server of a test's own (Xvfb), for programs started as a user starts them on a display.

#include "own_folders.h"

#include <QImage>
#include <QLockFile>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>

class OwnDisplay
{
public:
    static constexpr QSize screenSize{1600, 1000};

    ~OwnDisplay()
    {
        // Ended, not killed: the server removes its lock file and socket in /tmp as it goes.
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // False where no Xvfb is installed or it does not start.
    [[nodiscard]] bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // The server picks a free display and writes its number once it takes clients. Two servers
        // that look at once can both take one display, the second's socket in place of the first's:
        // tests side by side start theirs one at a time.
        QLockFile starting(QStringLiteral("/tmp/.zorvek-own-display.lock"));
        if (!starting.lock())
            return false;
        // A test ended or killed first would leave the server running, its socket in /tmp.
        endWithTheProgram(m_server);
        // -noreset: a server whose last client leaves resets itself, and refuses a client that connects
        // meanwhile. Clients come and go here (a pointer move, a look at the screen, a program ended
        // before the next starts), and a program refused its display ends before its first frame.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"),
                              QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height()),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted())
            return false;
        while (!m_server.canReadLine() && m_server.waitForReadyRead(30000)) {
        }
        if (!m_server.canReadLine())
            return false;
        m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
        return true;
    }

    // ":N", once started.
    QString name() const { return m_name; }

    // The environment of a program started on this display as a user starts it there: on the desktop
    // platform, and with a session bus address in the test's own runtime folder, where no bus listens.
    // Without an address D-Bus would start a bus for the display (dbus-launch --autolaunch, where
    // dbus-x11 is installed), which leaves the test's process group and session and outlives a test
    // that is ended or killed.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = this->environment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=%1/bus").arg(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        // libxkbcommon-x11 copies the keymap's names with strndup from buffers without a terminator,
        // which the strict string checks report as an overflow.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS"))
                                                               .replace(QStringLiteral("strict_string_checks=1"),
                                                                        QStringLiteral("strict_string_checks=0")));
        return environment;
    }

    // What the screen shows (ImageMagick's import), cut to a centred window of that size, in 32-bit
    // RGB; null where it cannot be read.
    QImage window(const QSize &size) const
    {
        QProcess import;
        import.setProcessEnvironment(environment());
        endWithTheProgram(import);
        import.start(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"),
                                                QStringLiteral("root"), QStringLiteral("png:-")});
        if (!import.waitForFinished(60000) || import.exitCode() != 0)
            return {};
        const QImage screen = QImage::fromData(import.readAllStandardOutput(), "PNG");
        return screen.copy(QRect(windowAt(size), size)).convertToFormat(QImage::Format_RGB32);
    }

    // Where a window of that size lies when centred on the screen.
    static QPoint windowAt(const QSize &size)
    {
        return {(screenSize.width() - size.width()) / 2, (screenSize.height() - size.height()) / 2};
    }

    // Moves the pointer there (xdotool) and clicks there, or only moves it.
    bool pointer(const QPoint &at, bool click) const
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(environment());
        endWithTheProgram(xdotool);
        QStringList arguments{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
        if (click)
            arguments << QStringLiteral("click") << QStringLiteral("1");
        xdotool.start(QStringLiteral("xdotool"), arguments);
        return xdotool.waitForFinished(60000) && xdotool.exitCode() == 0;
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        return environment;
    }

    QProcess m_server;
    QString m_name;
};
