#include "services/token_protection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#include <dpapi.h>
#else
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

// Reads the key; with create set, makes a new one when there is none.
QByteArray loadKey(const QString &keyFile, bool create)
{
    const QByteArray path = QFile::encodeName(keyFile);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && create) {
        QDir().mkpath(QFileInfo(keyFile).absolutePath());
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
            randombytes_buf(key.data(), size_t(key.size()));
            const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size();
            ::close(fd);
            if (!written) {
                ::unlink(path.constData());
                return {};
            }
            return key;
        }
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // another writer won the race
    }
    if (fd < 0)
        return {};
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    const ssize_t got = ::read(fd, key.data(), size_t(key.size()));
    ::close(fd);
    if (got != key.size())
        return {};
    return key;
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
