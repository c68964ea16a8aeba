#include "net/address/endpoints.h"

#include "net/address/backend_address.h"

#include <QUrl>

namespace Endpoints {

QString encodeSegment(const QString &segment)
{
    // A "." or ".." segment would be collapsed by URL normalisation and climb out of the path,
    // and "%2E" is decoded back to "." before sending. Such ids never name a record; they are
    // sent with the percent sign itself encoded, so the call stays on its endpoint and matches
    // nothing there.
    if (segment == QLatin1String("."))
        return QStringLiteral("%252E");
    if (segment == QLatin1String(".."))
        return QStringLiteral("%252E%252E");
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QString url(const QString &path)
{
    return BackendAddress::apiBase() + QLatin1Char('/') + path;
}

QString siteUrl(const QString &path, const QString &siteId)
{
    return url(path) + QLatin1Char('/') + encodeSegment(siteId);
}

QString siteUrl(const QString &path, qint64 siteId)
{
    return siteUrl(path, QString::number(siteId));
}

QString recordUrl(const QString &path, const QString &siteId, const QString &recordId)
{
    return siteUrl(path, siteId) + QLatin1Char('/') + encodeSegment(recordId);
}

QString recordUrl(const QString &path, qint64 siteId, qint64 recordId)
{
    return recordUrl(path, QString::number(siteId), QString::number(recordId));
}

QString controlMinerUrl(const QString &command, const QString &siteId)
{
    return siteUrl(QStringLiteral("control/miner/") + command, siteId);
}

QString controlMinerUrl(const QString &command, qint64 siteId)
{
    return controlMinerUrl(command, QString::number(siteId));
}

bool isListRead(const QString &target)
{
    const QString base = url(QString());
    if (!target.startsWith(base))
        return false;
    const QStringView path = QStringView(target).mid(base.size());
    for (const char *read : listReads) {
        const QLatin1String listPath(read);
        // The path, "/" and the site id: one segment, with nothing after it.
        if (path.startsWith(listPath) && path.size() > listPath.size() && path.at(listPath.size()) == u'/' &&
            !path.mid(listPath.size() + 1).contains(u'/'))
            return true;
    }
    return false;
}

} // namespace Endpoints
