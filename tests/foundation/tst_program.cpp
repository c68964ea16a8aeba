// The program as a user starts it.
#include "own_display.h"
#include "own_folders.h"
#include "services/storage.h"
#include "test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheStoredLogin_data();
    void startsWithTheStoredLogin();
    void endsOnARefusedAddressWhereNoOneSeesABox_data();
    void endsOnARefusedAddressWhereNoOneSeesABox();
    void saysWhichTricksItLeavesOut_data();
    void saysWhichTricksItLeavesOut();
};

namespace {

// The program with configuration and cache folders and a back end of its own; the test ends it.
void startProgram(QProcess &program, const QString &path, const QString &configHome, const QString &origin,
                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), configHome + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("ZORVEK_BACKEND_URL"), origin);
    program.setProcessEnvironment(environment);
    endWithTheProgram(program);
    program.start(path, {});
}

void endProgram(QProcess &program)
{
    program.kill();
    program.waitForFinished();
}

} // namespace

// On a desktop platform the session bus is connected on a thread of its own before the application
// object; without a bus address, as in a bare X session, D-Bus first looks for one (it forks to
// autolaunch one). The console starts either way, and plain.
void TestProgram::startsWithTheStoredLogin_data()
{
    QTest::addColumn<bool>("onDisplay");
    QTest::addColumn<QString>("leftOut");
    QTest::newRow("offscreen") << false << QString();
    QTest::newRow("X display without a session bus") << true << QString();
    QTest::newRow("X display, plain") << true << QStringLiteral("all");
}

void TestProgram::startsWithTheStoredLogin()
{
    QFETCH(bool, onDisplay);
    QFETCH(QString, leftOut);
    OwnDisplay display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (onDisplay) {
        if (!display.start())
            QSKIP("needs Xvfb");
        // The one place a console goes without a bus address: the look for a bus is what these rows
        // are for. Where dbus-launch is installed, the bus it starts ends with the display, and the
        // display with the test however it ends.
        environment = display.programEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }
    if (!leftOut.isEmpty())
        environment.insert(QStringLiteral("ZORVEK_START_LEAVE_OUT"), leftOut);
    QTemporaryDir config;
    SimBackend backend;
    // A login stored earlier: the console opens its frame and asks the back end for its data.
    Storage::setLocation(config.filePath(QStringLiteral("Zorvek")));
    Storage::setString(QStringLiteral("token"), QStringLiteral("stored-token"));
    QProcess program;
    startProgram(program, QStringLiteral(ZORVEK_PROGRAM), config.path(), backend->origin(), environment);
    QVERIFY(program.waitForStarted());
    const auto askedWithToken = [&backend] {
        const auto &requests = backend->requests();
        return std::any_of(requests.begin(), requests.end(), [](const sim::RecordedRequest &request) {
            return request.header("authorization") == "Bearer stored-token";
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedWithToken(), 120000);
    QCOMPARE(program.state(), QProcess::Running);
    endProgram(program);
}

// A refused back-end address is said on the error output. Where no one could press OK in a message
// box, the program ends there instead of waiting for it; the password given in the address is shown
// nowhere.
void TestProgram::endsOnARefusedAddressWhereNoOneSeesABox_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
    QTest::newRow("minimal") << QStringLiteral("minimal");
}

void TestProgram::endsOnARefusedAddressWhereNoOneSeesABox()
{
    QFETCH(QString, platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QTemporaryDir config;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    startProgram(program, QStringLiteral(ZORVEK_PROGRAM), config.path(),
                 QStringLiteral("http://operator:s3cret-word@127.0.0.1:1"), environment);
    const auto end = qScopeGuard([&program] { endProgram(program); });
    QVERIFY(program.waitForStarted());
    // It ends in a few seconds; a box waiting for OK never does.
    QVERIFY2(program.waitForFinished(waitMs(60000)), "the program did not end");
    const QByteArray output = program.readAll();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() != 0, output.constData());
    QVERIFY2(output.contains("zorvek: The back-end address \"http://***@127.0.0.1:1\" from the environment variable "
                             "ZORVEK_BACKEND_URL is not usable"),
             output.constData());
    QVERIFY2(!output.contains("s3cret-word"), output.constData());
}

// The log says once which start-up tricks ZORVEK_START_LEAVE_OUT leaves out of the run, and warns of a
// name in it that is no trick, which leaves out nothing. A refused address ends the run right after.
void TestProgram::saysWhichTricksItLeavesOut_data()
{
    QTest::addColumn<QString>("leaveOut");
    QTest::addColumn<QStringList>("said");
    const auto leftOut = [](const char *tricks) {
        return QStringLiteral("zorvek.start: start-up tricks left out: ") + QLatin1String(tricks);
    };
    const QString plain = QStringLiteral("zorvek.start: every start-up trick is left out: the plain start");
    const auto noTrick = [](const char *name) {
        return QStringLiteral("zorvek.start: ZORVEK_START_LEAVE_OUT names \"%1\", which is no start-up trick; it "
                              "leaves out nothing (the tricks: bus, fontconfig, families, background, carried, "
                              "store, store-present; \"all\" leaves out every one)")
            .arg(QLatin1String(name));
    };
    QTest::newRow("none") << QString() << QStringList();
    QTest::newRow("two, in the tricks' order") << QStringLiteral("store,bus") << QStringList{leftOut("bus, store")};
    QTest::newRow("all") << QStringLiteral("all") << QStringList{plain};
    const QString everyOne = QStringLiteral("bus,fontconfig,families,background,carried,store,store-present");
    QTest::newRow("each by name") << everyOne << QStringList{plain};
    QTest::newRow("a misspelt name beside a trick")
        << QStringLiteral("bus,backgroud") << QStringList{noTrick("backgroud"), leftOut("bus")};
    QTest::newRow("only a name with a blank") << QStringLiteral(" store") << QStringList{noTrick(" store")};
}

void TestProgram::saysWhichTricksItLeavesOut()
{
    QFETCH(QString, leaveOut);
    QFETCH(QStringList, said);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZORVEK_START_LEAVE_OUT"));
    if (!leaveOut.isNull())
        environment.insert(QStringLiteral("ZORVEK_START_LEAVE_OUT"), leaveOut);
    QTemporaryDir config;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    startProgram(program, QStringLiteral(ZORVEK_PROGRAM), config.path(), QStringLiteral("http://127.0.0.1:1/path"),
                 environment);
    const auto end = qScopeGuard([&program] { endProgram(program); });
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForFinished(waitMs(60000)), "the program did not end");
    const QString output = QString::fromUtf8(program.readAll());
    QVERIFY2(output.contains(QStringLiteral("is not usable")), qPrintable(output));
    const QRegularExpression startLine(QStringLiteral("^zorvek\\.start:"));
    QCOMPARE(output.split(QLatin1Char('\n')).filter(startLine), said);
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
