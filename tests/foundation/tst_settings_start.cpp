// The program started as a user starts it, with something no settings file should be in place of the
// user's settings file: it reaches its login page with default settings and says in its log what it
// moved aside. It runs in a child process with a time limit, so that a start that waits for ever fails.
#include "own_folders.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestSettingsStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reachesTheLoginPage_data();
    void reachesTheLoginPage();
};

void TestSettingsStart::reachesTheLoginPage_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("heard"); // what the log calls it
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("a FIFO");
    QTest::newRow("a directory") << QStringLiteral("directory") << QStringLiteral("a directory");
}

void TestSettingsStart::reachesTheLoginPage()
{
    QFETCH(QString, fixture);
    QFETCH(QString, heard);
    QTemporaryDir config;
    const QString folder = config.filePath(QStringLiteral("Zorvek"));
    const QString file = folder + QStringLiteral("/Zorvek.ini");
    QVERIFY(QDir().mkpath(folder));
    if (fixture == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(file + QStringLiteral("/kept")));

    QProcess program;
    QByteArray errors;
    connect(&program, &QProcess::readyReadStandardError, &program,
            [&program, &errors] { errors += program.readAllStandardError(); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), config.filePath(QStringLiteral("cache")));
    // The login page sends nothing until the user logs in.
    environment.insert(QStringLiteral("ZORVEK_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
    program.setProcessEnvironment(environment);
    endWithTheProgram(program);
    program.start(QStringLiteral(ZORVEK_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });

    // Once its first frame is out the login page keeps the first start in the settings file, which
    // is looked at before it is opened: a FIFO would hold the test as it held the program.
    const auto firstStartKept = [&file] {
        if (!QFileInfo(file).isFile())
            return false;
        QFile settings(file);
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("app_first");
    };
    QVERIFY2(QTest::qWaitFor(firstStartKept, waitMs(60000)), errors.constData());
    QCOMPARE(program.state(), QProcess::Running);

    // What stood there is kept aside, as it was, and the log names it and where it went.
    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("Zorvek.ini.unusable-*")}, QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    const QFileInfo kept(QDir(folder).filePath(aside.first()));
    if (fixture == QLatin1String("fifo"))
        QVERIFY(!kept.isFile() && !kept.isDir() && kept.exists());
    else
        QVERIFY(QFileInfo(kept.filePath() + QStringLiteral("/kept")).isDir());
    const QString log = QString::fromLocal8Bit(errors);
    QVERIFY2(log.contains(file + QStringLiteral(" is ") + heard) && log.contains(kept.filePath()), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestSettingsStart)
#include "tst_settings_start.moc"
