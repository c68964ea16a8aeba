// The program as a user starts it: the launcher loads the console module from its own folder.
#include "services/storage.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsTheConsoleBesideIt();
    void saysWhenTheConsoleIsMissing();
};

namespace {

// The program with configuration and cache folders and a back end of its own; the test ends it.
void startProgram(QProcess &program, const QString &path, const QString &configHome, const QString &origin)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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

} // namespace

void TestLauncher::startsTheConsoleBesideIt()
{
    QTemporaryDir config;
    SimBackend backend;
    // A login stored earlier: the console opens its frame and asks the back end for its data.
    Storage::setLocation(config.filePath(QStringLiteral("Zorvek")));
    QVERIFY(Storage::setString(QStringLiteral("token"), QStringLiteral("launcher-token")));
    QProcess program;
    startProgram(program, QStringLiteral(ZORVEK_PROGRAM), config.path(), backend->origin());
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
    QTemporaryDir alone;
    QTemporaryDir config;
    const QString copy = alone.filePath(QStringLiteral("zorvek"));
    QVERIFY(QFile::copy(QStringLiteral(ZORVEK_PROGRAM), copy));
    QProcess program;
    QByteArray errors;
    connect(&program, &QProcess::readyReadStandardError, this,
            [&program, &errors] { errors += program.readAllStandardError(); });
    startProgram(program, copy, config.path(), QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(errors.contains("zorvek: The console cannot be loaded: "), 120000);
    QVERIFY2(errors.contains(QFile::encodeName(alone.path())), errors.constData()); // looked for beside the copy
    // Nothing of the console ran: no preferences were written.
    QVERIFY(!QFile::exists(config.filePath(QStringLiteral("Zorvek/Zorvek.ini"))));
    endProgram(program);
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
