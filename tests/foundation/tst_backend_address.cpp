#include "net/address/backend_address.h"

#include <QTemporaryDir>
#include <QTest>

#include <QFile>

class TestBackendAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void refusalHidesTheUserInformation_data();
    void refusalHidesTheUserInformation();
    void precedence();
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

void TestBackendAddress::apiBase()
{
    BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:4321")));
    QCOMPARE(BackendAddress::apiBase(), QStringLiteral("http://127.0.0.1:4321/api/v1"));
}

QTEST_GUILESS_MAIN(TestBackendAddress)
#include "tst_backend_address.moc"
