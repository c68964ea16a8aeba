// A test program started alone makes a folder of its own (tests/support/own_folders.cpp) and removes
// it however it ends: at its normal end, on Ctrl-C and SIGTERM, which QtTest's own handler raises
// again past every exit handler, and when killed. The test starts itself as such a program, as a
// program started alone, and ends it each way.
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Set for the program this test starts, which then waits to be ended instead of testing.
constexpr char waitingSwitch[] = "ZORVEK_OWN_FOLDERS_WAITING";
constexpr char folderLine[] = "folder: ";

} // namespace

// The program as the test starts it: says its folder, then waits until its input ends.
class WaitingProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsToBeEnded()
    {
        std::printf("%s%s\n", folderLine, qgetenv("ZORVEK_TEST_FOLDER").constData());
        std::fflush(stdout);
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
    QTest::addColumn<int>("signal");   // 0: its input ends and so does the program
    QTest::addColumn<bool>("toGroup"); // as a terminal sends it: to the program's process group
    QTest::newRow("normal end") << 0 << false;
    QTest::newRow("Ctrl-C") << SIGINT << true;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGKILL") << SIGKILL << false;
}

void TestOwnFolders::folderGoesHoweverTheProgramEnds()
{
    QFETCH(int, signal);
    QFETCH(bool, toGroup);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Started alone: no folder given. It makes its own in this test's temporary folder.
    environment.remove(QStringLiteral("ZORVEK_TEST_FOLDER"));
    environment.insert(QString::fromLatin1(waitingSwitch), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    // In a process group of its own, as a program started from a shell.
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent")});
    QVERIFY(program.waitForStarted());

    QString folder;
    QVERIFY(QTest::qWaitFor(
        [&] {
            while (program.canReadLine()) {
                const QString line = QString::fromLocal8Bit(program.readLine()).trimmed();
                if (line.startsWith(QLatin1String(folderLine)))
                    folder = line.mid(int(qstrlen(folderLine)));
            }
            return !folder.isEmpty() || program.state() == QProcess::NotRunning;
        },
        waitMs(60000)));
    QVERIFY2(folder.startsWith(QDir::tempPath() + QStringLiteral("/zorvek-test.")), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());

    if (signal == 0)
        program.closeWriteChannel();
    else
        QCOMPARE(::kill(toGroup ? -pid_t(program.processId()) : pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(waitMs(60000)));
    QCOMPARE(program.exitStatus(), signal == 0 ? QProcess::NormalExit : QProcess::CrashExit);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder), waitMs(30000));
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
