#include "services/file_service_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFileSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
};

void TestFileSettings::resolve_data()
{
    QTest::addColumn<QByteArray>("envUrl"); // null: not set
    QTest::addColumn<QByteArray>("envUid");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<QString>("ini");  // text of zorvek.ini; empty: no file
    QTest::addColumn<QString>("base"); // expected base; empty: not set up
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("problemHas"); // part of the problem text

    const QByteArray unset;
    QTest::newRow("environment, https with path") << QByteArray("https://files.example.net/store") << QByteArray("u1")
                                                  << QByteArray("s") << QString() << "https://files.example.net/store/"
                                                  << "u1"
                                                  << "";
    QTest::newRow("settings file, loopback http")
        << unset << unset << QByteArray("s") << "[fileservice]\nurl=http://127.0.0.1:25609\nuid=u2\n"
        << "http://127.0.0.1:25609/"
        << "u2"
        << "";
    QTest::newRow("environment wins over the file") << QByteArray("http://localhost:1/") << QByteArray("env")
                                                    << QByteArray("s") << "[fileservice]\nurl=https://other\nuid=ini\n"
                                                    << "http://localhost:1/"
                                                    << "env"
                                                    << "";
    QTest::newRow("http to another host")
        << QByteArray("http://files.example.net/") << QByteArray("u") << QByteArray("s") << QString() << ""
        << ""
        << "ZORVEK_FILE_SERVICE_URL";
    QTest::newRow("bad value in the file named")
        << unset << unset << QByteArray("s") << "[fileservice]\nurl=ftp://x/\nuid=u\n"
        << ""
        << ""
        << "[fileservice] url in";
    QTest::newRow("user in address") << QByteArray("https://me:pw@files.example.net/") << QByteArray("u")
                                     << QByteArray("s") << QString() << ""
                                     << ""
                                     << "ZORVEK_FILE_SERVICE_URL";
    QTest::newRow("empty variable does not fall back")
        << QByteArray("") << QByteArray("u") << QByteArray("s") << "[fileservice]\nurl=https://ok/\n"
        << ""
        << ""
        << "ZORVEK_FILE_SERVICE_URL";
    QTest::newRow("nothing") << unset << unset << unset << QString() << ""
                             << ""
                             << "no address";
    QTest::newRow("no uid") << QByteArray("https://f/") << unset << QByteArray("s") << QString() << ""
                            << ""
                            << "no uid";
    QTest::newRow("salt never from the file")
        << unset << unset << unset << "[fileservice]\nurl=https://f/\nuid=u\nsalt=s\n"
        << ""
        << ""
        << "no salt";
}

void TestFileSettings::resolve()
{
    QFETCH(QByteArray, envUrl);
    QFETCH(QByteArray, envUid);
    QFETCH(QByteArray, salt);
    QFETCH(QString, ini);
    QFETCH(QString, base);
    QFETCH(QString, uid);
    QFETCH(QString, problemHas);
    QTemporaryDir dir;
    FileServiceSettings::Sources sources{envUrl, envUid, salt, dir.filePath(QStringLiteral("zorvek.ini"))};
    if (!ini.isEmpty()) {
        QFile file(sources.iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    const FileServiceSettings settings = FileServiceSettings::resolve(sources);
    QCOMPARE(settings.ok(), !base.isEmpty());
    if (settings.ok()) {
        QCOMPARE(settings.base.toString(), base);
        QCOMPARE(settings.uid, uid);
        QCOMPARE(settings.salt, QString::fromUtf8(salt));
    } else {
        QVERIFY2(settings.problem.contains(problemHas), qPrintable(settings.problem));
        QVERIFY(!settings.problem.contains(QStringLiteral("=s")));
    }
}

QTEST_GUILESS_MAIN(TestFileSettings)
#include "tst_file_settings.moc"
