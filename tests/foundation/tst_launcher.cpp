// The program as a user starts it: the launcher loads the console module from its own folder.
#include "console_entry.h"
#include "own_display.h"
#include "services/storage.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

class TestLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsTheConsoleBesideIt_data();
    void startsTheConsoleBesideIt();
    void saysWhenTheConsoleIsMissing();
    void refusesAConsoleThatCannotBeBound();
    void refusesADamagedConsole_data();
    void refusesADamagedConsole();
    void runsTheConsoleBeforeTheStepAfterTheLoadEnds();
    void endsOnARefusedAddressWhereNoOneSeesABox_data();
    void endsOnARefusedAddressWhereNoOneSeesABox();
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
    program.start(path, {});
}

void endProgram(QProcess &program)
{
    program.kill();
    program.waitForFinished();
}

// A copy of the program alone in a folder of its own, started against a port nothing listens on,
// with what it writes to its error output; ended with the fixture.
struct LoneProgram
{
    QTemporaryDir folder;
    QTemporaryDir config;
    QProcess process;
    QByteArray errors;

    ~LoneProgram() { endProgram(process); }

    // With `module` beside the copy as its console module, where one is given.
    [[nodiscard]] bool start(const QString &module = {})
    {
        return startWith([&module](const QString &path) { return module.isEmpty() || QFile::copy(module, path); });
    }

    // With whatever `place` puts at the path of the console module beside the copy.
    [[nodiscard]] bool startWith(const std::function<bool(const QString &path)> &place)
    {
        const QString copy = folder.filePath(QStringLiteral("zorvek"));
        if (!QFile::copy(QStringLiteral(ZORVEK_PROGRAM), copy) || !place(folder.filePath(QStringLiteral("zorvek_console.so"))))
            return false;
        QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                         [this] { errors += process.readAllStandardError(); });
        startProgram(process, copy, config.path(), QStringLiteral("http://127.0.0.1:9"));
        return process.waitForStarted();
    }
};

} // namespace

// On a desktop platform the launcher connects to the session bus on a thread of its own and loads the
// module after it; without a bus address D-Bus first looks for one. The console starts either way.
void TestLauncher::startsTheConsoleBesideIt_data()
{
    QTest::addColumn<bool>("onDisplay");
    QTest::newRow("offscreen") << false;
    QTest::newRow("X display without a session bus") << true;
}

void TestLauncher::startsTheConsoleBesideIt()
{
    QFETCH(bool, onDisplay);
    OwnDisplay display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (onDisplay) {
        if (!display.start())
            QSKIP("needs Xvfb");
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        // libxkbcommon-x11 copies the keymap's names with strndup from buffers without a terminator,
        // which the strict string checks report as an overflow.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               .replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0")));
    }
    QTemporaryDir config;
    SimBackend backend;
    // A login stored earlier: the console opens its frame and asks the back end for its data.
    Storage::setLocation(config.filePath(QStringLiteral("Zorvek")));
    QVERIFY(Storage::setString(QStringLiteral("token"), QStringLiteral("launcher-token")));
    QProcess program;
    startProgram(program, QStringLiteral(ZORVEK_PROGRAM), config.path(), backend->origin(), environment);
    QVERIFY(program.waitForStarted());
    const auto askedWithToken = [&backend] {
        const auto &requests = backend->requests();
        return std::any_of(requests.begin(), requests.end(), [](const sim::RecordedRequest &request) {
            return request.header("authorization") == "Bearer launcher-token";
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedWithToken(), 120000);
    QCOMPARE(program.state(), QProcess::Running);
    endProgram(program);
}

void TestLauncher::saysWhenTheConsoleIsMissing()
{
    LoneProgram lone;
    QVERIFY(lone.start());
    QTRY_VERIFY_WITH_TIMEOUT(lone.errors.contains("zorvek: The console cannot be loaded: "), 120000);
    // Looked for beside the copy.
    QVERIFY2(lone.errors.contains(QFile::encodeName(lone.folder.path())), lone.errors.constData());
    // Nothing of the console ran: no preferences were written.
    QVERIFY(!QFile::exists(lone.config.filePath(QStringLiteral("Zorvek/Zorvek.ini"))));
}

// The module is loaded lazily, yet one that refers to something no library defines is refused as it
// loads, with the reason, before any of it runs; it does not fail later at the call.
void TestLauncher::refusesAConsoleThatCannotBeBound()
{
    LoneProgram lone;
    QVERIFY(lone.start(QStringLiteral(ZORVEK_UNBOUND_MODULE)));
    QTRY_VERIFY_WITH_TIMEOUT(lone.errors.contains("zorvek: The console cannot be loaded: ") ||
                                 lone.process.state() == QProcess::NotRunning,
                             120000);
    QVERIFY2(lone.errors.contains("zorvek: The console cannot be loaded: "), lone.errors.constData());
    QVERIFY2(lone.errors.contains("zorvek_test_defined_nowhere"), lone.errors.constData());
}

// What stands in the console module's place is checked before the dynamic loader sees it: a module
// cut short inside the part the loader maps would end the start by a bus error, and a pipe would hold
// it for ever. Each is refused with the reason, as is a library without the console's entry point.
void TestLauncher::refusesADamagedConsole_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("cut at 1,000 bytes") << "1000" << QByteArray("is cut short");
    QTest::newRow("cut at 64 KiB") << "65536" << QByteArray("is cut short");
    QTest::newRow("cut in half") << "half" << QByteArray("is cut short");
    QTest::newRow("a pipe") << "pipe" << QByteArray("is not a regular file");
    QTest::newRow("a link to a pipe") << "link to pipe" << QByteArray("is not a regular file");
    QTest::newRow("another library") << "another library"
                                     << QByteArray("has no entry point ") + ConsoleModule::entryName;
}

void TestLauncher::refusesADamagedConsole()
{
    QFETCH(QString, damage);
    QFETCH(QByteArray, reason);
    const QString module = QFileInfo(QStringLiteral(ZORVEK_PROGRAM)).dir().filePath(QStringLiteral("zorvek_console.so"));
    QTemporaryDir elsewhere;
    const auto place = [&](const QString &path) {
        if (damage == QLatin1String("pipe"))
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (damage == QLatin1String("link to pipe")) {
            const QString pipe = elsewhere.filePath(QStringLiteral("pipe"));
            return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && QFile::link(pipe, path);
        }
        if (damage == QLatin1String("another library"))
            return QFile::copy(QStringLiteral(ZORVEK_NO_ENTRY_MODULE), path);
        QFile whole(module);
        QFile cut(path);
        if (!whole.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly))
            return false;
        const qint64 keep = damage == QLatin1String("half") ? whole.size() / 2 : damage.toLongLong();
        return keep < whole.size() && cut.write(whole.read(keep)) == keep;
    };
    LoneProgram lone;
    QVERIFY(lone.startWith(place));
    QTRY_VERIFY_WITH_TIMEOUT(lone.process.state() == QProcess::NotRunning, 120000);
    lone.errors += lone.process.readAllStandardError();
    QCOMPARE(lone.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(lone.process.exitCode() == 2, lone.errors.constData());
    QVERIFY2(lone.errors.contains("zorvek: The console cannot be loaded: "), lone.errors.constData());
    QVERIFY2(lone.errors.contains(reason), lone.errors.constData());
}

// The module's step after its load (the font configuration) goes on beside the console: the console
// runs without waiting for it, and the step still runs in full before the program ends.
void TestLauncher::runsTheConsoleBeforeTheStepAfterTheLoadEnds()
{
    LoneProgram lone;
    QVERIFY(lone.start(QStringLiteral(ZORVEK_AFTER_LOAD_MODULE)));
    QTRY_VERIFY_WITH_TIMEOUT(lone.process.state() == QProcess::NotRunning, 120000);
    lone.errors += lone.process.readAllStandardError();
    QCOMPARE(lone.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lone.process.exitCode(), 3);
    const qsizetype ran = lone.errors.indexOf("console ran\n");
    QVERIFY2(ran >= 0 && lone.errors.indexOf("after load: the console ran first\n") > ran, lone.errors.constData());
}

// A refused back-end address is said on the error output. Where no one could press OK in a message
// box, the program ends there instead of waiting for it; the password given in the address is shown
// nowhere.
void TestLauncher::endsOnARefusedAddressWhereNoOneSeesABox_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
    QTest::newRow("minimal") << QStringLiteral("minimal");
}

void TestLauncher::endsOnARefusedAddressWhereNoOneSeesABox()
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

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
