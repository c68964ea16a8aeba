#include "services/storage.h"
#include "test_support.h"

#include <QFile>
#include <QSettings>
#include <QTest>

class TestStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingKeys();
    void readAfterWrite();
    void largeStringPieces_data();
    void largeStringPieces();
    void siteRecordRoundTrip();
    void tokensProtectedAtRest();
    void clearValueStillReadable();
    void wrongKeyReadsAsLoggedOut();
    void integersReadBackFromText();
};

void TestStorage::missingKeys()
{
    TempStore store;
    QVERIFY(!UserService::isLogin());
    QCOMPARE(Storage::getString(QStringLiteral("app_left_sel")), QString());
    QVERIFY(!Storage::getData().has_value());
    QVERIFY(UserService::getUserInfo().isEmpty());
}

void TestStorage::readAfterWrite()
{
    TempStore store;
    Storage::setString(QStringLiteral("token"), QStringLiteral(" "));
    QVERIFY(UserService::isLogin()); // one blank counts as logged in
    Storage::setString(QStringLiteral("token"), QString());
    QVERIFY(!UserService::isLogin());
    Storage::setString(QStringLiteral("list_my_def_Key"), QStringLiteral("xuhao,ip,shishisuanli"));
    QCOMPARE(Storage::getString(QStringLiteral("list_my_def_Key")), QStringLiteral("xuhao,ip,shishisuanli"));
    Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
    Storage::reset(); // read back from the file
    QCOMPARE(Storage::getString(QStringLiteral("app_first")), QStringLiteral(" 1"));
    QCOMPARE(Storage::getString(QStringLiteral("list_my_def_Key")), QStringLiteral("xuhao,ip,shishisuanli"));
}

void TestStorage::largeStringPieces_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("23 characters") << QStringLiteral("abcdefghij0123456789xyz")
                                   << QStringList{"abcdefghij", "0123456789", "xyz"};
    QTest::newRow("exactly 10") << QStringLiteral("0123456789") << QStringList{"0123456789"};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("chinese") << QStringLiteral("令牌令牌令牌令牌令牌令") << QStringList{"令牌令牌令牌令牌令牌", "令"};
}

void TestStorage::largeStringPieces()
{
    QFETCH(QString, value);
    QFETCH(QStringList, pieces);
    TempStore store;
    for (const QString &key : {QStringLiteral("k"), QStringLiteral("lar_token")}) {
        Storage::saveLargeString(value, key);
        QCOMPARE(Storage::getInt(key + "_count", -1), pieces.size());
        for (int i = 0; i < pieces.size(); ++i)
            QCOMPARE(Storage::getString(key + "_" + QString::number(i)), pieces.at(i));
        QVERIFY(!Storage::contains(key + "_" + QString::number(pieces.size())));
    }
}

void TestStorage::siteRecordRoundTrip()
{
    TempStore store;
    const nlohmann::ordered_json site = {{"id", 12}, {"name", "站点 <b>A</b>"}, {"contract_power", 3.0},
                                         {"contract_power_unit", nullptr}};
    Storage::setData(QStringLiteral("site_select"), site);
    Storage::reset();
    const auto back = Storage::getData();
    QVERIFY(back.has_value());
    QCOMPARE(QString::fromStdString(back->dump()), QString::fromStdString(site.dump()));
    QVERIFY(back->at("contract_power").is_number_float());
}

void TestStorage::tokensProtectedAtRest()
{
    TempStore store;
    const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret-token-value");
    const QString refresh = QStringLiteral("refresh-7f3a9c2b41d0");
    Storage::setString(QStringLiteral("token"), token);
    Storage::setString(QStringLiteral("refresh_token"), refresh);
    Storage::saveLargeString(token, QStringLiteral("lar_token"));
    Storage::setString(QStringLiteral("user_name"), QStringLiteral("admin"));

    QFile file(Storage::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    for (const QString &secret : {token, refresh, token.left(10), token.mid(10, 10)}) {
        QVERIFY2(!raw.contains(secret.toUtf8()), qPrintable(secret));
        QVERIFY2(!raw.contains(secret.toUtf8().toBase64()), qPrintable(secret));
    }
    QVERIFY(raw.contains("zv1:"));
    QVERIFY2(raw.contains("lar_token_count=4"), raw.constData());
    QVERIFY(raw.contains("user_name=admin"));

    Storage::reset();
    QCOMPARE(Storage::getString(QStringLiteral("token")), token);
    QCOMPARE(Storage::getString(QStringLiteral("refresh_token")), refresh);
    QCOMPARE(Storage::getString(QStringLiteral("lar_token_0")), token.left(10));

    const QFile::Permissions perms = QFile::permissions(store.dir() + "/token.key");
    QCOMPARE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestStorage::clearValueStillReadable()
{
    TempStore store;
    {
        QSettings raw(Storage::filePath(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("token"), QStringLiteral("plain-old-token"));
    }
    Storage::reset();
    QCOMPARE(Storage::getString(QStringLiteral("token")), QStringLiteral("plain-old-token"));
    QVERIFY(UserService::isLogin());
}

void TestStorage::wrongKeyReadsAsLoggedOut()
{
    TempStore store;
    Storage::setString(QStringLiteral("token"), QStringLiteral("a-token"));
    Storage::reset();
    QFile key(store.dir() + "/token.key");
    QVERIFY(key.open(QIODevice::ReadWrite));
    QByteArray bytes = key.readAll();
    bytes[0] = char(bytes[0] ^ 0x5a);
    key.seek(0);
    key.write(bytes);
    key.close();
    QCOMPARE(Storage::getString(QStringLiteral("token")), QString());
    QVERIFY(!UserService::isLogin());

    QVERIFY(QFile::remove(store.dir() + "/token.key"));
    QCOMPARE(Storage::getString(QStringLiteral("token")), QString());
}

void TestStorage::integersReadBackFromText()
{
    TempStore store;
    Storage::setInt(QStringLiteral("lar_refresh_token_count"), 4);
    Storage::reset();
    QCOMPARE(Storage::getInt(QStringLiteral("lar_refresh_token_count")), 4);
    QCOMPARE(Storage::getString(QStringLiteral("lar_refresh_token_count")), QStringLiteral("4"));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
