#include "net/address/endpoints.h"

#include "net/address/backend_address.h"

#include <QUrl>

namespace Endpoints {

QString encodeSegment(const QString &segment)
{
    // Dot segments would be collapsed by URL normalisation and climb out of the path.
    if (segment == QLatin1String("."))
        return QStringLiteral("%2E");
    if (segment == QLatin1String(".."))
        return QStringLiteral("%2E%2E");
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

} // namespace Endpoints
