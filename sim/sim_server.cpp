/*
 * Runs the simulated back end on Qt HTTP Server, where one missing-handler receives every request,
 * records it with a per-connection number, and calls dispatch. dispatch applies any failure armed
 * for the path below "/api/v1/", then finds the route and checks its bearer token. Wire-level
 * behaviour (drop, oversized stream, short body, hold, delay) comes back through a Wire, which the
 * handler acts on when writing. The server also owns the token maps: issueTokens adds pairs,
 * refresh rotates one, and expireAccessTokens forgets all access tokens. The register functions
 * called in the constructor add the routes.
 */
#include "sim_server.h"

#include "sim_data.h"

#include <QDateTime>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace sim {

namespace {

constexpr auto apiPrefix = "/api/v1/";

// Route matching uses this text; methods outside the list all become "OTHER".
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

// Case-insensitive, and the first match wins. A missing header gives an empty array,
// indistinguishable from an empty value; hasHeader tells them apart.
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
    // With exceptions off, a malformed or empty body yields a discarded value instead of throwing,
    // so callers check is_discarded().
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
    // The envelope's code mirrors the HTTP status, e.g. {"code":401,"message":...}.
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
    : SimService(QLatin1String(apiPrefix), parent), m_server(std::make_unique<QHttpServer>()),
      m_data(std::make_unique<SimData>(seed))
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
        // Lets tests tell whether two requests shared one connection.
        recorded.connection = connectionNumber(responder.socket());
        record(recorded);

        Wire wire;
        // Wire starts with nothing special; dispatch may set a special kind, size, hold or delay
        // on it.
        const SimReply reply = dispatch(recorded, &wire);
        // With no special kind set, the fallback just reaches the default branch.
        switch (wire.special.value_or(Failure::Kind::ServerError)) {
        case Failure::Kind::Drop:
            // The request has been read in full; the connection goes without a byte of reply.
            if (QTcpSocket *socket = responder.socket())
                socket->disconnectFromHost();
            return;
        case Failure::Kind::Oversized:
            streamOversized(responder, wire.size, wire.announced);
            return;
        // Announces wire.size but writes only reply.body before closing, so the client sees a body
        // shorter than promised.
        case Failure::Kind::ShortBody:
            responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            responder.writeHeader("Content-Type", reply.contentType);
            responder.writeHeader("Content-Length", QByteArray::number(wire.size));
            responder.writeBody(reply.body);
            if (QTcpSocket *socket = responder.socket())
                socket->disconnectFromHost(); // after the bytes written so far
            return;
        default:
            break;
        }
        // A request that asks for the close gets it after its reply; any other keeps its connection.
        const bool close = recorded.header("connection").toLower().contains("close");
        // m_closesUnannounced still closes but leaves out the Connection header.
        const bool announce = close && !m_closesUnannounced;
        // send copies the reply and flags, so it still works when run later from the held list or
        // the timer.
        auto send = [reply, close, announce](QHttpServerResponder &r) {
            r.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            r.writeHeader("Content-Type", reply.contentType);
            r.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            if (announce)
                r.writeHeader("Connection", "close");
            for (const auto &[key, value] : reply.headers)
                r.writeHeader(key, value);
            r.writeBody(reply.body);
            if (QTcpSocket *socket = r.socket(); close && socket)
                socket->disconnectFromHost(); // after the reply's bytes
        };
        if (wire.held) {
            // The responder moves into a shared_ptr so it outlives this handler; the reply waits
            // in m_held until releaseHeld.
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            m_held.append([held, send] { send(*held); });
            return;
        }
        if (wire.delayMs <= 0) {
            send(responder);
            return;
        }
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        // Counted until the timer sends the reply.
        ++m_pendingDelayed;
        QTimer::singleShot(wire.delayMs, this, [this, held, send] {
            --m_pendingDelayed;
            send(*held);
        });
    });
    registerAuthRoutes(*this);
    registerSiteRoutes(*this);
    registerMinerRoutes(*this);
    registerBoxRoutes(*this);
    registerHomeRoutes(*this);
    registerIpRangeRoutes(*this);
    registerPoolRoutes(*this);
    registerPowerRoutes(*this);
    registerOperateRoutes(*this);
}

SimServer::~SimServer() = default;

void SimServer::releaseHeld()
{
    // exchange empties m_held before sending, so each held reply goes out once, and anything held
    // during the loop waits for the next release.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &send : held)
        send();
}

qint64 SimServer::now() const
{
    // Zero means the real clock, so a fixed time of exactly 0 cannot be set.
    return m_fixedNow != 0 ? m_fixedNow : QDateTime::currentMSecsSinceEpoch();
}

quint16 SimServer::listen(quint16 port)
{
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    // Counts each accepted TCP connection on every listening server.
    for (QTcpServer *tcp : m_server->servers())
        connect(tcp, &QTcpServer::newConnection, this, [this] { ++m_connectionsAccepted; });
    return m_port;
}

int SimServer::connectionNumber(QTcpSocket *socket)
{
    if (!socket)
        return 0;
    // Kept on the socket itself, so a later socket at the same address is never taken for it.
    const char *key = "simConnection";
    // Numbers start at 1 in first-seen order; a null socket gets 0.
    if (!socket->property(key).isValid())
        socket->setProperty(key, ++m_connectionsNumbered);
    return socket->property(key).toInt();
}

QString SimServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString SimServer::apiBase() const
{
    // No trailing slash, unlike the file service's baseUrl.
    return origin() + QStringLiteral("/api/v1");
}

void SimServer::addRoute(const QByteArray &method, const QString &pattern, RouteHandler handler, bool needsToken)
{
    addRouteEntry(
        method, pattern,
        [this, handler = std::move(handler)](const RecordedRequest &request, const QStringList &args) {
            // Wraps the handler so it receives the request, the captured path arguments and this
            // server together.
            return handler(RouteContext{request, args, *this});
        },
        needsToken);
}

SimServer::TokenPair SimServer::issueTokens(const QString &user)
{
    ++m_tokenCounter;
    const QString salt = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Both tokens share the counter and one UUID, e.g. the third pair is "at-3-…" and "rt-3-…",
    // and both map to the user.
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
    // Refresh tokens survive, so refresh still works afterwards.
    m_accessTokens.clear();
}

std::optional<SimServer::TokenPair> SimServer::refresh(const QString &refreshToken, const QString &token)
{
    Q_UNUSED(token); // an expired access token is the normal case; only the refresh token decides
    const auto it = m_refreshTokens.constFind(refreshToken);
    // An unknown refresh token changes nothing.
    if (it == m_refreshTokens.constEnd())
        return std::nullopt;
    const QString user = *it;
    m_refreshTokens.erase(it); // a refresh token is good for one rotation
    // The old access token goes too, if it was still valid; the new pair is issued for the same
    // user.
    m_accessTokens.remove(token);
    return issueTokens(user);
}

// {"code":0,"message":"success","data":"xxx…"} of exactly `size` bytes, written as the client
// takes it, so the server holds one piece at a time.
void SimServer::streamOversized(QHttpServerResponder &responder, qint64 size, bool announced)
{
    static const QByteArray head = R"({"code":0,"message":"success","data":")";
    static const QByteArray tail = R"("})";
    // head is 38 bytes and tail 2, so size is at least 40. For 100 the data holds 60 'x's; for 10
    // it is empty.
    size = qMax(size, qint64(head.size() + tail.size()));
    responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder.writeHeader("Content-Type", "application/json");
    // With a length the client can tell when the body ends; without one, closing the connection
    // marks the end.
    if (announced)
        responder.writeHeader("Content-Length", QByteArray::number(size));
    else
        responder.writeHeader("Connection", "close");
    // The header block ends before the first piece of the body.
    responder.writeBody(QByteArray());
    QPointer<QTcpSocket> socket = responder.socket();
    if (!socket)
        return;
    // Reset per stream; it counts the bytes handed to the socket.
    m_oversizedSent = 0;
    struct Stream
    {
        qint64 left;
        bool announced;
        bool headSent = false;
    };
    // Shared so that each pump call continues where the last stopped.
    auto stream = std::make_shared<Stream>(Stream{size - head.size() - tail.size(), announced});
    auto pump = [this, socket, stream] {
        constexpr qint64 piece = 64 * 1024;
        // Keeps a little queued so the client's pace sets ours.
        while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < piece) {
            QByteArray chunk;
            if (!stream->headSent) {
                chunk = head;
                stream->headSent = true;
            } else if (stream->left > 0) {
                const qint64 n = qMin(piece, stream->left);
                chunk = QByteArray(n, 'x');
                stream->left -= n;
                if (stream->left == 0)
                    chunk += tail;
            } else {
                // Once done, later bytesWritten calls return at once. An unannounced stream
                // closes, while an announced one stays open.
                if (!stream->announced)
                    socket->disconnectFromHost();
                return;
            }
            m_oversizedSent += socket->write(chunk);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    pump();
}

SimReply SimServer::dispatch(const RecordedRequest &request, Wire *wire)
{
    const std::optional<QString> below = relativePath(request);
    // A path outside "/api/v1/" never reaches routing.
    if (!below)
        return SimReply::error(404, QStringLiteral("not found"));
    const QString &apiPath = *below;

    if (const std::optional<Failure> armed = takeFailure(apiPath)) {
        const Failure &failure = *armed;
        // Set for every kind, so a delay armed with an error reply delays that reply too.
        wire->delayMs = failure.delayMs;
        switch (failure.kind) {
        case Failure::Kind::Unauthorized:
            return SimReply::error(401, failure.message);
        case Failure::Kind::ServerError:
            return SimReply::error(failure.status, failure.message);
        case Failure::Kind::RawBody:
            return SimReply::raw(failure.status, failure.contentType, failure.body);
        // Delay and Held fall through to normal routing, so the real reply is delayed or held.
        case Failure::Kind::Delay:
            break;
        case Failure::Kind::Held:
            wire->held = true;
            break;
        case Failure::Kind::Nested: {
            const int levels = qMax(0, failure.depth - 1);
            // depth 3 gives "[[]]", and depth 1 or less gives "0". A 2xx status places it in data;
            // any other status places it in message with code set to the status.
            const QByteArray inner = levels ? QByteArray(levels, '[') + QByteArray(levels, ']') : QByteArray("0");
            if (failure.status >= 200 && failure.status <= 299)
                return SimReply::raw(failure.status, "application/json",
                                     R"({"code":0,"message":"success","data":)" + inner + "}");
            return SimReply::raw(failure.status, "application/json",
                                 R"({"code":)" + QByteArray::number(failure.status) + R"(,"message":)" + inner + "}");
        }
        case Failure::Kind::Oversized:
        case Failure::Kind::Drop:
            wire->special = failure.kind;
            wire->size = failure.size;
            wire->announced = failure.announced;
            // The empty reply is never sent; the handler uses wire->special instead.
            return SimReply{};
        case Failure::Kind::ShortBody:
            wire->special = failure.kind;
            wire->size = failure.size;
            return SimReply::raw(failure.status, failure.contentType, failure.body);
        }
    }

    const std::optional<Match> route = findRoute(request.method, apiPath);
    if (!route)
        return SimReply::error(
            404, QStringLiteral("no such endpoint: %1 %2").arg(QString::fromLatin1(request.method), apiPath));
    // Armed failures come before this check, so they apply even without a valid token.
    if (route->needsToken) {
        const QByteArray auth = request.header("authorization");
        // The "Bearer " prefix is case-sensitive, and the token is everything after its seven
        // bytes.
        if (!auth.startsWith("Bearer ") || !tokenValid(QString::fromUtf8(auth.mid(7))))
            return SimReply::error(401, QStringLiteral("token invalid or expired"));
    }
    return route->handler(request, route->args);
}

} // namespace sim
