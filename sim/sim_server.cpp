#include "sim_server.h"

#include "sim_data.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>
#include <QUuid>

namespace sim {

namespace {

constexpr auto apiPrefix = "/api/v1/";

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

QByteArray toBytes(const json &value)
{
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

json RecordedRequest::jsonBody() const
{
    return json::parse(body.begin(), body.end(), nullptr, false);
}

SimReply SimReply::ok(const json &data)
{
    SimReply reply;
    reply.body = toBytes(json{{"code", 0}, {"message", "success"}, {"data", data}});
    return reply;
}

SimReply SimReply::error(int status, const QString &message)
{
    SimReply reply;
    reply.status = status;
    reply.body = toBytes(json{{"code", status}, {"message", message.toStdString()}});
    return reply;
}

SimReply SimReply::raw(int status, const QByteArray &contentType, const QByteArray &body)
{
    SimReply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

SimServer::SimServer(quint32 seed, QObject *parent)
    : QObject(parent), m_server(std::make_unique<QHttpServer>()), m_data(std::make_unique<SimData>(seed))
{
    // One catch-all dispatcher sees every request, so each one is recorded the same way.
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        RecordedRequest recorded;
        recorded.method = methodName(request.method());
        // Kept as sent, so an encoded "/" inside a segment stays inside it.
        recorded.path = request.url().path(QUrl::FullyEncoded);
        recorded.query = request.url().query(QUrl::FullyEncoded);
        recorded.headers = request.headers();
        recorded.body = request.body();
        m_requests.append(recorded);

        int delayMs = 0;
        const SimReply reply = dispatch(recorded, &delayMs);
        auto send = [reply](QHttpServerResponder &r) {
            r.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            r.writeHeader("Content-Type", reply.contentType);
            r.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            for (const auto &[key, value] : reply.headers)
                r.writeHeader(key, value);
            r.writeBody(reply.body);
        };
        if (delayMs <= 0) {
            send(responder);
            return;
        }
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        ++m_pendingDelayed;
        QTimer::singleShot(delayMs, this, [this, held, send] {
            --m_pendingDelayed;
            send(*held);
        });
    });
    registerAuthRoutes(*this);
    registerSiteRoutes(*this);
    registerMinerRoutes(*this);
    registerOperateRoutes(*this);
}

SimServer::~SimServer() = default;

quint16 SimServer::listen(quint16 port)
{
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString SimServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString SimServer::apiBase() const
{
    return origin() + QStringLiteral("/api/v1");
}

void SimServer::addRoute(const QByteArray &method, const QString &pattern, RouteHandler handler, bool needsToken)
{
    m_routes.append({method, pattern.split(QLatin1Char('/')), std::move(handler), needsToken});
}

QList<RecordedRequest> SimServer::requestsTo(const QString &apiPath) const
{
    QList<RecordedRequest> result;
    const QString full = QLatin1String(apiPrefix) + apiPath;
    for (const RecordedRequest &r : m_requests) {
        if (r.path == full)
            result.append(r);
    }
    return result;
}

void SimServer::failNext(const QString &pathPattern, int count, const Failure &failure)
{
    m_failures.append({QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)), count, failure});
}

SimServer::TokenPair SimServer::issueTokens(const QString &user)
{
    ++m_tokenCounter;
    const QString salt = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TokenPair pair{QStringLiteral("at-%1-%2").arg(m_tokenCounter).arg(salt),
                   QStringLiteral("rt-%1-%2").arg(m_tokenCounter).arg(salt)};
    m_accessTokens.insert(pair.token, user);
    m_refreshTokens.insert(pair.refreshToken, user);
    return pair;
}

bool SimServer::tokenValid(const QString &token) const
{
    return m_accessTokens.contains(token);
}

void SimServer::expireAccessTokens()
{
    m_accessTokens.clear();
}

std::optional<SimServer::TokenPair> SimServer::refresh(const QString &refreshToken, const QString &token)
{
    Q_UNUSED(token); // an expired access token is the normal case; only the refresh token decides
    const auto it = m_refreshTokens.constFind(refreshToken);
    if (it == m_refreshTokens.constEnd())
        return std::nullopt;
    const QString user = *it;
    m_refreshTokens.erase(it); // a refresh token is good for one rotation
    m_accessTokens.remove(token);
    return issueTokens(user);
}

SimReply SimServer::dispatch(const RecordedRequest &request, int *delayMs)
{
    if (!request.path.startsWith(QLatin1String(apiPrefix)))
        return SimReply::error(404, QStringLiteral("not found"));
    const QString apiPath = request.path.mid(int(qstrlen(apiPrefix)));

    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        if (!it->pattern.match(apiPath).hasMatch())
            continue;
        const Failure failure = it->failure;
        if (--it->remaining <= 0)
            m_failures.erase(it);
        switch (failure.kind) {
        case Failure::Kind::Unauthorized:
            return SimReply::error(401, failure.message);
        case Failure::Kind::ServerError:
            return SimReply::error(failure.status, failure.message);
        case Failure::Kind::RawBody:
            return SimReply::raw(failure.status, failure.contentType, failure.body);
        case Failure::Kind::Delay:
            *delayMs = failure.delayMs;
            break;
        }
        break;
    }

    QStringList segments = apiPath.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    for (const Route &route : std::as_const(m_routes)) {
        if (route.method != request.method || route.segments.size() != segments.size())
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
        if (!matches)
            continue;
        if (route.needsToken) {
            const QByteArray auth = request.header("authorization");
            if (!auth.startsWith("Bearer ") || !tokenValid(QString::fromUtf8(auth.mid(7))))
                return SimReply::error(401, QStringLiteral("token invalid or expired"));
        }
        return route.handler(RouteContext{request, args, *this});
    }
    return SimReply::error(404, QStringLiteral("no such endpoint: %1 %2")
                                    .arg(QString::fromLatin1(request.method), apiPath));
}

} // namespace sim
