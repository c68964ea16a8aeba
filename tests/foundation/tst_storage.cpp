#include "services/pref_keys.h"
#include "services/storage.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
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
    void unwritableStoreKeepsTheRunInMemory();
    void integersReadBackFromText();
    void settingsFileThatIsNoFile_data();
    void settingsFileThatIsNoFile();
    void settingsKeptInMemoryWhereTheyCannotBeWritten_data();
    void settingsKeptInMemoryWhereTheyCannotBeWritten();
    void settingsFileSwappedForAFifo_data();
    void settingsFileSwappedForAFifo();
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
        Storage::setString(key, value);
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
    Storage::setString(QStringLiteral("token"), QStringLiteral("sealed-before"));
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

    QStringList said;
    QString read;
    bool loggedIn = true;
    {
        const CapturedLog log;
        Storage::reset();
        read = Storage::getString(QStringLiteral("token"));
        loggedIn = UserService::isLogin();
        Storage::setString(QStringLiteral("token"), QStringLiteral("sealed-after"));
        said = log.lines();
    }

    QCOMPARE(read, QString());
    QVERIFY(!loggedIn);
    QCOMPARE(said.filter(QStringLiteral("key file")).size(), 1);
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

// Where the settings cannot be written (here their folder lies under a regular file, which holds for
// root too, so no key can be made either), the run keeps what it writes in memory, tokens included,
// and says so once; nothing reaches the disk, and the next start asks for the login again.
void TestStorage::unwritableStoreKeepsTheRunInMemory()
{
    TempStore store;
    QFile blocker(store.dir() + "/FILE");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Storage::setLocation(store.dir() + "/FILE/store");
    const auto back = qScopeGuard([&store] { Storage::setLocation(store.dir()); });
    QStringList said;
    {
        const CapturedLog log;
        Storage::setString(QStringLiteral("token"), QStringLiteral("a-token"));
        Storage::setString(QStringLiteral("user_name"), QStringLiteral("admin"));
        Storage::saveLargeString(QStringLiteral("a-token"), QStringLiteral("lar_token"));
        said = log.lines().filter(QStringLiteral("preferences:"));
    }
    QVERIFY(UserService::isLogin());
    QCOMPARE(Storage::getString(QStringLiteral("token")), QStringLiteral("a-token"));
    QCOMPARE(Storage::getString(QStringLiteral("user_name")), QStringLiteral("admin"));
    QCOMPARE(Storage::getString(QStringLiteral("lar_token_0")), QStringLiteral("a-token"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("in memory")), qPrintable(said.first()));
    for (QDirIterator it(store.dir(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("a-token"), qPrintable(file.fileName()));
    }

    Storage::reset();
    QVERIFY(!UserService::isLogin());
}

void TestStorage::integersReadBackFromText()
{
    TempStore store;
    Storage::setInt(QStringLiteral("lar_refresh_token_count"), 4);
    Storage::reset();
    QCOMPARE(Storage::getInt(QStringLiteral("lar_refresh_token_count")), 4);
    QCOMPARE(Storage::getString(QStringLiteral("lar_refresh_token_count")), QStringLiteral("4"));
}

// Whatever stands where the settings file or its lock file should be, the store opens without waiting
// on it. What is not a regular file, nor a link to one, is moved aside as it is (said once in the log,
// naming it) and the store starts empty; a damaged regular file is read for what it holds. Either way
// the next change reaches a settings file that the next start reads.
void TestStorage::settingsFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("heard");    // what the log calls it; empty: nothing is moved
    QTest::addColumn<QString>("userName"); // read at the start
    QTest::addColumn<QString>("colour");
    const auto row = [](const char *name, const char *fixture, const char *heard, const char *userName,
                        const char *colour) {
        QTest::newRow(name) << QString::fromLatin1(fixture) << QString::fromLatin1(heard)
                            << QString::fromLatin1(userName) << QString::fromLatin1(colour);
    };
    row("a FIFO", "fifo", "a FIFO", "", "");
    row("a directory", "directory", "a directory", "", "");
    row("a device", "device", "a device", "", "");
    row("a loop of links", "loop", "a loop of links", "", "");
    row("a link that leads nowhere", "dangling", "a link that leads nowhere", "", "");
    row("a FIFO as its lock file", "lock", "a FIFO", "admin", "0xFF1D93FF");
    row("random bytes", "random", "", "", "");
    row("cut short", "cut", "", "", "0xFF1");
    row("a link to a settings file", "link", "", "admin", "0xFF1D93FF");
}

void TestStorage::settingsFileThatIsNoFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, heard);
    QFETCH(QString, userName);
    QFETCH(QString, colour);
    TempStore store;
    QTemporaryDir elsewhere;
    const QString file = Storage::filePath();
    const QString target = fixture == QLatin1String("lock") ? file + QStringLiteral(".lock") : file;
    const auto writeSettings = [](const QString &path) {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("user_name"), QStringLiteral("admin"));
        settings.setValue(QStringLiteral("app_color"), QStringLiteral("0xFF1D93FF"));
    };
    const QByteArray name = QFile::encodeName(target);
    if (fixture == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (fixture == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(target + QStringLiteral("/kept")));
    } else if (fixture == QLatin1String("device")) {
        // A device of the test's own where it may make one. Else a link to /dev/null, but not for root:
        // a store that wrote through the link would replace the system's /dev/null with a file.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
            if (::geteuid() == 0)
                QSKIP("no device can be made here");
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), target));
        }
    } else if (fixture == QLatin1String("loop")) {
        QVERIFY(QFile::link(target + QStringLiteral(".other"), target));
        QVERIFY(QFile::link(target, target + QStringLiteral(".other")));
    } else if (fixture == QLatin1String("dangling")) {
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("missing")), target));
    } else if (fixture == QLatin1String("lock")) {
        writeSettings(file);
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (fixture == QLatin1String("random")) {
        QFile bytes(target);
        QVERIFY(bytes.open(QIODevice::WriteOnly));
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator(72).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        bytes.write(noise);
    } else if (fixture == QLatin1String("cut")) {
        // Within the first value (the keys are written in order).
        writeSettings(target);
        QFile cut(target);
        QVERIFY(cut.open(QIODevice::ReadWrite));
        const qsizetype at = cut.readAll().indexOf("app_color=0xFF1");
        QVERIFY(at > 0);
        QVERIFY(cut.resize(at + qsizetype(qstrlen("app_color=0xFF1"))));
    } else if (fixture == QLatin1String("link")) {
        writeSettings(elsewhere.filePath(QStringLiteral("shared.ini")));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("shared.ini")), target));
    }

    QString readName;
    QString readColour;
    QStringList said;
    {
        const CapturedLog log;
        Storage::reset();
        readName = Storage::getString(QStringLiteral("user_name"));
        readColour = Storage::getString(QStringLiteral("app_color"));
        Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
        Storage::setString(QStringLiteral("token"), QStringLiteral("sealed-token"));
        said = log.lines().filter(QStringLiteral("preferences:"));
    }

    QCOMPARE(readName, userName);
    QCOMPARE(readColour, colour);
    const QStringList aside = QDir(store.dir())
                                  .entryList({QFileInfo(target).fileName() + QStringLiteral(".unusable-*")},
                                             QDir::AllEntries | QDir::System | QDir::Hidden);
    if (heard.isEmpty()) {
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
        QVERIFY2(aside.isEmpty(), qPrintable(aside.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(aside.size(), 1);
        const QString kept = QDir(store.dir()).filePath(aside.first());
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(target + QStringLiteral(" is ") + heard) && said.first().contains(kept),
                 qPrintable(said.first()));
        // Kept as it was, for a look: a link stays a link, and what it leads to is not touched.
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(kept).constData(), &st), 0);
        if (fixture == QLatin1String("fifo") || fixture == QLatin1String("lock"))
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (fixture == QLatin1String("directory"))
            QVERIFY(QFileInfo(kept + QStringLiteral("/kept")).isDir());
        else if (fixture == QLatin1String("device"))
            QVERIFY(S_ISCHR(st.st_mode) || S_ISLNK(st.st_mode));
        else
            QVERIFY(S_ISLNK(st.st_mode));
    }

    // The next start reads what this one wrote, the token sealed.
    Storage::reset();
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(Storage::getString(QStringLiteral("app_first")), QStringLiteral(" 1"));
    QCOMPARE(Storage::getString(QStringLiteral("token")), QStringLiteral("sealed-token"));
    QFile onDisk(file);
    QVERIFY(onDisk.open(QIODevice::ReadOnly));
    QVERIFY(!onDisk.readAll().contains("sealed-token"));
}

// Where the settings cannot be written (what stands at the file's place cannot be moved, or the
// folder or the file may not be written), the run starts from what the file holds, keeps what it
// writes in memory, tokens included, says so once and writes nothing; it does not wait on a FIFO.
void TestStorage::settingsKeptInMemoryWhereTheyCannotBeWritten_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("userName"); // read at the start
    QTest::addColumn<QString>("why");      // in the log line
    QTest::newRow("a FIFO that cannot be moved") << "fifo" << "" << " is a FIFO";
    QTest::newRow("a folder that may not be written") << "folder" << "admin" << " cannot be written";
    QTest::newRow("a settings file that may not be written") << "file" << "admin" << " cannot be written";
}

void TestStorage::settingsKeptInMemoryWhereTheyCannotBeWritten()
{
    QFETCH(QString, fixture);
    QFETCH(QString, userName);
    QFETCH(QString, why);
    if (::geteuid() == 0)
        QSKIP("root may write any folder and file");
    TempStore store;
    const QString file = Storage::filePath();
    if (fixture == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        // An earlier run's settings, its token sealed.
        Storage::setString(QStringLiteral("user_name"), QStringLiteral("admin"));
        Storage::setString(QStringLiteral("token"), QStringLiteral("earlier-token"));
    }
    QFile settingsFile(file);
    const QByteArray onDisk = fixture == QLatin1String("fifo") || !settingsFile.open(QIODevice::ReadOnly)
                                  ? QByteArray()
                                  : settingsFile.readAll();
    settingsFile.close();
    const QStringList before = QDir(store.dir()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    const QString locked = fixture == QLatin1String("file") ? file : store.dir();
    const QFile::Permissions permissions = QFile::permissions(locked);
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | (fixture == QLatin1String("file")
                                                                  ? QFile::Permissions()
                                                                  : QFile::Permissions(QFile::ExeOwner))));
    const auto writable = qScopeGuard([&] { QFile::setPermissions(locked, permissions); });

    QString readName;
    QStringList said;
    {
        const CapturedLog log;
        Storage::reset();
        readName = Storage::getString(QStringLiteral("user_name"));
        Storage::setString(QStringLiteral("token"), QStringLiteral("run-token"));
        Storage::setString(QStringLiteral("user_name"), QStringLiteral("operator"));
        Storage::saveLargeString(QStringLiteral("0123456789abc"), QStringLiteral("lar_token"));
        said = log.lines().filter(QStringLiteral("preferences:"));
    }

    QCOMPARE(readName, userName);
    QVERIFY(UserService::isLogin());
    QCOMPARE(Storage::getString(QStringLiteral("token")), QStringLiteral("run-token"));
    QCOMPARE(Storage::getString(QStringLiteral("user_name")), QStringLiteral("operator"));
    QCOMPARE(Storage::getInt(QStringLiteral("lar_token_count")), 2);
    UserService::clearLogin();
    QVERIFY(!UserService::isLogin());
    QVERIFY(!Storage::keys().contains(QStringLiteral("lar_token_0")));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(file + why) && said.first().contains(QStringLiteral("in memory")),
             qPrintable(said.first()));
    QCOMPARE(QDir(store.dir()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
    if (fixture != QLatin1String("fifo")) {
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QCOMPARE(settingsFile.readAll(), onDisk);
    }
}

// A settings file or lock file swapped for a FIFO while the run goes on is found before the next
// write, as at the start, and moved aside: the write returns at once, and what the run held reaches
// the settings file that the next start reads.
void TestStorage::settingsFileSwappedForAFifo_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("the settings file") << "";
    QTest::newRow("its lock file") << ".lock";
}

void TestStorage::settingsFileSwappedForAFifo()
{
    QFETCH(QString, suffix);
    TempStore store;
    Storage::setString(QStringLiteral("user_name"), QStringLiteral("admin"));
    Storage::setString(QStringLiteral("token"), QStringLiteral("a-token"));
    const QString path = Storage::filePath() + suffix;
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);

    // Past the limit a write that waits on the FIFO is freed, so that the test fails rather than
    // hangs: the FIFO's other end is opened, and the FIFO taken away so that no later open waits.
    const int limitMs = waitMs(5000);
    std::promise<void> returned;
    std::thread freer([&name, limitMs, done = returned.get_future()] {
        if (done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready)
            return;
        do {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            struct stat st = {};
            if (::lstat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                ::unlink(name.constData());
            if (fd >= 0)
                ::close(fd);
        } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    });
    QElapsedTimer took;
    took.start();
    QStringList said;
    {
        const CapturedLog log;
        Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
        said = log.lines().filter(QStringLiteral("preferences:"));
    }
    const qint64 ms = took.elapsed();
    returned.set_value();
    freer.join();

    QVERIFY2(ms < limitMs, qPrintable(QStringLiteral("the write took %1 ms").arg(ms)));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(path + QStringLiteral(" is a FIFO")), qPrintable(said.first()));
    Storage::reset();
    QCOMPARE(Storage::getString(QStringLiteral("user_name")), QStringLiteral("admin"));
    QCOMPARE(Storage::getString(QStringLiteral("token")), QStringLiteral("a-token"));
    QCOMPARE(Storage::getString(QStringLiteral("app_first")), QStringLiteral(" 1"));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
