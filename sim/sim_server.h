#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerResponder;
class QTcpSocket;

namespace sim {

class SimData;

using json = nlohmann::ordered_json;

// One request as it reached the simulated back end.
struct RecordedRequest
{
    QByteArray method;
    QString path;  // "/api/v1/auth/login", percent-encoded as sent
    QString query; // the raw query text, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // the bytes as sent
    // The connection it came on: connections are numbered from 1 in the order of their first request.
    int connection = 0;

    // The value of a header, names compared without case; null when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QUrlQuery queryItems() const { return QUrlQuery(query); }
    // The body parsed as JSON; discarded when it is not JSON.
    json jsonBody() const;
};

struct SimReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // {"code": 0, "message": "success", "data": data}
    static SimReply ok(const json &data);
    // {"code": status, "message": message} with that status.
    static SimReply error(int status, const QString &message);
    static SimReply raw(int status, const QByteArray &contentType, const QByteArray &body);
};

// A failure the next matching calls get instead of their normal reply.
struct Failure
{
    enum class Kind {
        Unauthorized,
        ServerError,
        RawBody,
        Delay,
        Nested,    // a reply nested `depth` levels deep (in "data", or in an error's "message")
        Oversized, // a 200 JSON reply of `size` bytes, streamed so the server never holds it
        ShortBody, // Content-Length `size` but only `body` is sent, then the connection closes
        Drop,      // the request is read, then the connection closes without a reply
        Held,      // the normal reply, held back until releaseHeld()
    };
    Kind kind = Kind::ServerError;
    int status = 500;
    QString message = QStringLiteral("simulated failure");
    QByteArray contentType = "text/plain";
    QByteArray body;
    int delayMs = 0;
    int depth = 0;
    qint64 size = 0;
    bool announced = true;

    static Failure unauthorized() { return make(Kind::Unauthorized, 401, QStringLiteral("token expired")); }
    static Failure serverError(const QString &message, int status = 500)
    {
        return make(Kind::ServerError, status, message);
    }
    static Failure rawBody(const QByteArray &contentType, const QByteArray &body, int status = 200)
    {
        Failure f = make(Kind::RawBody, status, {});
        f.contentType = contentType;
        f.body = body;
        return f;
    }
    static Failure delay(int ms)
    {
        Failure f = make(Kind::Delay, 200, {});
        f.delayMs = ms;
        return f;
    }
    // The whole reply is `depth` levels deep, the reply object counting as the first. With a
    // status outside 2xx the nesting sits in "message".
    static Failure nested(int depth, int status = 200)
    {
        Failure f = make(Kind::Nested, status, {});
        f.depth = depth;
        return f;
    }
    // announced: with a Content-Length; else the reply ends when the connection closes.
    static Failure oversized(qint64 bytes, bool announced = true)
    {
        Failure f = make(Kind::Oversized, 200, {});
        f.size = bytes;
        f.announced = announced;
        return f;
    }
    static Failure shortBody(const QByteArray &contentType, const QByteArray &body, qint64 promised)
    {
        Failure f = rawBody(contentType, body);
        f.kind = Kind::ShortBody;
        f.size = promised;
        return f;
    }
    static Failure drop() { return make(Kind::Drop, 0, {}); }
    static Failure held() { return make(Kind::Held, 200, {}); }
    // The same failure, its reply held back ms first (an error, a raw body or a delay).
    Failure after(int ms) const
    {
        Failure f = *this;
        f.delayMs = ms;
        return f;
    }

private:
    static Failure make(Kind kind, int status, const QString &message)
    {
        Failure f;
        f.kind = kind;
        f.status = status;
        f.message = message;
        f.contentType = {};
        return f;
    }
};

// What the simulated servers share: the recorder, the route table and the failure switches.
// Paths are seen below a prefix ("/api/v1/" for the back end, "/" for the file service).
class SimService : public QObject
{
    Q_OBJECT

public:
    // The recorder.
    const QList<RecordedRequest> &requests() const { return m_requests; }
    // The requests to the prefix followed by path ("auth/login").
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The next `count` calls whose path below the prefix matches `pathPattern` (a regular
    // expression, anchored) get the failure.
    void failNext(const QString &pathPattern, int count, const Failure &failure);
    void clearFailures() { m_failures.clear(); }

protected:
    explicit SimService(const QString &pathPrefix, QObject *parent = nullptr);

    using Handler = std::function<SimReply(const RecordedRequest &request, const QStringList &args)>;
    struct Match
    {
        Handler handler;
        QStringList args;
        bool needsToken = false;
    };

    // Routes: pattern below the prefix, segments "{x}" match one non-empty segment.
    void addRouteEntry(const QByteArray &method, const QString &pattern, Handler handler, bool needsToken);
    void record(const RecordedRequest &request) { m_requests.append(request); }
    // The path below the prefix; nothing when the request lies outside it.
    std::optional<QString> relativePath(const RecordedRequest &request) const;
    // The armed failure for the path, counted down; nothing when none is armed.
    std::optional<Failure> takeFailure(const QString &relativePath);
    // The route for the method and the path (segments percent-decoded); nothing when none matches.
    std::optional<Match> findRoute(const QByteArray &method, const QString &relativePath) const;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
        bool needsToken;
    };
    struct PendingFailure
    {
        QRegularExpression pattern;
        int remaining;
        Failure failure;
    };

    QString m_prefix;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QList<PendingFailure> m_failures;
};

// What a route handler gets: the request, the path segments that matched "{…}" placeholders,
// and the server (data, tokens).
class SimServer;
struct RouteContext
{
    const RecordedRequest &request;
    QStringList args;
    SimServer &server;
};

using RouteHandler = std::function<SimReply(const RouteContext &)>;

// The simulated back end: serves the console's endpoints from one seeded data set, keeps every
// request it receives, and fails on demand.
class SimServer : public SimService
{
    Q_OBJECT

public:
    explicit SimServer(quint32 seed = 20261214, QObject *parent = nullptr);
    ~SimServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString origin() const;  // "http://127.0.0.1:PORT"
    QString apiBase() const; // origin + "/api/v1"

    // Routes: pattern below "/api/v1/", segments "{x}" match one non-empty segment.
    void addRoute(const QByteArray &method, const QString &pattern, RouteHandler handler, bool needsToken = true);

    // The recorder and the failure switches (SimService) see paths below /api/v1/.

    // Accounts and tokens.
    static constexpr auto demoUser = "admin";
    static constexpr auto demoPassword = "zorvek-demo";
    struct TokenPair
    {
        QString token;
        QString refreshToken;
    };
    TokenPair issueTokens(const QString &user);
    bool tokenValid(const QString &token) const;
    // Makes every access token invalid (refresh tokens stay valid).
    void expireAccessTokens();
    // Rotates the pair; empty on failure.
    std::optional<TokenPair> refresh(const QString &refreshToken, const QString &token);

    SimData &data() { return *m_data; }

    // Replies that are still waiting on a delay.
    int pendingDelayed() const { return m_pendingDelayed; }
    // Sends the replies held back (Failure::held()); the client must still be waiting for them.
    void releaseHeld();
    int heldReplies() const { return int(m_held.size()); }

    // Bytes of the last oversized reply that went out before the client hung up or it ended.
    qint64 oversizedBytesSent() const { return m_oversizedSent; }

    // The time the series end at, in milliseconds since the epoch: the clock's, unless a fixed time
    // is set (a test that compares what the console draws from them); 0 goes back to the clock.
    void setNow(qint64 msSinceEpoch) { m_fixedNow = msSinceEpoch; }
    qint64 now() const;

    // The connections accepted since listen(). A request keeps its connection open unless it asks
    // for the close ("Connection: close"): then the reply goes out and the connection closes.
    int connectionsAccepted() const { return m_connectionsAccepted; }
    // By default a reply that ends its connection says so ("Connection: close"), as HTTP/1.1 asks.
    // Some servers and proxies close without saying so: the client sees the close only when it
    // arrives, and may have sent its next request on that connection by then.
    void setClosesUnannounced(bool unannounced) { m_closesUnannounced = unannounced; }

private:
    // How the reply goes out on the wire, when not the normal way.
    struct Wire
    {
        int delayMs = 0;
        bool held = false;
        std::optional<Failure::Kind> special; // Oversized, ShortBody or Drop
        qint64 size = 0;
        bool announced = true;
    };

    SimReply dispatch(const RecordedRequest &request, Wire *wire);
    int connectionNumber(QTcpSocket *socket);
    void streamOversized(QHttpServerResponder &responder, qint64 size, bool announced);

    std::unique_ptr<QHttpServer> m_server;
    std::unique_ptr<SimData> m_data;
    QHash<QString, QString> m_accessTokens;  // token -> user
    QHash<QString, QString> m_refreshTokens; // refresh token -> user
    quint64 m_tokenCounter = 0;
    quint16 m_port = 0;
    int m_pendingDelayed = 0;
    QList<std::function<void()>> m_held;
    qint64 m_oversizedSent = 0;
    qint64 m_fixedNow = 0;
    int m_connectionsAccepted = 0;
    int m_connectionsNumbered = 0;
    bool m_closesUnannounced = false;
};

// Route groups, each in its own file.
void registerAuthRoutes(SimServer &server);
void registerSiteRoutes(SimServer &server);
void registerMinerRoutes(SimServer &server);
void registerBoxRoutes(SimServer &server);
void registerHomeRoutes(SimServer &server);
void registerIpRangeRoutes(SimServer &server);
void registerPoolRoutes(SimServer &server);
void registerPowerRoutes(SimServer &server);
void registerOperateRoutes(SimServer &server);

} // namespace sim
