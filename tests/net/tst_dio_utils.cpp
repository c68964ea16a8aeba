#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net/reply_limits.h"
#include "net_test_helpers.h"
#include "services/storage.h"
#include "streaming_server.h"
#include "test_support.h"

#include <QHostAddress>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>

using json = nlohmann::ordered_json;
using sim::Failure;

Q_DECLARE_METATYPE(sim::Failure)

namespace {

// The log lines written while it lives.
class LogCapture
{
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler previous = nullptr;
};

// [[[…0…]]] with the reply object as the first level: `depth` levels in all.
QByteArray nestedData(int depth)
{
    return QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']');
}

// Neither an endpoint nor a target can be written without its kind: it would default to a read, the
// one kind that the stack may send twice. (C++20 makes aggregates from parentheses too.)
template <class T>
concept pathOnly = requires
{
    T{"x"};
}
|| requires
{
    T("x");
};
static_assert(!pathOnly<Endpoint> && !pathOnly<RequestTarget>);
static_assert(!std::is_default_constructible_v<Endpoint> && !std::is_default_constructible_v<RequestTarget>);

// A server that takes one request and answers only when told to.
struct HeldServer
{
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QByteArray request;

    HeldServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { request += socket->readAll(); });
        });
    }
    RequestTarget url() const
    {
        return {QStringLiteral("http://127.0.0.1:%1/api/v1/held").arg(server.serverPort()), RequestKind::Read};
    }
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : request.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        }
        return {};
    }
    void answer(const QByteArray &status, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
};

// A server that accepts every connection and never answers.
struct SilentServer
{
    QTcpServer server;
    QList<QTcpSocket *> held;

    SilentServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                held << s;
        });
    }
    ~SilentServer() { qDeleteAll(held); }
};

} // namespace

class TstDioUtils : public QObject
{
    Q_OBJECT

private:
    DioUtils &dio() { return DioUtils::getInstance(); }

    ResponseInfo get(const RequestTarget &target, const json &query = json())
    {
        const auto r = awaitResponse([&](DioUtils::Callback done) { dio().getRequest(target, query, this, done); });
        if (!r)
            qFatal("no response from %s", qPrintable(target.url));
        return *r;
    }

    // Logs in with the demo account and stores the pair as the login page does.
    sim::SimServer::TokenPair login(SimBackend &backend)
    {
        const auto pair = backend->issueTokens(QStringLiteral("admin"));
        Storage::setString(QStringLiteral("token"), pair.token);
        Storage::setString(QStringLiteral("refresh_token"), pair.refreshToken);
        return pair;
    }

    int logouts = 0;

    // A POST of command i to the back end's "command/1/<i>", its answers' texts kept in `answers`
    // while `scope` lives: a test that ends early hears nothing more.
    void postCommand(int i, QStringList &answers, QObject &scope)
    {
        dio().postRequest({QStringLiteral("%1/command/1/%2").arg(BackendAddress::apiBase()).arg(i), RequestKind::Write},
                          json(), json{{"i", i}}, &scope, [&answers](const ResponseInfo &r) { answers << r.message; });
    }

    // The back end takes POSTs to "command/1/<i>" and holds the answer to the first (i = 0) until
    // released; needsToken: only with a valid token.
    static void holdFirstCommand(SimBackend &backend, bool needsToken)
    {
        backend->addRoute(
            "POST", QStringLiteral("command/{site}/{i}"), [](const sim::RouteContext &) { return sim::SimReply::ok(0); },
            needsToken);
        backend->failNext(QStringLiteral("command/1/0"), 1, Failure::held());
    }

    static QStringList commandPaths(int from, int to)
    {
        QStringList paths;
        for (int i = from; i < to; ++i)
            paths << QStringLiteral("/api/v1/command/1/%1").arg(i);
        return paths;
    }

    static QStringList sentPaths(SimBackend &backend)
    {
        QStringList paths;
        for (const auto &request : backend->requests())
            paths << request.path;
        return paths;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.5"));
        DioUtils::setLogoutHandler([this] { ++logouts; });
    }

    void init()
    {
        logouts = 0;
        dio().setTimeouts({});
        dio().setWriteWaitMs(DioUtils::defaultWriteWaitMs);
        dio().setMaxReplyBytes(qint64(BackendAddress::defaultMaxReplyMb) << 20);
    }

    // A refresh still running must not reach into the next test.
    void cleanup()
    {
        QVERIFY(waitUntil([this] { return !dio().refreshRunning(); }));
    }

    void replyTable_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("data"); // the data as JSON text; empty: no data

        const QByteArray js = "application/json";
        QTest::newRow("object with array data")
            << js << QByteArray(R"({"code": 0, "data": [1, 2]})") << true << qint64(200) << "请求成功"
            << "[1,2]";
        QTest::newRow("object without data") << js << QByteArray(R"({"code": 0})") << true << qint64(200) << "请求成功"
                                             << "";
        QTest::newRow("data null") << js << QByteArray(R"({"data": null})") << true << qint64(200) << "请求成功"
                                   << "";
        QTest::newRow("number kinds and order kept")
            << js << QByteArray(R"({"data": {"z": 3.0, "a": 1e3, "m": 2}})") << true << qint64(200) << "请求成功"
            << R"({"z":3.0,"a":1000.0,"m":2})";
        QTest::newRow("array as text") << QByteArray("text/plain") << QByteArray("[1, 2]") << false << qint64(503)
                                       << "数据格式无法识别"
                                       << "";
        QTest::newRow("number as text") << QByteArray("text/html") << QByteArray("42") << false << qint64(503)
                                        << "数据格式无法识别"
                                        << "";
        QTest::newRow("array as JSON") << js << QByteArray("[1, 2]") << false << qint64(200) << "未知错误"
                                       << "";
        QTest::newRow("array as JSON with charset")
            << QByteArray("Application/JSON; charset=utf-8") << QByteArray("[1]") << false << qint64(200) << "未知错误"
            << "";
        QTest::newRow("plain text") << QByteArray("text/plain") << QByteArray("hello") << false << qint64(200)
                                    << "未知错误"
                                    << "";
        QTest::newRow("broken JSON") << js << QByteArray("{\"data\": ") << false << qint64(200) << "未知错误"
                                     << "";
        QTest::newRow("empty JSON body") << js << QByteArray() << false << qint64(200) << "未知错误"
                                         << "";
        QTest::newRow("code as text") << js << QByteArray(R"({"code": "200", "data": 1})") << false << qint64(200)
                                      << "未知错误"
                                      << "";
        QTest::newRow("code as real") << js << QByteArray(R"({"code": 1.5, "data": 1})") << false << qint64(200)
                                      << "未知错误"
                                      << "";
        QTest::newRow("error code still success")
            << js << QByteArray(R"({"code": 500, "message": "x", "data": "y"})") << true << qint64(200) << "请求成功"
            << R"("y")";
        QTest::newRow("object as text") << QByteArray("text/plain") << QByteArray(R"({"data": {"b": 1, "a": 2}})")
                                        << true << qint64(200) << "请求成功"
                                        << R"({"b":1,"a":2})";
        QTest::newRow("JSON text holding an object")
            << js << QByteArray("\"{\\\"data\\\": 5}\"") << true << qint64(200) << "请求成功"
            << "5";
    }

    void replyTable()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        TempStore store;
        SimBackend backend;
        backend->failNext(QStringLiteral("site/list/simple"), 1, Failure::rawBody(contentType, body));
        const ResponseInfo r = get(Endpoints::url(Endpoints::siteListSimple));
        QTEST(r.success, "success");
        QTEST(r.code, "code");
        QTEST(r.message, "message");
        QFETCH(QString, data);
        QCOMPARE(r.data ? QString::fromStdString(r.data->dump()) : QString(), data);
        if (!r.success)
            QVERIFY(!r.data);
    }

    void failureTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("500 with message")
            << 500 << QByteArray("application/json") << QByteArray(R"({"message": "x"})") << "x";
        QTest::newRow("404 without message")
            << 404 << QByteArray("application/json") << QByteArray(R"({"error": 1})") << "null";
        QTest::newRow("message null") << 400 << QByteArray("application/json") << QByteArray(R"({"message": null})")
                                      << "null";
        QTest::newRow("message a number")
            << 400 << QByteArray("application/json") << QByteArray(R"({"message": 5})") << "5";
        QTest::newRow("error object as text")
            << 403 << QByteArray("text/plain") << QByteArray(R"({"message": "拒绝"})") << "拒绝";
        QTest::newRow("plain text error")
            << 502 << QByteArray("text/html") << QByteArray("<h1>Bad gateway</h1>") << "服务器异常 (HTTP 502)";
        QTest::newRow("empty error") << 503 << QByteArray("application/x-empty") << QByteArray()
                                     << "服务器异常 (HTTP 503)";
    }

    void failureTable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        TempStore store;
        SimBackend backend;
        backend->failNext(QStringLiteral("site/list/simple"), 1, Failure::rawBody(contentType, body, status));
        const ResponseInfo r = get(Endpoints::url(Endpoints::siteListSimple));
        QVERIFY(!r.success);
        QCOMPARE(r.code, qint64(200));
        QTEST(r.message, "message");
        QVERIFY(!r.data);
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 0);
    }

    void closedPort()
    {
        TempStore store;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        const ResponseInfo r = get(Endpoints::url(Endpoints::siteListSimple));
        QVERIFY(!r.success);
        QCOMPARE(r.code, qint64(200));
        QCOMPARE(r.message, QStringLiteral("连接错误"));
    }

    // A server that accepts and never answers: the receive time-out ends the call, and a cancel
    // is reported as a cancel, not as a time-out.
    void timeoutVersusCancel()
    {
        TempStore store;
        SilentServer silent;
        QVERIFY(silent.server.isListening());
        QList<QTcpSocket *> &held = silent.held;
        BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.server.serverPort())));
        const RequestTarget url = Endpoints::url(Endpoints::siteListSimple);

        dio().setTimeouts({20000, 20000, 300});
        const ResponseInfo timedOut = get(url);
        QVERIFY(!timedOut.success);
        QCOMPARE(timedOut.message, QStringLiteral("响应超时"));

        dio().setTimeouts({});
        std::optional<ResponseInfo> cancelled;
        dio().getRequest(url, json(), this, [&](const ResponseInfo &r) { cancelled = r; });
        QVERIFY(waitUntil([&] { return !held.isEmpty() && held.last()->bytesAvailable() > 0; }));
        dio().cancelAll();
        QVERIFY(waitUntil([&] { return cancelled.has_value(); }));
        QVERIFY(!cancelled->success);
        QCOMPARE(cancelled->message, QStringLiteral("已取消"));
    }

    // A cancel reaches every request in flight, reads, writes and downloads alike: each ends once as
    // cancelled, and the client goes on working afterwards. Of the three writes one goes out; the two
    // waiting behind it end without going out.
    void cancelReachesEveryRequestInFlight()
    {
        TempStore store;
        SilentServer silent;
        QVERIFY(silent.server.isListening());
        QList<QTcpSocket *> &held = silent.held;
        const QString base = QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(silent.server.serverPort());
        dio().setWriteWaitMs(30000);
        QList<QStringList> results(5);
        const auto record = [&results](int i) {
            return [&results, i](const ResponseInfo &r) { results[i] << r.message; };
        };
        const auto at = [&base](const char *path, RequestKind kind) {
            return RequestTarget{base + QLatin1String(path), kind};
        };
        dio().getRequest(at("a", RequestKind::Read), json(), this, record(0));
        dio().getRequest(at("b", RequestKind::Read), json(), nullptr, record(1));
        dio().postRequest(at("c", RequestKind::Write), json(), json{{"id", 1}}, this, record(2));
        dio().putRequest(json{{"id", 2}}, at("d", RequestKind::Write), this, record(3));
        dio().deleteRequest(at("e", RequestKind::Write), this, record(4));
        QStringList notices;
        bool downloadEnded = false;
        DioUtils::setErrorNotifier([&notices](const QString &text) { notices << text; });
        const auto noNotifier = qScopeGuard([] { DioUtils::setErrorNotifier({}); });
        dio().downloadFile(json::object(), at("f", RequestKind::Read), [&downloadEnded] { downloadEnded = true; });
        QVERIFY(waitUntil([&] {
            return held.size() == 4 &&
                   std::all_of(held.cbegin(), held.cend(), [](QTcpSocket *s) { return s->bytesAvailable() > 0; });
        }));
        dio().cancelAll();
        QVERIFY(waitUntil([&] {
            return std::all_of(results.cbegin(), results.cend(), [](const QStringList &r) { return !r.isEmpty(); });
        }));
        QTest::qWait(50);
        for (const QStringList &r : std::as_const(results))
            QCOMPARE(r, QStringList{QStringLiteral("已取消")});
        QCOMPARE(held.size(), 4);
        QVERIFY(waitUntil([&] { return downloadEnded; }));
        QCOMPARE(notices, QStringList{QStringLiteral("已取消")});

        SimBackend backend;
        login(backend);
        QVERIFY(get(Endpoints::url(Endpoints::siteListSimple)).success);
    }

    // Many requests at once, each answered once to its own caller, and the client serves on after.
    void manyRequestsEachAnsweredOnce()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        constexpr int count = 200;
        QList<int> answers(count);
        int readsSucceeded = 0;
        for (int i = 0; i < count; ++i) {
            // Every fourth a write, which goes on a connection of its own (the back end has no such write).
            const bool write = i % 4 == 0;
            const auto done = [&answers, &readsSucceeded, write, i](const ResponseInfo &r) {
                ++answers[i];
                readsSucceeded += !write && r.success ? 1 : 0;
            };
            if (write)
                dio().postRequest({Endpoints::url(Endpoints::siteListSimple).url, RequestKind::Write}, json(),
                                  json::object(), this, done);
            else
                dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), this, done);
        }
        QTRY_COMPARE_WITH_TIMEOUT(int(std::count(answers.cbegin(), answers.cend(), 1)), count, 60000);
        QCOMPARE(readsSucceeded, count - count / 4);
        QCOMPARE(dio().requestsInFlight(), 0);
        QCOMPARE(backend->requestsTo(QStringLiteral("site/list/simple")).size(), qsizetype(count));
        QVERIFY(get(Endpoints::url(Endpoints::siteListSimple)).success);
    }

    // Writes and logins started together each reach the back end once and are answered, also where
    // the back end closes every connection after its reply without saying so: none is handed to a
    // connection that is closing, where it could only fail unsent. The writes arrive in the order
    // they were made.
    void writesBehindSilentlyClosedConnections_data()
    {
        QTest::addColumn<bool>("logins"); // else PUTs
        QTest::addColumn<int>("delayMs");
        QTest::newRow("writes, back end fast") << false << 0;
        QTest::newRow("writes, back end slow") << false << 300;
        QTest::newRow("logins, back end fast") << true << 0;
        QTest::newRow("logins, back end slow") << true << 300;
    }

    void writesBehindSilentlyClosedConnections()
    {
        QFETCH(bool, logins);
        QFETCH(int, delayMs);
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->setClosesUnannounced(true);
        backend->addRoute("PUT", QStringLiteral("change/{site}/{id}"),
                          [](const sim::RouteContext &) { return sim::SimReply::ok(0); });
        const QString path = logins ? QStringLiteral("auth/login") : QStringLiteral("change/1/.*");
        if (delayMs > 0)
            backend->failNext(path, 1000, Failure::delay(delayMs));
        constexpr int count = 20;
        QList<QStringList> answers(count);
        for (int i = 0; i < count; ++i) {
            const auto done = [&answers, i](const ResponseInfo &r) { answers[i] << r.message; };
            if (logins) {
                dio().postRequest(
                    Endpoints::url(Endpoints::authLogin), json(),
                    json{{"username", sim::SimServer::demoUser}, {"password", sim::SimServer::demoPassword}}, this,
                    done);
            } else {
                dio().putRequest(json{{"i", i}}, Endpoints::recordUrl({"change", RequestKind::Write}, 1, i), this,
                                 done);
            }
        }
        QVERIFY(waitUntil([&] {
            return std::all_of(answers.cbegin(), answers.cend(), [](const QStringList &a) { return !a.isEmpty(); });
        }));
        QTest::qWait(50); // a second answer to any of them would come now
        for (int i = 0; i < count; ++i)
            QVERIFY2(answers[i] == QStringList{QStringLiteral("请求成功")}, qPrintable(answers[i].join(u',')));
        // Each once: as many requests reached the back end as were started, the writes each to its record.
        QCOMPARE(backend->requests().size(), qsizetype(count));
        QStringList paths;
        for (const auto &request : backend->requests())
            paths << request.path;
        if (logins) {
            QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 1);
        } else {
            QStringList made;
            for (int i = 0; i < count; ++i)
                made << QUrl(Endpoints::recordUrl({"change", RequestKind::Write}, 1, i).url).path();
            QCOMPARE(paths, made);
        }
        QCOMPARE(dio().requestsInFlight(), 0);
    }

    void headersBeforeAndAfterLogin()
    {
        TempStore store;
        SimBackend backend;
        const auto ownHeaders = [](const sim::RecordedRequest &r) {
            static const QList<QByteArray> qtAdds = {
                "host", "user-agent", "accept-language", "accept-encoding", "connection", "content-length"};
            QMap<QByteArray, QByteArray> out;
            for (const auto &[name, value] : r.headers) {
                if (!qtAdds.contains(name.toLower()))
                    out.insert(name.toLower(), value);
            }
            return out;
        };
        QMap<QByteArray, QByteArray> expected = {{"productid", "IOS"},
                                                 {"application", "quelt"},
                                                 {"appversion", "3.4.5"},
                                                 {"content-type", "application/json;charset=UTF-8"}};

        get(Endpoints::url(Endpoints::siteListSimple));
        QCOMPARE(ownHeaders(backend->requests().last()), expected);

        // The login call itself, with the body as typed.
        const auto loggedIn = awaitResponse([&](DioUtils::Callback done) {
            json body;
            body["username"] = "admin";
            body["password"] = "zorvek-demo";
            dio().postRequest(Endpoints::url(Endpoints::authLogin), json(), body, this, done);
        });
        QVERIFY(loggedIn && loggedIn->success);
        QCOMPARE(recordedBodies(backend.server(), QStringLiteral("auth/login")),
                 QStringList{R"({"username":"admin","password":"zorvek-demo"})"});
        const QString token = QString::fromStdString((*loggedIn->data)["token"].get<std::string>());
        Storage::setString(QStringLiteral("token"), token);

        const ResponseInfo sites = get(Endpoints::url(Endpoints::siteListSimple));
        QVERIFY(sites.success);
        expected.insert("authorization", "Bearer " + token.toUtf8());
        QCOMPARE(ownHeaders(backend->requests().last()), expected);

        // A blank token counts as logged in; the empty text does not.
        Storage::setString(QStringLiteral("token"), QStringLiteral(" "));
        get(Endpoints::url(Endpoints::siteListSimple));
        // (the server trims the blank after "Bearer")
        QVERIFY(backend->requests().last().header("authorization").startsWith("Bearer"));
        Storage::setString(QStringLiteral("token"), QString());
        get(Endpoints::url(Endpoints::siteListSimple));
        expected.remove("authorization");
        // The blank token's 401 started a refresh that may be recorded after this request.
        QCOMPARE(ownHeaders(backend->requestsTo(QLatin1String(Endpoints::siteListSimple.path)).last()), expected);
    }

    void methodsAndBodies()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        QList<sim::RecordedRequest> seen;
        backend->addRoute("GET", QStringLiteral("echo/{x}"),
                          [](const sim::RouteContext &) { return sim::SimReply::ok(1); });
        backend->addRoute("POST", QStringLiteral("echo/{x}"),
                          [](const sim::RouteContext &) { return sim::SimReply::ok(2); });
        backend->addRoute("PUT", QStringLiteral("echo/{x}"),
                          [](const sim::RouteContext &) { return sim::SimReply::ok(3); });
        backend->addRoute("DELETE", QStringLiteral("echo/{x}"),
                          [](const sim::RouteContext &) { return sim::SimReply::ok(4); });
        const RequestTarget url = Endpoints::siteUrl({"echo", RequestKind::Write}, 7);

        json query;
        query["page"] = 1;
        query["q"] = "a&b=c d";
        query["tags"] = json::array({"x", "y"});
        auto r = awaitResponse([&](DioUtils::Callback d) { dio().getRequest(true, url, query, this, d); });
        QCOMPARE(r->data, json(1));
        QCOMPARE(backend->requests().last().method, QByteArray("GET"));
        QCOMPARE(backend->requests().last().query, QStringLiteral("page=1&q=a%26b%3Dc%20d&tags=x&tags=y"));
        QVERIFY(backend->requests().last().body.isEmpty());

        // dataT wins over jsonMap; arrays travel as arrays.
        r = awaitResponse([&](DioUtils::Callback d) {
            dio().postRequest(false, url, json::array({3, 1.0}), json{{"b", 1}, {"a", 2}}, this, d);
        });
        QCOMPARE(r->data, json(2));
        QCOMPARE(backend->requests().last().body, QByteArray("[3,1.0]"));
        r = awaitResponse([&](DioUtils::Callback d) {
            dio().postRequest(url, json(), json{{"b", 1}, {"a", "文"}}, this, d);
        });
        QCOMPARE(backend->requests().last().body, QByteArray(R"({"b":1,"a":"文"})"));
        r = awaitResponse([&](DioUtils::Callback d) { dio().postRequest(url, json(), json(), this, d); });
        QVERIFY(backend->requests().last().body.isEmpty());

        r = awaitResponse([&](DioUtils::Callback d) { dio().putRequest(true, json{{"z", 0.5}}, url, this, d); });
        QCOMPARE(r->data, json(3));
        QCOMPARE(backend->requests().last().method, QByteArray("PUT"));
        QCOMPARE(backend->requests().last().body, QByteArray(R"({"z":0.5})"));

        r = awaitResponse([&](DioUtils::Callback d) { dio().deleteRequest(url, this, d); });
        QCOMPARE(r->data, json(4));
        QCOMPARE(backend->requests().last().method, QByteArray("DELETE"));
        QVERIFY(backend->requests().last().body.isEmpty());
    }

    // An id from the back end stays one path segment, whatever it holds: the request line on the
    // wire names the path it was built for.
    void idsAreOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("number") << "101" << QByteArray("/api/v1/probe/101");
        QTest::newRow("dot") << "." << QByteArray("/api/v1/probe/%252E");
        QTest::newRow("dot dot") << ".." << QByteArray("/api/v1/probe/%252E%252E");
        QTest::newRow("climbing") << "../../auth/login" << QByteArray("/api/v1/probe/..%2F..%2Fauth%2Flogin");
        QTest::newRow("query") << "1?page=2" << QByteArray("/api/v1/probe/1%3Fpage%3D2");
        QTest::newRow("fragment") << "1#x" << QByteArray("/api/v1/probe/1%23x");
        QTest::newRow("blank and percent") << "a b%2F" << QByteArray("/api/v1/probe/a%20b%252F");
        QTest::newRow("backslash") << "..\\.." << QByteArray("/api/v1/probe/..%5C..");
        QTest::newRow("chinese") << "矿" << QByteArray("/api/v1/probe/%E7%9F%BF");
    }

    void idsAreOneSegment()
    {
        QFETCH(QString, id);
        TempStore store;
        QTcpServer wire;
        QVERIFY(wire.listen(QHostAddress::LocalHost, 0));
        QByteArray requestLine;
        connect(&wire, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = wire.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&requestLine, socket] {
                if (!requestLine.isEmpty() || !socket->canReadLine())
                    return;
                requestLine = socket->readLine().trimmed();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                              "Connection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            });
        });
        BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(wire.serverPort())));
        QVERIFY(get(Endpoints::siteUrl({"probe", RequestKind::Read}, id)).success);
        QFETCH(QByteArray, path);
        QCOMPARE(requestLine, "GET " + path + " HTTP/1.1");
    }

    void endpointUrls()
    {
        BackendAddress::setOrigin(QUrl(QStringLiteral("https://ops.example:8443")));
        QCOMPARE(Endpoints::url(Endpoints::authLogin).url,
                 QStringLiteral("https://ops.example:8443/api/v1/auth/login"));
        QCOMPARE(Endpoints::siteUrl(Endpoints::minerListPage, 101).url,
                 QStringLiteral("https://ops.example:8443/api/v1/miner/list/page/101"));
        QCOMPARE(Endpoints::siteUrl(Endpoints::minerListExport, QString()).url,
                 QStringLiteral("https://ops.example:8443/api/v1/miner/list/export/"));
        QCOMPARE(Endpoints::recordUrl(Endpoints::box, 3, 42).url,
                 QStringLiteral("https://ops.example:8443/api/v1/box/3/42"));
        QCOMPARE(Endpoints::controlMinerUrl(QLatin1String(Endpoints::cmdOffshelf), 101).url,
                 QStringLiteral("https://ops.example:8443/api/v1/control/miner/offshelf/101"));
        QCOMPARE(Endpoints::encodeSegment(QStringLiteral("a/b")), QStringLiteral("a%2Fb"));
    }

    void refreshSuccess()
    {
        TempStore store;
        SimBackend backend;
        const auto pair = login(backend);
        backend->expireAccessTokens();

        const ResponseInfo r = get(Endpoints::url(Endpoints::siteListSimple));
        QVERIFY(!r.success);
        QCOMPARE(r.code, qint64(200));
        QVERIFY(waitUntil([&] { return !dio().refreshRunning(); }));
        QCOMPARE(
            recordedBodies(backend.server(), QStringLiteral("auth/refresh")),
            QStringList{QStringLiteral(R"({"refresh_token":"%1","token":"%2"})").arg(pair.refreshToken, pair.token)});
        const QString newToken = Storage::getString(QStringLiteral("token"));
        QVERIFY(newToken != pair.token && backend->tokenValid(newToken));
        QVERIFY(Storage::getString(QStringLiteral("refresh_token")) != pair.refreshToken);
        QCOMPARE(logouts, 0);
        // The failed call is not repeated; the next one carries the new token.
        QCOMPARE(backend->requestsTo(QStringLiteral("site/list/simple")).size(), 1);
        QVERIFY(get(Endpoints::url(Endpoints::siteListSimple)).success);
        QCOMPARE(backend->requests().last().header("authorization"), "Bearer " + newToken.toUtf8());
    }

    void refreshFailure_data()
    {
        QTest::addColumn<int>("refreshStatus");
        QTest::newRow("refresh answers 500") << 500;
        QTest::newRow("refresh answers 401") << 401;
        QTest::newRow("refresh token unknown") << 0;
    }

    void refreshFailure()
    {
        QFETCH(int, refreshStatus);
        TempStore store;
        SimBackend backend;
        const auto pair = login(backend);
        backend->expireAccessTokens();
        if (refreshStatus == 401)
            backend->failNext(QStringLiteral("auth/refresh"), 1, Failure::unauthorized());
        else if (refreshStatus)
            backend->failNext(QStringLiteral("auth/refresh"), 1,
                              Failure::serverError(QStringLiteral("down"), refreshStatus));
        else
            Storage::setString(QStringLiteral("refresh_token"), QStringLiteral("stale"));

        QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
        QVERIFY(waitUntil([&] { return logouts > 0; }));
        QTest::qWait(50);
        QCOMPARE(logouts, 1);
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
        QCOMPARE(Storage::getString(QStringLiteral("token")), QString());
        QVERIFY(!UserService::isLogin());

        // After the logout the identification headers still go, the bearer does not.
        backend->addRoute(
            "GET", QStringLiteral("probe/{x}"), [](const sim::RouteContext &) { return sim::SimReply::ok(0); }, false);
        QVERIFY(get(Endpoints::siteUrl({"probe", RequestKind::Read}, 1)).success);
        const auto &last = backend->requests().last();
        QVERIFY(!last.hasHeader("authorization"));
        QCOMPARE(last.header("productId"), QByteArray("IOS"));
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
    }

    // The refresh goes out at once, on a connection of its own: with a write held at the back end and
    // more waiting behind it, it still reaches the back end before any of them is answered.
    void refreshGoesOutAtOnce()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->addRoute(
            "POST", QStringLiteral("slow/{x}"), [](const sim::RouteContext &) { return sim::SimReply::ok(0); }, false);
        constexpr int writes = 6;
        dio().setWriteWaitMs(30000);
        backend->failNext(QStringLiteral("slow/1"), writes, Failure::held());
        // Answered while the client still waits, whatever the test's outcome.
        const auto release = qScopeGuard([&] { backend->releaseHeld(); });
        int writesAnswered = 0;
        for (int i = 0; i < writes; ++i) {
            dio().postRequest(Endpoints::siteUrl({"slow", RequestKind::Write}, 1), json(), json{{"i", i}}, this,
                              [&writesAnswered](const ResponseInfo &) { ++writesAnswered; });
        }
        // The first write is held there; the others wait behind it in the client.
        QVERIFY(waitUntil([&] { return backend->heldReplies() == 1; }));
        backend->expireAccessTokens();
        int readsFailed = 0;
        for (int i = 0; i < 3; ++i) {
            dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), this,
                             [&readsFailed](const ResponseInfo &r) { readsFailed += r.success ? 0 : 1; });
        }
        QVERIFY(waitUntil([&] { return readsFailed == 3 && !dio().refreshRunning(); }));
        QCOMPARE(writesAnswered, 0);
        QCOMPARE(logouts, 0);
        QVERIFY(backend->tokenValid(Storage::getString(QStringLiteral("token"))));
        const auto refreshes = backend->requestsTo(QStringLiteral("auth/refresh"));
        QCOMPARE(refreshes.size(), 1);
        for (const auto &write : backend->requestsTo(QStringLiteral("slow/1")))
            QVERIFY(write.connection != refreshes.first().connection);

        // Each held as it arrives, each released: all are answered.
        QVERIFY(waitUntil([&] {
            backend->releaseHeld();
            return writesAnswered == writes;
        }));
    }

    // A write waits for the answer to the write before it only a moment: with one held at the back
    // end, the writes made behind it go out, each once and in the order made, while it is still held.
    void heldWriteHoldsLaterOnesOnlyAMoment()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        dio().setWriteWaitMs(200);
        holdFirstCommand(backend, true);
        const auto release = qScopeGuard([&] { backend->releaseHeld(); });
        constexpr int writes = 6;
        QList<QStringList> answers(writes);
        QObject scope;
        for (int i = 0; i < writes; ++i)
            postCommand(i, answers[i], scope);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(answers.cbegin() + 1, answers.cend(),
                                   [](const QStringList &a) { return !a.isEmpty(); });
            },
            waitMs(30000)));
        QCOMPARE(backend->heldReplies(), 1);
        QCOMPARE(sentPaths(backend), commandPaths(0, writes));
        for (int i = 1; i < writes; ++i)
            QCOMPARE(answers[i], QStringList{QStringLiteral("请求成功")});
        QVERIFY(answers[0].isEmpty());

        backend->releaseHeld();
        QVERIFY(waitUntil([&] { return !answers[0].isEmpty() && dio().requestsInFlight() == 0; }));
        QCOMPARE(answers[0], QStringList{QStringLiteral("请求成功")});
        QCOMPARE(backend->requests().size(), qsizetype(writes));
    }

    // Writes still waiting when the session ends never leave: they end as cancelled, while the write
    // already sent finishes as it is. What is sent after the logout carries no token, and does not
    // wait behind the ended session's write.
    void writesWaitingAtALogoutNeverLeave_data()
    {
        QTest::addColumn<bool>("refused"); // the session ends by a refused refresh, else by the logout
        QTest::newRow("the operator logs out") << false;
        QTest::newRow("the refresh is refused") << true;
    }

    void writesWaitingAtALogoutNeverLeave()
    {
        QFETCH(bool, refused);
        TempStore store;
        SimBackend backend;
        login(backend);
        dio().setWriteWaitMs(30000);
        holdFirstCommand(backend, false);
        const auto release = qScopeGuard([&] { backend->releaseHeld(); });
        constexpr int writes = 4;
        QList<QStringList> answers(writes + 1);
        QObject scope;
        for (int i = 0; i < writes; ++i)
            postCommand(i, answers[i], scope);
        QVERIFY(waitUntil([&] { return backend->heldReplies() == 1; }));

        qsizetype before = backend->requests().size();
        if (refused) {
            backend->expireAccessTokens();
            backend->failNext(QStringLiteral("auth/refresh"), 1, Failure::serverError(QStringLiteral("down")));
            QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
            QVERIFY(waitUntil([&] { return logouts == 1 && !dio().refreshRunning(); }));
            before += 2; // the read and the refresh, both while logged in
        } else {
            UserService::clearLogin();
        }
        QVERIFY(waitUntil([&] {
            return std::all_of(answers.cbegin() + 1, answers.cbegin() + writes,
                               [](const QStringList &a) { return !a.isEmpty(); });
        }));
        for (int i = 1; i < writes; ++i)
            QCOMPARE(answers[i], QStringList{QStringLiteral("已取消")});
        // A write made now goes out at once, without the token.
        postCommand(writes, answers[writes], scope);
        QVERIFY(waitUntil([&] { return !answers[writes].isEmpty(); }));
        QCOMPARE(answers[writes], QStringList{QStringLiteral("请求成功")});

        backend->releaseHeld();
        QVERIFY(waitUntil([&] { return !answers[0].isEmpty() && dio().requestsInFlight() == 0; }));
        QCOMPARE(answers[0], QStringList{QStringLiteral("请求成功")});
        QTest::qWait(100); // a write let out by the held one's answer would arrive in this time
        QStringList expected = commandPaths(0, 1);
        if (refused)
            expected << QStringLiteral("/api/v1/site/list/simple") << QStringLiteral("/api/v1/auth/refresh");
        expected << commandPaths(writes, writes + 1);
        QCOMPARE(sentPaths(backend), expected);
        const auto &requests = backend->requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY2(!requests.at(i).hasHeader("authorization"), qPrintable(requests.at(i).path));
        for (const QStringList &a : std::as_const(answers))
            QCOMPARE(a.size(), 1);
    }

    // A write carries the token stored when it leaves, not the one of the moment it was made: writes
    // that waited behind a held one while a refresh replaced the pair go out with the new token.
    void waitingWritesCarryTheTokenOfTheirLeaving()
    {
        TempStore store;
        SimBackend backend;
        const auto pair = login(backend);
        dio().setWriteWaitMs(30000);
        holdFirstCommand(backend, true);
        const auto release = qScopeGuard([&] { backend->releaseHeld(); });
        constexpr int writes = 3;
        QList<QStringList> answers(writes);
        QObject scope;
        for (int i = 0; i < writes; ++i)
            postCommand(i, answers[i], scope);
        QVERIFY(waitUntil([&] { return backend->heldReplies() == 1; }));

        backend->expireAccessTokens();
        QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
        QVERIFY(waitUntil([&] { return !dio().refreshRunning(); }));
        const QString renewed = Storage::getString(QStringLiteral("token"));
        QVERIFY(renewed != pair.token && backend->tokenValid(renewed));
        QCOMPARE(backend->requestsTo(QStringLiteral("command/1/1")).size(), 0);

        backend->releaseHeld();
        QVERIFY(waitUntil([&] {
            return std::all_of(answers.cbegin(), answers.cend(), [](const QStringList &a) { return !a.isEmpty(); });
        }));
        for (int i = 0; i < writes; ++i)
            QVERIFY2(answers[i] == QStringList{QStringLiteral("请求成功")}, qPrintable(answers[i].join(u',')));
        for (int i = 1; i < writes; ++i) {
            const auto sent = backend->requestsTo(QStringLiteral("command/1/%1").arg(i));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().header("authorization"), "Bearer " + renewed.toUtf8());
        }
        QCOMPARE(logouts, 0);
    }

    // A refresh that got no answer at all goes once more, on a connection of its own, whatever code
    // the stack gave the failure; a second such failure logs out.
    void refreshNotSentGoesOnceMore_data()
    {
        QTest::addColumn<int>("drops");
        QTest::newRow("first attempt dropped") << 1;
        QTest::newRow("both attempts dropped") << 2;
    }

    void refreshNotSentGoesOnceMore()
    {
        QFETCH(int, drops);
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->expireAccessTokens();
        backend->failNext(QStringLiteral("auth/refresh"), drops, Failure::drop());
        LogCapture log;
        LogCapture::lines().clear();
        QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
        QVERIFY(waitUntil([&] { return !dio().refreshRunning(); }));
        QTest::qWait(50); // a further attempt would arrive in this time
        const bool loggedIn = drops == 1;
        QCOMPARE(logouts, loggedIn ? 0 : 1);
        QCOMPARE(backend->tokenValid(Storage::getString(QStringLiteral("token"))), loggedIn);
        const auto refreshes = backend->requestsTo(QStringLiteral("auth/refresh"));
        QCOMPARE(refreshes.size(), 2);
        QCOMPARE(refreshes.at(1).body, refreshes.at(0).body);
        QCOMPARE(LogCapture::lines().filter(QStringLiteral("sending it once more")).size(), 1);
        // Each on a connection of its own: no other request came on either.
        const auto &requests = backend->requests();
        for (const auto &refresh : refreshes) {
            QCOMPARE(
                std::count_if(requests.cbegin(), requests.cend(),
                              [&refresh](const sim::RecordedRequest &r) { return r.connection == refresh.connection; }),
                1);
        }
    }

    // One login session meets a dropped refresh twice: each is sent once more, and the user stays
    // logged in both times.
    void refreshSurvivesADropEachTime()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        for (int drop = 1; drop <= 2; ++drop) {
            backend->expireAccessTokens();
            backend->failNext(QStringLiteral("auth/refresh"), 1, Failure::drop());
            QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
            QVERIFY(waitUntil([&] { return !dio().refreshRunning(); }));
            QCOMPARE(logouts, 0);
            QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 2 * drop);
            QVERIFY(backend->tokenValid(Storage::getString(QStringLiteral("token"))));
        }
    }

    // A refresh that times out logs out, once, without being sent again.
    void refreshTimeoutLogsOut()
    {
        TempStore store;
        Storage::setString(QStringLiteral("token"), QStringLiteral("t1"));
        Storage::setString(QStringLiteral("refresh_token"), QStringLiteral("r1"));
        SilentServer silent;
        QVERIFY(silent.server.isListening());
        BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.server.serverPort())));
        HeldServer held;
        std::optional<ResponseInfo> expired;
        dio().getRequest(held.url(), json(), this, [&expired](const ResponseInfo &r) { expired = r; });
        QVERIFY(waitUntil([&] { return held.request.contains("\r\n\r\n"); }));
        dio().setTimeouts({20000, 20000, 300});
        held.answer("401 Unauthorized", R"({"code":401,"message":"token expired"})");
        QVERIFY(waitUntil([&] { return logouts > 0 && !dio().refreshRunning(); }));
        QTest::qWait(50);
        QCOMPARE(logouts, 1);
        QCOMPARE(silent.held.size(), 1);
        QCOMPARE(silent.held.first()->readAll().count("POST /api/v1/auth/refresh "), 1);
    }

    void concurrentUnauthorized()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->expireAccessTokens();
        backend->failNext(QStringLiteral("auth/refresh"), 1, Failure::delay(200));
        int failed = 0;
        for (int i = 0; i < 4; ++i) {
            dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), this,
                             [&failed](const ResponseInfo &r) { failed += r.success ? 0 : 1; });
        }
        QVERIFY(waitUntil([&] { return failed == 4 && !dio().refreshRunning(); }));
        backend.drain();
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
        QVERIFY(backend->tokenValid(Storage::getString(QStringLiteral("token"))));
        QCOMPARE(logouts, 0);
    }

    void concurrentUnauthorizedWithFailingRefresh()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->expireAccessTokens();
        backend->failNext(QStringLiteral("auth/refresh"), 5, Failure::serverError(QStringLiteral("down")));
        int failed = 0;
        for (int i = 0; i < 3; ++i) {
            dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), this,
                             [&failed](const ResponseInfo &r) { failed += r.success ? 0 : 1; });
        }
        QVERIFY(waitUntil([&] { return failed == 3 && logouts > 0 && !dio().refreshRunning(); }));
        QTest::qWait(50);
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
        QCOMPARE(logouts, 1);
    }

    // A reply without a complete pair changes nothing and logs nobody out.
    void refreshWithoutPair()
    {
        TempStore store;
        SimBackend backend;
        const auto pair = login(backend);
        backend->expireAccessTokens();
        backend->failNext(
            QStringLiteral("auth/refresh"), 1,
            Failure::rawBody("application/json", R"({"code":0,"data":{"refresh_token":"r2","token":7}})"));
        QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
        QVERIFY(waitUntil([&] {
            return backend->requestsTo(QStringLiteral("auth/refresh")).size() == 1 && !dio().refreshRunning();
        }));
        QCOMPARE(Storage::getString(QStringLiteral("token")), pair.token);
        QCOMPARE(Storage::getString(QStringLiteral("refresh_token")), pair.refreshToken);
        QCOMPARE(logouts, 0);
    }

    void unauthorizedLoginStartsNoRefresh()
    {
        TempStore store;
        SimBackend backend;
        backend->failNext(QStringLiteral("auth/login"), 1,
                          Failure::rawBody("application/json", R"({"message":"账号已停用"})", 401));
        const auto r = awaitResponse([&](DioUtils::Callback d) {
            dio().postRequest(Endpoints::url(Endpoints::authLogin), json(),
                              json{{"username", "admin"}, {"password", "x"}}, this, d);
        });
        QVERIFY(!r->success);
        QCOMPARE(r->message, QStringLiteral("账号已停用"));
        QTest::qWait(50);
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 0);
        QCOMPARE(logouts, 0);
    }

    // Replies built to hurt: nested past any real reply, or larger than the limit. The limit
    // itself is readable (copied, printed, logged); one level or byte more is unreadable.
    void hostileReplies_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message"); // empty: compared below by kind
        QTest::newRow("data at the depth limit") << Failure::nested(DioUtils::maxReplyDepth) << true << "请求成功";
        QTest::newRow("data one level deeper")
            << Failure::nested(DioUtils::maxReplyDepth + 1) << false << "数据格式无法识别";
        QTest::newRow("data 100000 levels") << Failure::nested(100000) << false << "数据格式无法识别";
        QTest::newRow("error message at the depth limit") << Failure::nested(DioUtils::maxReplyDepth, 500) << false
                                                          << QString::fromLatin1(nestedData(DioUtils::maxReplyDepth));
        QTest::newRow("error message one level deeper")
            << Failure::nested(DioUtils::maxReplyDepth + 1, 500) << false << "数据格式无法识别";
        QTest::newRow("error message 100000 levels") << Failure::nested(100000, 500) << false << "数据格式无法识别";
        QTest::newRow("brackets and escapes inside a string")
            << Failure::rawBody("application/json",
                                QByteArray("{\"data\":\"\\\\\\\"\\\\") + QByteArray(300, '[') + "\"}")
            << true << "请求成功";
        QTest::newRow("size at the limit") << Failure::oversized(1 << 20) << true << "请求成功";
        QTest::newRow("size one byte over") << Failure::oversized((1 << 20) + 1) << false << "数据格式无法识别";
        QTest::newRow("size 512 MiB") << Failure::oversized(qint64(512) << 20) << false << "数据格式无法识别";
        QTest::newRow("size 512 MiB, no length given")
            << Failure::oversized(qint64(512) << 20, false) << false << "数据格式无法识别";
    }

    void hostileReplies()
    {
        QFETCH(Failure, failure);
        TempStore store;
        SimBackend backend;
        dio().setMaxReplyBytes(1 << 20);
        backend->failNext(QStringLiteral("site/list/simple"), 1, failure);
        LogCapture log;
        LogCapture::lines().clear();
        const ResponseInfo r = get(Endpoints::url(Endpoints::siteListSimple));
        const QStringList lines = LogCapture::lines();
        QTEST(r.success, "success");
        QTEST(r.message, "message");
        if (r.success && failure.kind == Failure::Kind::Nested) {
            // What callers do with a reply: copy it, print it.
            const json copy = *r.data;
            QCOMPARE(QByteArray::fromStdString(copy.dump()), nestedData(DioUtils::maxReplyDepth));
        }
        if (!r.success) {
            QVERIFY(!r.data);
            // One log line, bounded, whatever the message was.
            const QStringList failed = lines.filter(QStringLiteral("failed:"));
            QCOMPARE(failed.size(), 1);
            QVERIFY2(failed.first().size() <= 700 && !failed.first().contains(QLatin1Char('\n')),
                     qPrintable(failed.first().left(200)));
        }
        if (failure.kind == Failure::Kind::Oversized && failure.size > (64 << 20)) {
            // Refused as the limit was passed, not after taking the whole reply in.
            QVERIFY2(backend->oversizedBytesSent() < (64 << 20),
                     qPrintable(QString::number(backend->oversizedBytesSent())));
        }
    }

    // The limit holds whatever the reply says about its end: a length beyond it is refused from the
    // headers alone; a body without one is read only as fast as the client's network thread takes it
    // (while it takes nothing, Qt's network thread holds back after its read buffer) and refused on
    // passing the limit. Qt's thread holds back too when the client's thread stops right after the
    // request starts (as when it is descheduled there) and the body comes meanwhile. A list page's
    // POST, whose start Qt defers, is held back the same way. With the hook that bounds Qt's
    // read-ahead left out, the log says so, and the refusal holds all the same.
    void capHoldsWhateverTheFraming_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("stalledAfterStart");
        QTest::addColumn<bool>("hooked");
        QTest::addColumn<bool>("listPage");
        using F = StreamingServer::Framing;
        QTest::newRow("length announced") << int(F::Length) << false << true << false;
        QTest::newRow("chunked") << int(F::Chunked) << false << true << false;
        QTest::newRow("ended by closing") << int(F::Close) << false << true << false;
        QTest::newRow("chunked, console stalled after the start") << int(F::Chunked) << true << true << false;
        QTest::newRow("chunked, a list page") << int(F::Chunked) << false << true << true;
        QTest::newRow("ended by closing, a list page") << int(F::Close) << false << true << true;
        QTest::newRow("length announced, hook left out") << int(F::Length) << false << false << false;
        QTest::newRow("chunked, hook left out") << int(F::Chunked) << false << false << false;
        QTest::newRow("ended by closing, hook left out") << int(F::Close) << false << false << false;
    }

    void capHoldsWhateverTheFraming()
    {
        QFETCH(int, framing);
        QFETCH(bool, stalledAfterStart);
        QFETCH(bool, hooked);
        QFETCH(bool, listPage);
        TempStore store;
        constexpr qint64 limit = 8 << 20;
        dio().setMaxReplyBytes(limit);
        ReplyLimits::skipHookRegistration(!hooked);
        const auto hookBack = qScopeGuard([] { ReplyLimits::skipHookRegistration(false); });
        LogCapture log;
        LogCapture::lines().clear();
        const bool announced = StreamingServer::Framing(framing) == StreamingServer::Framing::Length;
        StreamingServer server(StreamingServer::Framing(framing), qint64(96) << 20, !announced);
        QVERIFY(server.listen());
        // The hook runs on the client's network thread, right after the start.
        std::atomic<int> heldBackWhileStalled = -1;
        // An object on the client's network thread, to stop that thread from the test.
        std::atomic<QObject *> onClientThread = nullptr;
        if (stalledAfterStart) {
            ReplyLimits::setStartedHook(
                [&server, &heldBackWhileStalled] { heldBackWhileStalled = server.clientHoldsBackWhileStalled(); });
        } else if (!announced && hooked) {
            ReplyLimits::setStartedHook([&onClientThread] { onClientThread = new QObject; });
        }
        std::promise<void> resume;
        const auto resumed = resume.get_future().share();
        auto resumeClient = qScopeGuard([&resume] { resume.set_value(); });
        // The client's network thread takes nothing more until the test has looked.
        const auto stopClient = [&onClientThread, resumed] {
            QObject *stall = onClientThread;
            QMetaObject::invokeMethod(
                stall,
                [stall, resumed] {
                    resumed.wait();
                    delete stall;
                },
                Qt::QueuedConnection);
        };
        const auto noHook = qScopeGuard([] { ReplyLimits::setStartedHook({}); });
        std::optional<ResponseInfo> result;
        const RequestTarget target{server.url(QStringLiteral("api/v1/site/list/simple")), RequestKind::Read};
        const auto done = [&result](const ResponseInfo &r) { result = r; };
        if (listPage)
            dio().postRequest(target, json(), json{{"page", 1}, {"page_size", 100}}, this, done);
        else
            dio().getRequest(target, json(), this, done);
        if (stalledAfterStart) {
            QTRY_VERIFY_WITH_TIMEOUT(heldBackWhileStalled != -1, 60000);
            QVERIFY2(heldBackWhileStalled == 1, qPrintable(QString::number(server.bytesSent())));
        } else if (!announced && hooked) {
            QVERIFY2(server.clientHoldsBackOnceReleased(stopClient), qPrintable(QString::number(server.bytesSent())));
        } else if (!announced) {
            QTRY_VERIFY_WITH_TIMEOUT(server.headersSent(), 20000);
            server.releaseBody();
        }
        resume.set_value();
        resumeClient.dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
        QVERIFY(!result->success);
        QCOMPARE(result->message, QStringLiteral("数据格式无法识别"));
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionsClosed(), 1, 20000);
        const QStringList unbounded = LogCapture::lines().filter(QStringLiteral("read-ahead is unbounded"));
        if (hooked) {
            QVERIFY2(server.bytesSent() < limit + StreamingServer::heldBackBound,
                     qPrintable(QString::number(server.bytesSent())));
            QVERIFY(unbounded.isEmpty());
        } else {
            QCOMPARE(unbounded.size(), 1);
            QVERIFY(unbounded.first().contains(QStringLiteral("the cap still holds")));
        }
    }

    void maxReplySizeFromSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("no file") << QByteArray() << qint64(64) * 1024 * 1024;
        QTest::newRow("not set") << QByteArray("[backend]\nurl=http://127.0.0.1:1\n") << qint64(64) * 1024 * 1024;
        QTest::newRow("set") << QByteArray("[backend]\nmax_reply_mb=8\n") << qint64(8) * 1024 * 1024;
        QTest::newRow("zero keeps the default")
            << QByteArray("[backend]\nmax_reply_mb=0\n") << qint64(64) * 1024 * 1024;
        QTest::newRow("text keeps the default")
            << QByteArray("[backend]\nmax_reply_mb=lots\n") << qint64(64) * 1024 * 1024;
    }

    void maxReplySizeFromSettings()
    {
        QFETCH(QByteArray, ini);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zorvek.ini"));
        if (!ini.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        QTEST(BackendAddress::maxReplyBytes(path), "bytes");
    }

    // A list page is a POST that only reads: page after page goes on the connection the last one
    // used, where a write asks for a fresh one each time. Under load Qt 6.4 drops a kept connection
    // now and then after a POST's reply (bench/README.md: up to a third of them in a loaded round),
    // and the next page opens another; so what counts is that most pages go on the one before's.
    void listPagesKeepTheirConnection()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        // Pages of one IP range each; the site has 130.
        constexpr int pages = 100;
        for (int page = 1; page <= pages; ++page) {
            const auto r = awaitResponse([&](DioUtils::Callback d) {
                dio().postRequest(Endpoints::siteUrl(Endpoints::iprangeListPage, 101), json(),
                                  json{{"page", page}, {"page_size", 1}}, this, d);
            });
            QVERIFY(r && r->success);
        }
        const auto sent = backend->requestsTo(QStringLiteral("iprange/list/page/101"));
        QCOMPARE(sent.size(), qsizetype(pages));
        int onTheLast = 0;
        for (qsizetype i = 1; i < sent.size(); ++i) {
            QVERIFY(!sent[i].header("connection").toLower().contains("close"));
            onTheLast += sent[i].connection == sent[i - 1].connection ? 1 : 0;
        }
        QVERIFY2(
            onTheLast > pages / 2,
            qPrintable(QStringLiteral("%1 of %2 pages on the connection of the one before").arg(onTheLast).arg(pages)));
    }

    // Each kind goes out as the caller says: a read keeps its connection; a write, the login and the
    // refresh ask for its close.
    void eachKindItsConnection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("connection");
        QTest::newRow("read") << int(RequestKind::Read) << QByteArray("keep-alive");
        QTest::newRow("write") << int(RequestKind::Write) << QByteArray("close");
        QTest::newRow("login") << int(RequestKind::Login) << QByteArray("close");
        QTest::newRow("refresh") << int(RequestKind::Refresh) << QByteArray("close");
    }

    void eachKindItsConnection()
    {
        QFETCH(int, kind);
        TempStore store;
        SimBackend backend;
        login(backend);
        // The same list page every time: only the kind differs.
        const RequestTarget target{Endpoints::siteUrl(Endpoints::iprangeListPage, 101).url, RequestKind(kind)};
        const auto r = awaitResponse([&](DioUtils::Callback d) {
            dio().postRequest(target, json(), json{{"page", 1}, {"page_size", 20}}, this, d);
        });
        QVERIFY(r && r->success);
        QTEST(backend->requests().last().header("connection").toLower(), "connection");
    }

    // A list read whose connection closes before its reply is sent again by the stack, as a GET is:
    // it changes nothing, and the page gets its rows.
    void listReadSentAgainAfterAClose()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->failNext(QStringLiteral("iprange/list/page/101"), 1, Failure::drop());
        const auto r = awaitResponse([&](DioUtils::Callback d) {
            dio().postRequest(Endpoints::siteUrl(Endpoints::iprangeListPage, 101), json(),
                              json{{"page", 1}, {"page_size", 20}}, this, d);
        });
        QVERIFY(r && r->success);
        const QStringList bodies = recordedBodies(backend.server(), QStringLiteral("iprange/list/page/101"));
        QCOMPARE(bodies, QStringList(2, QStringLiteral(R"({"page":1,"page_size":20})")));
    }

    // A write reaches the back end at most once: a connection that closes after the request was
    // read is the failure the user sees, never a silent second send.
    void writesGoOutOnce_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }

    void writesGoOutOnce()
    {
        QFETCH(QByteArray, verb);
        TempStore store;
        SimBackend backend;
        login(backend);
        backend->addRoute(verb, QStringLiteral("command/{x}"),
                          [](const sim::RouteContext &) { return sim::SimReply::ok("done"); });
        const RequestTarget url = Endpoints::siteUrl({"command", RequestKind::Write}, 7);
        // Reads on kept-alive connections first, so a write could find one to reuse.
        QVERIFY(get(Endpoints::url(Endpoints::siteListSimple)).success);
        QVERIFY(get(Endpoints::url(Endpoints::siteListSimple)).success);

        backend->failNext(QStringLiteral("command/7"), 5, Failure::drop());
        const auto send = [&](DioUtils::Callback d) {
            if (verb == "POST")
                dio().postRequest(url, json(), json{{"ids", {1, 2}}}, this, d);
            else if (verb == "PUT")
                dio().putRequest(json{{"ids", {1, 2}}}, url, this, d);
            else
                dio().deleteRequest(url, this, d);
        };
        const auto dropped = awaitResponse(send);
        QVERIFY(dropped);
        QVERIFY(!dropped->success);
        QCOMPARE(dropped->message, QStringLiteral("连接错误"));
        QTest::qWait(100); // a resend would arrive in this time
        QCOMPARE(backend->requestsTo(QStringLiteral("command/7")).size(), 1);

        // The next write goes out normally.
        backend->clearFailures();
        const auto next = awaitResponse(send);
        QVERIFY(next && next->success);
        QCOMPARE(backend->requestsTo(QStringLiteral("command/7")).size(), 2);
    }

    // A 401 to a request sent with a token that is no longer the current one (a refresh replaced
    // it, or a refused refresh logged out) starts no refresh and logs nobody out again.
    void lateUnauthorized_data()
    {
        QTest::addColumn<bool>("refreshSucceeds");
        QTest::newRow("after a successful refresh") << true;
        QTest::newRow("after a refused refresh") << false;
    }

    void lateUnauthorized()
    {
        QFETCH(bool, refreshSucceeds);
        TempStore store;
        SimBackend backend;
        const auto pair = login(backend);
        HeldServer held;
        std::optional<ResponseInfo> late;
        dio().getRequest(held.url(), json(), this, [&late](const ResponseInfo &r) { late = r; });
        QVERIFY(waitUntil([&] { return held.request.contains("\r\n\r\n"); }));
        QCOMPARE(held.header("authorization"), "Bearer " + pair.token.toUtf8());

        backend->expireAccessTokens();
        if (!refreshSucceeds)
            backend->failNext(QStringLiteral("auth/refresh"), 5, Failure::serverError(QStringLiteral("down")));
        QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
        QVERIFY(waitUntil([&] { return !dio().refreshRunning() && (refreshSucceeds || logouts == 1); }));
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
        const QString current = Storage::getString(QStringLiteral("token"));
        QCOMPARE(current.isEmpty(), !refreshSucceeds);

        held.answer("401 Unauthorized", R"({"code":401,"message":"token expired"})");
        QVERIFY(waitUntil([&] { return late.has_value(); }));
        QVERIFY(!late->success);
        QTest::qWait(50);
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
        QCOMPARE(logouts, refreshSucceeds ? 0 : 1);
        QCOMPARE(Storage::getString(QStringLiteral("token")), current);

        // A 401 to a request sent while logged out starts nothing either.
        if (!refreshSucceeds) {
            QVERIFY(!get(Endpoints::url(Endpoints::siteListSimple)).success);
            QTest::qWait(50);
            QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 1);
            QCOMPARE(logouts, 1);
        }
    }

    void noCallbackAfterContextIsGone()
    {
        TempStore store;
        SimBackend backend;
        backend->failNext(QStringLiteral("site/list/simple"), 1, Failure::delay(100));
        auto *page = new QObject;
        bool called = false;
        dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), page,
                         [&called](const ResponseInfo &) { called = true; });
        delete page;
        backend.drain();
        QTest::qWait(50);
        QVERIFY(!called);
    }

    // A reply's body is read off the UI thread, which keeps handling its events meanwhile: the reader
    // here finishes only once the UI thread has run a call it queued there.
    void uiThreadRunsWhileABodyIsRead()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        QSemaphore uiRan;
        std::atomic<bool> uiRanDuringRead = false;
        std::atomic<int> reads = 0;
        const DioUtils::BodyReader read = [this, &uiRan, &uiRanDuringRead, &reads](const QByteArray &body,
                                                                                   bool jsonContent) {
            ++reads;
            QMetaObject::invokeMethod(
                this, [&uiRan] { uiRan.release(); }, Qt::QueuedConnection);
            uiRanDuringRead = uiRan.tryAcquire(1, waitMs(10000));
            return DioUtils::decodeReply(body, jsonContent);
        };
        int answers = 0;
        const auto r = awaitResponse([&](DioUtils::Callback done) {
            dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), this, read,
                             [&answers, done](const ResponseInfo &info) {
                                 ++answers;
                                 done(info);
                             });
        });
        QVERIFY(r);
        QVERIFY(r->success);
        QVERIFY(r->data && r->data->is_array());
        QVERIFY(uiRanDuringRead);
        QTest::qWait(20);
        QCOMPARE(reads.load(), 1);
        QCOMPARE(answers, 1);
    }

    // The records a reader made on the network thread reach `done` as they are, moved and not
    // copied: a copy would walk a whole page of rows once more on the UI thread, and once to free it.
    void readRecordsReachDoneUncopied()
    {
        TempStore store;
        SimBackend backend;
        login(backend);
        std::atomic<const json::array_t *> made = nullptr;
        const DioUtils::BodyReader read = [&made](const QByteArray &body, bool jsonContent) {
            ResponseInfo info = DioUtils::decodeReply(body, jsonContent);
            if (info.data)
                made = info.data->get_ptr<const json::array_t *>();
            return info;
        };
        const json::array_t *received = nullptr;
        const auto r = awaitResponse([&](DioUtils::Callback done) {
            dio().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), this, read,
                             [&received, done](const ResponseInfo &info) {
                                 if (info.data)
                                     received = info.data->get_ptr<const json::array_t *>();
                                 done(info);
                             });
        });
        QVERIFY(r && r->success);
        QVERIFY(made.load() != nullptr);
        QCOMPARE(received, made.load());
    }

    void redirectsStayOnTheOrigin()
    {
        TempStore store;
        SimBackend backend;
        SimBackend other;
        BackendAddress::setOrigin(QUrl(backend->origin()));
        login(backend);
        backend->addRoute(
            "GET", QStringLiteral("moved/{x}"),
            [&other](const sim::RouteContext &c) {
                sim::SimReply r = sim::SimReply::raw(302, "text/plain", "");
                const QString target = c.args.at(0) == QLatin1String("away")
                                           ? other->apiBase() + QStringLiteral("/site/list/simple")
                                           : QStringLiteral("/api/v1/site/list/simple");
                r.headers.append({"Location", target.toUtf8()});
                return r;
            },
            false);
        QVERIFY(get(Endpoints::siteUrl({"moved", RequestKind::Read}, QStringLiteral("here"))).success);
        QCOMPARE(backend->requestsTo(QStringLiteral("site/list/simple")).size(), 1);

        const ResponseInfo away = get(Endpoints::siteUrl({"moved", RequestKind::Read}, QStringLiteral("away")));
        QVERIFY(!away.success);
        QVERIFY(other->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstDioUtils)
#include "tst_dio_utils.moc"
