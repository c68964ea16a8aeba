#include "services/regular_file.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#endif

namespace RegularFile {

QString whatElse(const QString &path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isFile() || (!info.exists() && !info.isSymLink()))
        return {};
    if (info.isDir())
        return QStringLiteral("a directory");
    if (info.isSymLink())
        return QStringLiteral("a link that leads nowhere");
    return QStringLiteral("not a regular file");
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return {};
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("a FIFO");
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("a directory");
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return QStringLiteral("a device");
        if (S_ISSOCK(st.st_mode))
            return QStringLiteral("a socket");
        return QStringLiteral("not a regular file");
    }
    if (errno == ELOOP)
        return QStringLiteral("a loop of links");
    if (errno == ENOENT && ::lstat(name.constData(), &st) == 0)
        return QStringLiteral("a link that leads nowhere");
    // Absent, or out of reach (a folder in the path that is a file or may not be entered): a reader
    // finds nothing there to open either.
    return {};
#endif
}

QString moveAside(const QString &path, QString *why)
{
    const QString aside = path + QStringLiteral(".unusable-%1").arg(QDateTime::currentMSecsSinceEpoch());
#ifdef Q_OS_WIN
    if (QDir().rename(path, aside))
        return aside;
    if (why)
        *why = QStringLiteral("it cannot be renamed");
#else
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        return aside;
    if (why)
        *why = QString::fromLocal8Bit(strerror(errno));
#endif
    return {};
}

bool readableInstallationFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString what = whatElse(path);
    if (what.isEmpty())
        return QFileInfo::exists(path);
    // Each reader of the file asks (the back end's address, the reply limit, the file service), some
    // on the client's thread.
    static QMutex mutex;
    static QSet<QString> said;
    const QMutexLocker lock(&mutex);
    if (!said.contains(path)) {
        said.insert(path);
        qWarning().noquote() << "settings: ignoring" << path << "of the installation: it is" << what
                             << "and not a settings file";
    }
    return false;
}

} // namespace RegularFile
