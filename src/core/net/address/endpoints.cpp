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

RequestTarget url(Endpoint endpoint)
{
    return {BackendAddress::apiBase() + QLatin1Char('/') + QLatin1String(endpoint.path), endpoint.kind};
}

RequestTarget siteUrl(Endpoint endpoint, const QString &siteId)
{
    RequestTarget target = url(endpoint);
    target.url += QLatin1Char('/') + encodeSegment(siteId);
    return target;
}

RequestTarget siteUrl(Endpoint endpoint, qint64 siteId)
{
    return siteUrl(endpoint, QString::number(siteId));
}

RequestTarget recordUrl(Endpoint endpoint, const QString &siteId, const QString &recordId)
{
    RequestTarget target = siteUrl(endpoint, siteId);
    target.url += QLatin1Char('/') + encodeSegment(recordId);
    return target;
}

RequestTarget recordUrl(Endpoint endpoint, qint64 siteId, qint64 recordId)
{
    return recordUrl(endpoint, QString::number(siteId), QString::number(recordId));
}

RequestTarget controlMinerUrl(const QString &command, const QString &siteId)
{
    RequestTarget target = url({"control/miner", RequestKind::Write});
    target.url += QLatin1Char('/') + command + QLatin1Char('/') + encodeSegment(siteId);
    return target;
}

RequestTarget controlMinerUrl(const QString &command, qint64 siteId)
{
    return controlMinerUrl(command, QString::number(siteId));
}

} // namespace Endpoints
