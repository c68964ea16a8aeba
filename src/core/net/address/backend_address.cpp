#include "net/address/backend_address.h"

#include "services/regular_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

namespace {

QUrl &currentOrigin()
{
    static QUrl origin(QString::fromLatin1(BackendAddress::defaultUrl));
    return origin;
}

// The address as a message may show it: a user name or password given in it is the part before the
// last "@" after the scheme, and a password may hold any character, so everything up to that "@"
// goes, whether or not the rest parses.
QString withoutUserInfo(const QString &text)
{
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return text;
    const qsizetype slashes = text.indexOf(QLatin1String("://"));
    const qsizetype start = slashes >= 0 && slashes < at ? slashes + 3 : 0;
    return text.left(start) + QLatin1String("***") + text.mid(at);
}

} // namespace

BackendAddress::Resolved BackendAddress::parse(const QString &value, const QString &source)
{
    Resolved r;
    r.source = source;
    // Trimmed first, so surrounding spaces are accepted, and any message shows the trimmed text.
    const QString text = value.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const auto refuse = [&](const QString &why) {
        r.error = QStringLiteral("The back-end address \"%1\" from %2 is not usable: %3. "
                                 "Expected scheme://host:port, for example %4.")
                      .arg(withoutUserInfo(text), source, why, QString::fromLatin1(defaultUrl));
        return r;
    };
    if (text.isEmpty())
        return refuse(QStringLiteral("it is empty"));
    if (!url.isValid())
        return refuse(QStringLiteral("it is not a valid address"));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return refuse(QStringLiteral("the scheme must be http or https"));
    if (url.host().isEmpty())
        return refuse(QStringLiteral("it names no host"));
    if (!url.userInfo().isEmpty())
        return refuse(QStringLiteral("it must not carry a user name or password"));
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return refuse(QStringLiteral("it must not carry a path"));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("it must not carry a query or fragment"));
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    r.origin = origin;
    return r;
}

BackendAddress::Resolved BackendAddress::resolve(const QByteArray &environmentValue, const QString &iniPath)
{
    // isNull, not isEmpty: a variable that is set but empty is parsed and refused, not skipped.
    if (!environmentValue.isNull())
        return parse(QString::fromUtf8(environmentValue),
                     QStringLiteral("the environment variable ZORVEK_BACKEND_URL"));
    if (RegularFile::readableInstallationFile(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        const QVariant value = ini.value(QStringLiteral("backend/url"));
        // A missing key falls through to the default; a key that is present but empty is parsed
        // and refused.
        if (value.isValid())
            return parse(value.toString(), QStringLiteral("the setting [backend] url in %1").arg(iniPath));
    }
    return parse(QString::fromLatin1(defaultUrl), QStringLiteral("the built-in default"));
}

qint64 BackendAddress::maxReplyBytes(const QString &iniPath)
{
    qint64 mb = defaultMaxReplyMb;
    if (RegularFile::readableInstallationFile(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        const QVariant value = ini.value(QStringLiteral("backend/max_reply_mb"));
        bool ok = false;
        const qint64 read = value.toString().trimmed().toLongLong(&ok);
        // Anything else than a sensible whole number keeps the default rather than no limit.
        if (value.isValid() && ok && read >= 1 && read <= 1024 * 1024)
            mb = read;
        else if (value.isValid())
            qWarning().noquote() << "ignoring [backend] max_reply_mb in" << iniPath
                                 << "(expected a whole number of MiB)";
    }
    // mb lies between 1 and 1048576, so the result is at most 2^40 bytes. The default of 64 gives
    // 67108864.
    return mb * 1024 * 1024;
}

QString BackendAddress::defaultIniPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zorvek.ini");
}

void BackendAddress::setOrigin(const QUrl &origin)
{
    currentOrigin() = origin;
}

QUrl BackendAddress::origin()
{
    return currentOrigin();
}

QString BackendAddress::apiBase()
{
    return currentOrigin().toString(QUrl::StripTrailingSlash) + QLatin1String(apiPrefix);
}
