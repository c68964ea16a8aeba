// A test program started alone makes a folder of its own (tests/support/own_folders.cpp) and removes
// it however it ends: at its normal end, on Ctrl-C and SIGTERM, which QtTest's own handler raises
// again past every exit handler, and when killed. What it started goes with it: its X server, which
// then also removes its socket in the system temporary folder, and the consoles it started, on that
// display and offscreen. The test starts itself as such a program, as a program started alone, and
// ends it each way.
#include "own_display.h"
#include "own_folders.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set for the program this test starts, which then waits to be ended instead of testing; its value
// says what the program starts before it waits.
constexpr char waitingSwitch[] = "ZORVEK_OWN_FOLDERS_WAITING";
constexpr char startsNothing[] = "nothing";
// An own display, a console on it and one offscreen, which the program waits to have started...
constexpr char startsConsoles[] = "consoles started";
// ...or to have shown their first page.
constexpr char startsConsolesUp[] = "consoles up";

// What the program says, one line each: its folder, its display, and that it waits.
constexpr char folderLine[] = "folder: ";
constexpr char displayLine[] = "display: ";
constexpr char readyLine[] = "ready";

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A console started as a user starts it, with configuration and cache folders of its own (in the
// waiting program's folder) and a back-end address that is never asked: its login page sends nothing.
void startConsole(QProcess &console, QProcessEnvironment environment, const QString &name)
{
    const QString config = QDir::temp().filePath(name);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), config + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("ZORVEK_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
    console.setProcessEnvironment(environment);
    endWithTheProgram(console);
    console.start(QStringLiteral(ZORVEK_PROGRAM), {});
}

// The console's login page has shown its first frame: it keeps the first start in its settings file.
bool shownFirstPage(const QString &name)
{
    QFile settings(QDir::temp().filePath(name) + QStringLiteral("/Zorvek/Zorvek.ini"));
    return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("app_first");
}

// The processes whose environment names the folder as their test's: those the program in it started,
// as "pid: command line". A process that has ended, and that its parent has not yet collected, has no
// environment any more and is not one of them.
QStringList processesOf(const QString &folder)
{
    const QByteArray entry = "ZORVEK_TEST_FOLDER=" + QFile::encodeName(folder);
    QStringList found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool number = false;
        pid.toInt(&number);
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!number || !environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(entry))
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray line = command.open(QIODevice::ReadOnly) ? command.readAll().replace('\0', ' ') : QByteArray();
        found << pid + QStringLiteral(": ") + QString::fromLocal8Bit(line.trimmed());
    }
    return found;
}

// The socket of the X server of that display (":N") in the system temporary folder, as what a socket
// made later in its place does not share: its inode and when it was made; empty when there is none.
QByteArray displaySocket(const QString &display)
{
    struct stat status;
    const QByteArray path = QFile::encodeName(QStringLiteral("/tmp/.X11-unix/X%1").arg(display.mid(1)));
    if (::stat(path.constData(), &status) != 0)
        return {};
    return QByteArray::number(qulonglong(status.st_ino)) + ' ' + QByteArray::number(qlonglong(status.st_ctim.tv_sec)) +
           '.' + QByteArray::number(qlonglong(status.st_ctim.tv_nsec));
}

} // namespace

// The program as the test starts it: says its folder, starts what it is asked to, says that it is
// ready, then waits until its input ends.
class WaitingProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsToBeEnded()
    {
        const QByteArray starts = qgetenv(waitingSwitch);
        say(QLatin1String(folderLine) + qEnvironmentVariable("ZORVEK_TEST_FOLDER"));
        OwnDisplay display;
        QProcess onDisplay;
        QProcess offscreen;
        const auto end = qScopeGuard([&] {
            for (QProcess *console : {&onDisplay, &offscreen}) {
                console->kill();
                console->waitForFinished();
            }
        });
        if (starts != startsNothing) {
            QVERIFY(display.start());
            say(QLatin1String(displayLine) + display.name());
            startConsole(onDisplay, display.programEnvironment(), QStringLiteral("on-display"));
            startConsole(offscreen, QProcessEnvironment::systemEnvironment(), QStringLiteral("offscreen"));
            QVERIFY(onDisplay.waitForStarted());
            QVERIFY(offscreen.waitForStarted());
            if (starts == startsConsolesUp) {
                QVERIFY(QTest::qWaitFor(
                    [] {
                        return shownFirstPage(QStringLiteral("on-display")) &&
                               shownFirstPage(QStringLiteral("offscreen"));
                    },
                    waitMs(60000)));
            }
        }
        say(QLatin1String(readyLine));
        while (std::getchar() != EOF) {
        }
    }
};

class TestOwnFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderGoesHoweverTheProgramEnds_data();
    void folderGoesHoweverTheProgramEnds();
};

void TestOwnFolders::folderGoesHoweverTheProgramEnds_data()
{
    QTest::addColumn<int>("signal");        // 0: its input ends and so does the program
    QTest::addColumn<bool>("toGroup");      // as a terminal sends it: to the program's process group
    QTest::addColumn<QByteArray>("starts"); // what it starts before it is ended (WaitingProgram)
    const struct
    {
        const char *name;
        int signal;
        bool toGroup;
    } endings[] = {
        {"normal end", 0, false}, {"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGKILL", SIGKILL, false}};
    for (const auto &ending : endings)
        QTest::newRow(ending.name) << ending.signal << ending.toGroup << QByteArray(startsNothing);
    for (const auto &ending : endings) {
        QTest::addRow("%s, its display and consoles up", ending.name)
            << ending.signal << ending.toGroup << QByteArray(startsConsolesUp);
    }
    // Killed while its consoles start: started, perhaps still connecting to their display and bus.
    QTest::newRow("SIGKILL, its consoles starting") << SIGKILL << false << QByteArray(startsConsoles);
}

void TestOwnFolders::folderGoesHoweverTheProgramEnds()
{
    QFETCH(int, signal);
    QFETCH(bool, toGroup);
    QFETCH(QByteArray, starts);
    if (starts != startsNothing) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("needs Xvfb");
        if (!QFileInfo::exists(QStringLiteral("/proc/self/environ")))
            QSKIP("finds the program's processes in /proc");
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Started alone: no folder given. It makes its own in this test's temporary folder.
    environment.remove(QStringLiteral("ZORVEK_TEST_FOLDER"));
    environment.insert(QString::fromLatin1(waitingSwitch), QString::fromLatin1(starts));
    program.setProcessEnvironment(environment);
    // In a process group of its own, as a program started from a shell.
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent")});
    QVERIFY(program.waitForStarted());

    QString folder;
    QString display;
    QStringList said;
    bool ready = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            while (program.canReadLine()) {
                const QString line = QString::fromLocal8Bit(program.readLine()).trimmed();
                said << line;
                if (line.startsWith(QLatin1String(folderLine)))
                    folder = line.mid(int(qstrlen(folderLine)));
                else if (line.startsWith(QLatin1String(displayLine)))
                    display = line.mid(int(qstrlen(displayLine)));
                ready = ready || line == QLatin1String(readyLine);
            }
            return ready || program.state() == QProcess::NotRunning;
        },
        waitMs(120000)));
    QVERIFY2(ready, qPrintable(said.join(u'\n')));
    QVERIFY2(folder.startsWith(QDir::tempPath() + QStringLiteral("/zorvek-test.")), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());
    // Whatever the row finds, nothing of the program outlives it.
    const auto endLeftOvers = qScopeGuard([&folder] {
        for (const QString &left : processesOf(folder))
            ::kill(pid_t(left.section(u':', 0, 0).toInt()), SIGTERM);
    });
    const QByteArray socket = display.isEmpty() ? QByteArray() : displaySocket(display);
    QVERIFY(display.isEmpty() || !socket.isEmpty());
    // Its X server and consoles, as the test looks for them.
    const QStringList running = processesOf(folder);
    QVERIFY2(starts == startsNothing || running.size() >= 3, qPrintable(running.join(QStringLiteral("; "))));

    if (signal == 0)
        program.closeWriteChannel();
    else
        QCOMPARE(::kill(toGroup ? -pid_t(program.processId()) : pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(waitMs(60000)));
    QCOMPARE(program.exitStatus(), signal == 0 ? QProcess::NormalExit : QProcess::CrashExit);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder), waitMs(30000));
    QStringList left;
    const bool noneLeft = QTest::qWaitFor([&] { return (left = processesOf(folder)).isEmpty(); }, waitMs(30000));
    QVERIFY2(noneLeft, qPrintable(QStringLiteral("still running: ") + left.join(QStringLiteral("; "))));
    // Ended, not killed: the server removed its socket. Another server may have made one in its place
    // since.
    if (!socket.isEmpty())
        QVERIFY2(displaySocket(display) != socket, qPrintable(display));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(waitingSwitch)) {
        WaitingProgram waiting;
        return QTest::qExec(&waiting, argc, argv);
    }
    TestOwnFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_own_folders.moc"
