// The simulated back end itself: recorder, tokens and failure switches, over real loopback HTTP.
#include "test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

struct Reply
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Sends one request by any method and blocks on its finished signal for up to 10 s. A reply that
// never comes ends the whole run through qFatal rather than failing one check. The status is read
// from HttpStatusCodeAttribute, so a reply with no HTTP status gives 0. The reply is only
// scheduled for deletion once its body has been read.
Reply send(QNetworkAccessManager &nam, const QByteArray &method, const QString &url, const QByteArray &body = {},
           const QByteArray &token = {})
{
    QNetworkRequest request{QUrl(url)};
    // The JSON content type goes on every request, GET included, so the recorder's copy of this
    // header can be checked.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json;charset=UTF-8"));
    if (!token.isEmpty())
        request.setRawHeader("authorization", "Bearer " + token);
    // Goes through sendCustomRequest so that DELETE and any other method take the same path as GET
    // and POST.
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!done.wait(10000))
        qFatal("no reply from the simulated back end");
    Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    reply->deleteLater();
    return r;
}

// The null callback and the false flag ask for a malformed body to come back as an unusable value
// rather than throw, so a bad reply fails a later check instead of aborting the test.
sim::json parse(const QByteArray &bytes)
{
    return sim::json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

} // namespace

class TestSimServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginRecordsAndIssuesTokens();
    void tokenRequiredAndRotatedAtRefresh();
    void failureSwitches();
    void unknownPathIsRecorded404();
    void connectionsKeptUnlessClosed_data();
    void connectionsKeptUnlessClosed();

private:
    // One manager serves every test function, while each function builds its own SimBackend.
    QNetworkAccessManager m_nam;
};

// A right password gets 200 with both tokens and a wrong one gets at least 400 with a message.
// Both attempts are recorded with the body and headers exactly as send wrote them.
void TestSimServer::loginRecordsAndIssuesTokens()
{
    SimBackend backend;
    const QByteArray body = R"({"username":"admin","password":"zorvek-demo"})";
    const Reply ok = send(m_nam, "POST", backend->apiBase() + "/auth/login", body);
    QCOMPARE(ok.status, 200);
    QVERIFY(ok.contentType.startsWith("application/json"));
    const auto json = parse(ok.body);
    QVERIFY(json["data"]["token"].is_string());
    QVERIFY(json["data"]["refresh_token"].is_string());

    const Reply refused = send(m_nam, "POST", backend->apiBase() + "/auth/login",
                               R"({"username":"admin","password":"nope"})");
    QVERIFY(refused.status >= 400);
    QCOMPARE(QString::fromStdString(parse(refused.body)["message"].get<std::string>()), QStringLiteral("账号或密码错误"));

    // The refused login is recorded too, which is why two requests are expected, in the order they
    // were sent.
    const auto recorded = backend->requestsTo(QStringLiteral("auth/login"));
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded.at(0).method, QByteArray("POST"));
    QCOMPARE(recorded.at(0).body, body);
    QCOMPARE(recorded.at(0).header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
}

// A request with no token and one with a made-up token are both refused. Expiring access tokens
// refuses the old token, but its refresh token still buys a new, different one.
void TestSimServer::tokenRequiredAndRotatedAtRefresh()
{
    SimBackend backend;
    const auto pair = backend->issueTokens(QStringLiteral("admin"));
    const QString sites = backend->apiBase() + "/site/list/simple";
    QCOMPARE(send(m_nam, "GET", sites).status, 401);
    QCOMPARE(send(m_nam, "GET", sites, {}, "forged").status, 401);
    const Reply ok = send(m_nam, "GET", sites, {}, pair.token.toUtf8());
    QCOMPARE(ok.status, 200);
    QVERIFY(parse(ok.body)["data"].size() >= 3);

    backend->expireAccessTokens();
    QCOMPARE(send(m_nam, "GET", sites, {}, pair.token.toUtf8()).status, 401);

    // The refresh body carries the expired access token alongside the refresh token.
    const QByteArray refreshBody =
        QStringLiteral(R"({"refresh_token":"%1","token":"%2"})").arg(pair.refreshToken, pair.token).toUtf8();
    const Reply rotated = send(m_nam, "POST", backend->apiBase() + "/auth/refresh", refreshBody);
    QCOMPARE(rotated.status, 200);
    const auto data = parse(rotated.body)["data"];
    QVERIFY(data["token"].get<std::string>() != pair.token.toStdString());
    QCOMPARE(send(m_nam, "GET", sites, {}, QByteArray::fromStdString(data["token"].get<std::string>())).status, 200);
    // A refresh token is good for one rotation only.
    QCOMPARE(send(m_nam, "POST", backend->apiBase() + "/auth/refresh", refreshBody).status, 401);
}

// failNext takes a path pattern, a count and a failure. The failure answers that many matching
// requests, and then normal replies resume.
void TestSimServer::failureSwitches()
{
    SimBackend backend;
    const QByteArray token = backend->issueTokens(QStringLiteral("admin")).token.toUtf8();
    const QString sites = backend->apiBase() + "/site/list/simple";

    // The regular expression covers the listing path, and a count of 2 gives exactly two 500s
    // before the third request gets 200.
    backend->failNext(QStringLiteral("site/list/.*"), 2, sim::Failure::serverError(QStringLiteral("数据库忙")));
    for (int i = 0; i < 2; ++i) {
        const Reply r = send(m_nam, "GET", sites, {}, token);
        QCOMPARE(r.status, 500);
        QCOMPARE(QString::fromStdString(parse(r.body)["message"].get<std::string>()), QStringLiteral("数据库忙"));
    }
    QCOMPARE(send(m_nam, "GET", sites, {}, token).status, 200);

    // An injected 401 wins even though the token sent is valid.
    backend->failNext(QStringLiteral("site/list/simple"), 1, sim::Failure::unauthorized());
    QCOMPARE(send(m_nam, "GET", sites, {}, token).status, 401);

    // A raw body keeps status 200 but replaces both the content type and the bytes.
    backend->failNext(QStringLiteral("site/list/simple"), 1, sim::Failure::rawBody("text/plain", "[1,2]"));
    const Reply raw = send(m_nam, "GET", sites, {}, token);
    QCOMPARE(raw.status, 200);
    QCOMPARE(raw.contentType, QByteArray("text/plain"));
    QCOMPARE(raw.body, QByteArray("[1,2]"));

    backend->failNext(QStringLiteral("site/list/simple"), 1, sim::Failure::delay(300));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send(m_nam, "GET", sites, {}, token).status, 200);
    // The check is 250 ms rather than 300 ms, which leaves room for coarse timers.
    QVERIFY(clock.elapsed() >= 250);
}

void TestSimServer::unknownPathIsRecorded404()
{
    SimBackend backend;
    QCOMPARE(send(m_nam, "GET", backend->apiBase() + "/no/such/thing").status, 404);
    // A known path with a method it does not serve is also a 404, and it is recorded like any
    // other request.
    QCOMPARE(send(m_nam, "DELETE", backend->apiBase() + "/site/list/simple").status, 404);
    QCOMPARE(backend->requests().size(), 2);
    QCOMPARE(backend->requests().at(1).method, QByteArray("DELETE"));
}

void TestSimServer::connectionsKeptUnlessClosed_data()
{
    QTest::addColumn<bool>("unannounced");
    QTest::newRow("close announced") << false;
    QTest::newRow("close unannounced") << true;
}

// Requests on one connection keep it; one that asks for the close gets its reply, then the close,
// with the reply saying so unless the back end is told to keep quiet.
void TestSimServer::connectionsKeptUnlessClosed()
{
    // The test speaks HTTP/1.1 over a raw socket so that it controls the Connection header and can
    // see whether the same connection is reused.
    QFETCH(bool, unannounced);
    SimBackend backend;
    backend->setClosesUnannounced(unannounced);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, backend->port());
    QVERIFY(socket.waitForConnected(waitMs(10000)));
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    // The buffer is cleared first, so received holds only this request's reply. The reply counts
    // as complete once it ends with the closing brace of its JSON body.
    const auto ask = [&](const QByteArray &connection) {
        received.clear();
        socket.write("GET /api/v1/no/such/thing HTTP/1.1\r\nHost: 127.0.0.1\r\n" + connection + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(received.endsWith("}"), waitMs(10000));
    };
    // With no Connection header, HTTP/1.1 keeps the connection open by default.
    ask("");
    ask("Connection: keep-alive\r\n");
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QVERIFY(!received.toLower().contains("connection: close"));
    ask("Connection: close\r\n");
    // The reply says it will close only when the close is announced. The server closes the socket
    // in both rows.
    QCOMPARE(received.toLower().contains("connection: close"), !unannounced);
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, waitMs(10000));

    // Connections are numbered from 1 in the order they are accepted. All three raw requests share
    // connection 1, and the manager's request opens connection 2.
    QCOMPARE(backend->connectionsAccepted(), 1);
    QCOMPARE(backend->requests().size(), 3);
    for (const auto &request : backend->requests())
        QCOMPARE(request.connection, 1);
    send(m_nam, "GET", backend->apiBase() + "/no/such/thing");
    QCOMPARE(backend->connectionsAccepted(), 2);
    QCOMPARE(backend->requests().last().connection, 2);
}

QTEST_GUILESS_MAIN(TestSimServer)
#include "tst_sim_server.moc"
