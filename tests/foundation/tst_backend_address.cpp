#include "net/address/backend_address.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

class TestBackendAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void refusalHidesTheUserInformation_data();
    void refusalHidesTheUserInformation();
    void precedence();
    void installationFileThatIsNoFile_data();
    void installationFileThatIsNoFile();
    void apiBase();

private:
    static QString writeIni(const QTemporaryDir &dir, const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("zorvek.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the settings file");
        file.write(content);
        return path;
    }
};

void TestBackendAddress::parse_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("origin"); // empty: refused
    QTest::newRow("default") << "http://127.0.0.1:25608" << "http://127.0.0.1:25608";
    QTest::newRow("https host") << "https://ops.example.net:8443" << "https://ops.example.net:8443";
    QTest::newRow("trailing slash") << "http://10.1.2.3:25608/" << "http://10.1.2.3:25608";
    QTest::newRow("no port") << "http://backend" << "http://backend";
    QTest::newRow("blanks around") << "  http://127.0.0.1:9000  " << "http://127.0.0.1:9000";
    QTest::newRow("path") << "http://127.0.0.1:25608/api/v1" << "";
    QTest::newRow("query") << "http://127.0.0.1:25608?x=1" << "";
    QTest::newRow("fragment") << "http://127.0.0.1:25608#top" << "";
    QTest::newRow("user info") << "http://user:pw@127.0.0.1:25608" << "";
    QTest::newRow("ftp") << "ftp://127.0.0.1:21" << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("no scheme") << "127.0.0.1:25608" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("bad port") << "http://127.0.0.1:99999" << "";
}

void TestBackendAddress::parse()
{
    QFETCH(QString, value);
    QFETCH(QString, origin);
    const auto r = BackendAddress::parse(value, QStringLiteral("the test"));
    if (origin.isEmpty()) {
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(QStringLiteral("the test")), qPrintable(r.error));
    } else {
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.origin.toString(), origin);
    }
}

// The message goes to the error output and a message box: a password given in the address must not
// reach either, whatever else is wrong with the address.
void TestBackendAddress::refusalHidesTheUserInformation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "http://operator:s3cret@127.0.0.1:1"
                                       << "http://***@127.0.0.1:1";
    QTest::newRow("user alone") << "https://operator@ops.example.net"
                                << "https://***@ops.example.net";
    QTest::newRow("with a path") << "http://operator:s3cret@127.0.0.1:1/api"
                                 << "http://***@127.0.0.1:1/api";
    QTest::newRow("\"@\" in the password") << "http://operator:s3@cret@127.0.0.1:1"
                                           << "http://***@127.0.0.1:1";
    QTest::newRow("\"/\" in the password") << "http://operator:s3/cret@127.0.0.1:1"
                                           << "http://***@127.0.0.1:1";
    QTest::newRow("bad port") << "http://operator:s3cret@127.0.0.1:99999"
                              << "http://***@127.0.0.1:99999";
    QTest::newRow("no scheme") << "operator:s3cret@127.0.0.1:1"
                               << "***@127.0.0.1:1";
}

void TestBackendAddress::refusalHidesTheUserInformation()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const auto r = BackendAddress::parse(value, QStringLiteral("the test"));
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(QLatin1Char('"') + shown + QLatin1Char('"')), qPrintable(r.error));
    QVERIFY2(!r.error.contains(QStringLiteral("operator")) && !r.error.contains(QStringLiteral("cret")),
             qPrintable(r.error));
}

void TestBackendAddress::precedence()
{
    QTemporaryDir dir;
    const QString ini = writeIni(dir, "[backend]\nurl=http://10.0.0.5:7000\n");

    auto r = BackendAddress::resolve(QByteArray("http://127.0.0.1:4000"), ini);
    QVERIFY(r.ok());
    QCOMPARE(r.origin.toString(), QStringLiteral("http://127.0.0.1:4000"));
    QVERIFY(r.source.contains(QStringLiteral("ZORVEK_BACKEND_URL")));

    r = BackendAddress::resolve(QByteArray(), ini);
    QVERIFY(r.ok());
    QCOMPARE(r.origin.toString(), QStringLiteral("http://10.0.0.5:7000"));

    r = BackendAddress::resolve(QByteArray(), dir.filePath(QStringLiteral("missing.ini")));
    QVERIFY(r.ok());
    QCOMPARE(r.origin.toString(), QStringLiteral("http://127.0.0.1:25608"));

    // A bad value is refused with a message naming where it came from, not replaced.
    const QString badIni = writeIni(dir, "[backend]\nurl=http://10.0.0.5:7000/api\n");
    r = BackendAddress::resolve(QByteArray(), badIni);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(badIni), qPrintable(r.error));
    r = BackendAddress::resolve(QByteArray("gopher://x"), ini);
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("ZORVEK_BACKEND_URL")));
    // Set but empty is a mistake, not "unset".
    r = BackendAddress::resolve(QByteArray(""), ini);
    QVERIFY(!r.ok());
}

// The installation's settings file is read only where it is a regular file or a link to one. Anything
// else is ignored, said once in the log with its path, and left as it is: the reader opens nothing
// there, so a FIFO cannot hold it.
void TestBackendAddress::installationFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("heard"); // what the log calls it; empty: read
    const auto row = [](const char *name, const char *fixture, const char *heard) {
        QTest::newRow(name) << QString::fromLatin1(fixture) << QString::fromLatin1(heard);
    };
    row("a FIFO", "fifo", "a FIFO");
    row("a directory", "directory", "a directory");
    row("a link to a device", "device", "a device");
    row("a loop of links", "loop", "a loop of links");
    row("a link to a settings file", "link", "");
}

void TestBackendAddress::installationFileThatIsNoFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, heard);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
    if (fixture == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    } else if (fixture == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(ini + QStringLiteral("/kept")));
    } else if (fixture == QLatin1String("device")) {
        // The reader only reads: it cannot change /dev/null through the link.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), ini));
    } else if (fixture == QLatin1String("loop")) {
        QVERIFY(QFile::link(ini, ini));
    } else {
        QVERIFY(QFile::link(writeIni(elsewhere, "[backend]\nurl=http://10.0.0.5:7000\nmax_reply_mb=3\n"), ini));
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    BackendAddress::Resolved r;
    qint64 limit = 0;
    QStringList said;
    {
        const CapturedLog log;
        r = BackendAddress::resolve(QByteArray(), ini);
        limit = BackendAddress::maxReplyBytes(ini);
        said = log.lines();
    }

    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
    if (heard.isEmpty()) {
        QCOMPARE(r.origin.toString(), QStringLiteral("http://10.0.0.5:7000"));
        QCOMPARE(limit, 3 * 1024 * 1024);
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(r.origin.toString(), QStringLiteral("http://127.0.0.1:25608"));
    QCOMPARE(limit, qint64(BackendAddress::defaultMaxReplyMb) * 1024 * 1024);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(ini) && said.first().contains(heard), qPrintable(said.first()));
}

void TestBackendAddress::apiBase()
{
    BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:4321")));
    QCOMPARE(BackendAddress::apiBase(), QStringLiteral("http://127.0.0.1:4321/api/v1"));
}

QTEST_GUILESS_MAIN(TestBackendAddress)
#include "tst_backend_address.moc"
