#include "services/token_protection.h"

#include "services/regular_file.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_WIN
#include <dpapi.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace TokenProtection {

#ifdef Q_OS_WIN

QString protect(const QString &clear, const QString &)
{
    const QByteArray in = clear.toUtf8();
    DATA_BLOB input{DWORD(in.size()), reinterpret_cast<BYTE *>(const_cast<char *>(in.data()))};
    DATA_BLOB output{};
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return {};
    const QByteArray sealed(reinterpret_cast<const char *>(output.pbData), int(output.cbData));
    LocalFree(output.pbData);
    return QString::fromLatin1(prefix) + QString::fromLatin1(sealed.toBase64());
}

QString unprotect(const QString &stored, const QString &)
{
    if (!stored.startsWith(QLatin1String(prefix)))
        return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(qstrlen(prefix))).toLatin1());
    DATA_BLOB input{DWORD(sealed.size()), reinterpret_cast<BYTE *>(const_cast<char *>(sealed.data()))};
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return {};
    const QString clear = QString::fromUtf8(reinterpret_cast<const char *>(output.pbData), int(output.cbData));
    LocalFree(output.pbData);
    return clear;
}

#else

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

constexpr qsizetype keyBytes = crypto_secretbox_KEYBYTES;

enum class KeyCheck { Ok, Missing, Unusable };

// Reads the key only when it is what this program would have made: a regular file of this user,
// mode 0600, exactly one key long, with no other name (a second hard link is a copy someone else
// may read or swap), reached without following a link. A planted or damaged file is never used as
// a key.
KeyCheck readKey(const QByteArray &path, QByteArray &key, QString *why)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return KeyCheck::Missing;
        *why = errno == ELOOP ? QStringLiteral("it is a link") : QString::fromLocal8Bit(strerror(errno));
        return KeyCheck::Unusable;
    }
    struct stat st = {};
    KeyCheck result = KeyCheck::Unusable;
    if (::fstat(fd, &st) != 0)
        *why = QString::fromLocal8Bit(strerror(errno));
    else if (!S_ISREG(st.st_mode))
        *why = QStringLiteral("it is not a regular file");
    else if (st.st_uid != ::geteuid())
        *why = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        *why = QStringLiteral("its mode is %1, not 600").arg(st.st_mode & 07777, 0, 8);
    else if (st.st_nlink != 1)
        *why = QStringLiteral("it has %1 names (hard links), not one").arg(qint64(st.st_nlink));
    else if (st.st_size != keyBytes)
        *why = QStringLiteral("it holds %1 bytes, not %2").arg(qint64(st.st_size)).arg(keyBytes);
    else
        result = KeyCheck::Ok;
    if (result == KeyCheck::Ok) {
        key = QByteArray(keyBytes, Qt::Uninitialized);
        if (::read(fd, key.data(), size_t(keyBytes)) != keyBytes) {
            *why = QStringLiteral("it cannot be read");
            key.clear();
            result = KeyCheck::Unusable;
        }
    }
    ::close(fd);
    return result;
}

// A new key, made exclusively: a file or link that appears at the path in the meantime wins the
// race and is checked like any other.
KeyCheck createKey(const QByteArray &path, QByteArray &key)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return errno == EEXIST ? KeyCheck::Missing : KeyCheck::Unusable;
    key = QByteArray(keyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    // The mode asked for above can be narrowed by the umask; the check wants exactly 0600.
    const bool written =
        ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::write(fd, key.constData(), size_t(key.size())) == key.size();
    ::close(fd);
    if (!written) {
        ::unlink(path.constData());
        key.clear();
        return KeyCheck::Unusable;
    }
    return KeyCheck::Ok;
}

// The key; with create set, makes a new one when there is none. An unusable key file is moved
// aside (and a new key made, with create set): the values sealed with it are lost, which logs
// the user out, but nothing is ever sealed with or opened by a key someone else could know.
QByteArray loadKey(const QString &keyFile, bool create)
{
    const QByteArray path = QFile::encodeName(keyFile);
    QByteArray key;
    QString why;
    for (int attempt = 0; attempt < 3; ++attempt) {
        switch (readKey(path, key, &why)) {
        case KeyCheck::Ok:
            return key;
        case KeyCheck::Missing:
            if (!create)
                return {};
            QDir().mkpath(QFileInfo(keyFile).absolutePath());
            if (createKey(path, key) == KeyCheck::Ok)
                return key;
            if (!QFileInfo(keyFile).isSymLink() && !QFileInfo::exists(keyFile))
                return {}; // cannot be made here at all
            continue;      // another writer won the race: check theirs
        case KeyCheck::Unusable: {
            const QString aside = RegularFile::moveAside(keyFile);
            const bool moved = !aside.isEmpty();
            // Said once: a key that cannot even be moved aside would otherwise be logged at every read.
            static QSet<QString> stuck;
            if (moved || !stuck.contains(keyFile))
                qWarning().noquote() << "token store: the key file" << keyFile << "is not used because" << why
                                     << (moved ? QStringLiteral("; moved to %1 and replaced").arg(aside)
                                               : QStringLiteral("; it cannot be moved aside"));
            if (!moved) {
                stuck.insert(keyFile);
                return {};
            }
            create = true; // the values sealed with the old key are unreadable anyway
            continue;
        }
        }
    }
    return {};
}

} // namespace

QString protect(const QString &clear, const QString &keyFile)
{
    if (!sodiumReady())
        return {};
    const QByteArray key = loadKey(keyFile, true);
    if (key.isEmpty())
        return {};
    const QByteArray message = clear.toUtf8();
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(prefix) + QString::fromLatin1(sealed.toBase64());
}

QString unprotect(const QString &stored, const QString &keyFile)
{
    if (!stored.startsWith(QLatin1String(prefix)))
        return stored;
    if (!sodiumReady())
        return {};
    const QByteArray key = loadKey(keyFile, false);
    if (key.isEmpty())
        return {};
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(qstrlen(prefix))).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (sealed.size() < overhead)
        return {};
    QByteArray message(sealed.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(message);
}

#endif

} // namespace TokenProtection
