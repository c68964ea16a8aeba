/*
 * Records requests, arms failures and matches routes for the simulated servers, all below one path
 * prefix. A server strips the prefix with relativePath, lets takeFailure spend any armed failure
 * for that path, then asks findRoute for the handler and its placeholder arguments; requestsTo
 * searches what record kept.
 */
#include "sim_server.h"

#include <QUrl>

namespace sim {

SimService::SimService(const QString &pathPrefix, QObject *parent) : QObject(parent), m_prefix(pathPrefix) {}

// Compares whole paths exactly as sent, query excluded: with prefix "/api/v1/",
// requestsTo("auth/login") finds "/api/v1/auth/login" but not a percent-encoded spelling of it.
QList<RecordedRequest> SimService::requestsTo(const QString &path) const
{
    QList<RecordedRequest> result;
    const QString full = m_prefix + path;
    for (const RecordedRequest &r : m_requests) {
        if (r.path == full)
            result.append(r);
    }
    return result;
}

void SimService::failNext(const QString &pathPattern, int count, const Failure &failure)
{
    m_failures.append({QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)), count, failure});
}

void SimService::addRouteEntry(const QByteArray &method, const QString &pattern, Handler handler, bool needsToken)
{
    m_routes.append({method, pattern.split(QLatin1Char('/')), std::move(handler), needsToken});
}

std::optional<QString> SimService::relativePath(const RecordedRequest &request) const
{
    // With prefix "/api/v1/", "/api/v1/auth/login" gives "auth/login", and "/health" gives
    // nothing.
    if (!request.path.startsWith(m_prefix))
        return std::nullopt;
    return request.path.mid(m_prefix.size());
}

std::optional<Failure> SimService::takeFailure(const QString &relativePath)
{
    // The earliest armed entry whose pattern matches wins. Each hit spends one use, and the entry
    // is removed at zero: failNext with count 2 fails two calls. A count of 0 or less still fails
    // once, because the check comes after the decrement.
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        if (!it->pattern.match(relativePath).hasMatch())
            continue;
        const Failure failure = it->failure;
        if (--it->remaining <= 0)
            m_failures.erase(it);
        return failure;
    }
    return std::nullopt;
}

std::optional<SimService::Match> SimService::findRoute(const QByteArray &method, const QString &relativePath) const
{
    // Decoding after the split keeps an encoded "%2F" inside its segment: "sites/a%20b" against
    // "sites/{id}" gives args ["a b"]. Segment counts must be equal, so a trailing slash adds an
    // empty segment and misses. Routes are tried in the order added.
    QStringList segments = relativePath.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    for (const Route &route : m_routes) {
        if (route.method != method || route.segments.size() != segments.size())
            continue;
        QStringList args;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QString &want = route.segments.at(i);
            if (want.startsWith(QLatin1Char('{'))) {
                matches = !segments.at(i).isEmpty();
                args.append(segments.at(i));
            } else {
                matches = want == segments.at(i);
            }
        }
        if (matches)
            return Match{route.handler, args, route.needsToken};
    }
    return std::nullopt;
}

} // namespace sim
