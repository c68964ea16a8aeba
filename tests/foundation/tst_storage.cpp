#include "services/pref_keys.h"
#include "services/storage.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSettings>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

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
    void everyListedSecretSealed();
    void clearValueStillReadable();
    void wrongKeyReadsAsLoggedOut();
    void unusableKeyFileIsReplaced_data();
    void unusableKeyFileIsReplaced();
    void unsealableTokenIsNotStored();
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
    const nlohmann::ordered_json site = {
        {"id", 12}, {"name", "站点 <b>A</b>"}, {"contract_power", 3.0}, {"contract_power_unit", nullptr}};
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

// Whatever the keys of the secrets are called, each value stored under one of them, and each piece
// of a chunked copy, reaches the settings file sealed.
void TestStorage::everyListedSecretSealed()
{
    TempStore store;
    QStringList secrets;
    for (const QString &key : PrefKeys::secretKeys) {
        const QString value = QStringLiteral("whole-secret-of-%1-4f1c").arg(key);
        QVERIFY(Storage::setString(key, value));
        secrets << value;
    }
    QStringList pieceKeys;
    for (const QString &key : PrefKeys::secretChunkedKeys) {
        // Pieces of ten, each one unlike any other.
        const QString value = QStringLiteral("%1:piece-one+%1:piece-two+%1:piece-3").arg(secrets.size());
        Storage::saveLargeString(value, key);
        const int count = Storage::getInt(PrefKeys::chunkCount(key), -1);
        QVERIFY(count >= 3);
        QVERIFY(!Storage::isSecretKey(PrefKeys::chunkCount(key)));
        for (int i = 0; i < count; ++i) {
            pieceKeys << PrefKeys::chunkPiece(key, i);
            secrets << value.mid(i * 10, 10);
        }
    }
    QVERIFY(pieceKeys.size() >= 6);

    QFile file(Storage::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    for (const QString &secret : std::as_const(secrets)) {
        QVERIFY2(!raw.contains(secret.toUtf8()), qPrintable(secret));
        QVERIFY2(!raw.contains(secret.toUtf8().toBase64()), qPrintable(secret));
    }
    Storage::reset();
    QSettings settings(Storage::filePath(), QSettings::IniFormat);
    for (const QString &key : PrefKeys::secretKeys + pieceKeys) {
        QVERIFY2(Storage::isSecretKey(key), qPrintable(key));
        QVERIFY2(settings.value(key).toString().startsWith(QLatin1String("zv1:")), qPrintable(key));
    }
    for (int i = 0; i < PrefKeys::secretKeys.size(); ++i)
        QCOMPARE(Storage::getString(PrefKeys::secretKeys.at(i)), secrets.at(i));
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

namespace {

QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

void keepLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines() << message;
}

bool isUsableKey(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & 07777) == 0600 && st.st_size == 32 && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

} // namespace

// A key file that is not what the store makes is never used: the sealed values read as logged
// out, the file is moved aside (said once in the log), and a new key seals from then on. Each
// fixture fails the check even for root.
void TestStorage::unusableKeyFileIsReplaced_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("mode 0644") << "mode";
    QTest::newRow("10 bytes") << "short";
    QTest::newRow("a directory") << "directory";
    QTest::newRow("a dangling link") << "dangling";
    QTest::newRow("a link to a key-like file") << "link";
    QTest::newRow("a second hard link") << "hard link";
    QTest::newRow("another user's file") << "owner";
}

void TestStorage::unusableKeyFileIsReplaced()
{
    QFETCH(QString, fixture);
    TempStore store;
    QTemporaryDir elsewhere;
    const QString keyPath = store.dir() + "/token.key";
    QVERIFY(Storage::setString(QStringLiteral("token"), QStringLiteral("sealed-before")));
    QVERIFY(isUsableKey(keyPath));
    QFile key(keyPath);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray oldKey = key.readAll();
    key.close();

    const QString target = elsewhere.filePath(QStringLiteral("target"));
    if (fixture == QLatin1String("mode")) {
        QVERIFY(key.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (fixture == QLatin1String("short")) {
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(oldKey.left(10));
        key.close();
    } else if (fixture == QLatin1String("directory")) {
        QVERIFY(key.remove());
        QVERIFY(QDir().mkdir(keyPath));
    } else if (fixture == QLatin1String("dangling")) {
        QVERIFY(key.remove());
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("missing")), keyPath));
    } else if (fixture == QLatin1String("link")) {
        // The very key, mode 0600, but reached through a link: someone else decides what it holds.
        QVERIFY(key.rename(target));
        QVERIFY(QFile::link(target, keyPath));
    } else if (fixture == QLatin1String("hard link")) {
        // The very key under a second name (on the same file system): whoever holds that name
        // reads and changes it.
        QCOMPARE(::link(QFile::encodeName(keyPath).constData(), QFile::encodeName(store.dir() + "/copy").constData()),
                 0);
    } else if (fixture == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QCOMPARE(::chown(QFile::encodeName(keyPath).constData(), 65534, 65534), 0);
    }

    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    Storage::reset();
    const QString read = Storage::getString(QStringLiteral("token"));
    const bool loggedIn = UserService::isLogin();
    const bool sealed = Storage::setString(QStringLiteral("token"), QStringLiteral("sealed-after"));
    qInstallMessageHandler(previous);

    QCOMPARE(read, QString());
    QVERIFY(!loggedIn);
    QVERIFY(sealed);
    QCOMPARE(logLines().filter(QStringLiteral("key file")).size(), 1);
    QVERIFY(isUsableKey(keyPath));
    QVERIFY(QFile(keyPath).open(QIODevice::ReadOnly));
    Storage::reset();
    QCOMPARE(Storage::getString(QStringLiteral("token")), QStringLiteral("sealed-after"));
    // The bad one is kept aside for a look, not followed or deleted.
    QCOMPARE(
        QDir(store.dir())
            .entryList({QStringLiteral("token.key.unusable-*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size(),
        1);
    if (fixture == QLatin1String("link") || fixture == QLatin1String("hard link")) {
        QFile linked(fixture == QLatin1String("link") ? target : store.dir() + "/copy");
        QVERIFY(linked.open(QIODevice::ReadOnly));
        QCOMPARE(linked.readAll(), oldKey);
    }
}

// Where no key can be made (the store's folder lies under a regular file), a token is not stored
// at all: not empty, not in the clear.
void TestStorage::unsealableTokenIsNotStored()
{
    TempStore store;
    QFile blocker(store.dir() + "/FILE");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Storage::setLocation(store.dir() + "/FILE/store");
    QVERIFY(!Storage::setString(QStringLiteral("token"), QStringLiteral("a-token")));
    QVERIFY(!Storage::contains(QStringLiteral("token")));
    QVERIFY(!UserService::isLogin());
    QVERIFY(Storage::setString(QStringLiteral("user_name"), QStringLiteral("admin")));
    Storage::setLocation(store.dir());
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
