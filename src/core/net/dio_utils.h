#pragma once

#include "net/address/request_target.h"
#include "net/response_info.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "net/json_instance.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QThread;
class QTimer;

// The one client of the back end. Adds the identification headers and the bearer token, applies
// the time-outs and the same-origin redirect policy, turns every outcome into a ResponseInfo and
// keeps the login alive with the refresh token.
//
// Every request is asynchronous. `done` runs once on the UI thread, and never after `context` has
// been destroyed (a null context means the callback is not bound to any object).
//
// The requests' network work (Qt's request and reply objects, the time-outs, the size limit) and the
// reading of their bodies (the BodyReader, or decodeReply) run on a thread of the client's own: the UI
// thread hands a request over and gets its result back in one queued call. Downloads run on the UI
// thread.
class DioUtils : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const ResponseInfo &)>;
    // Turns the body of a 2xx reply into its result; jsonContent: it came as application/json. The
    // requests without one decode the body into ResponseInfo::data (decodeReply); typed reads read
    // their records straight from the bytes. Runs on the client's network thread: what it fills in is
    // read by `done`, which runs after it.
    using BodyReader = std::function<ResponseInfo(const QByteArray &body, bool jsonContent)>;

    // Called after a failed token refresh has cleared the token: goes to the login route and
    // resets the window. Injected by the shell so this library stays free of widgets.
    using LogoutHandler = std::function<void()>;
    // Asks the user where to save a file. Must not block: it calls `chosen` later with the chosen
    // path, or with an empty text when the user cancels.
    using SaveDialog = std::function<void(const QString &title, const QString &proposedName,
                                          std::function<void(const QString &chosen)> chosen)>;
    // Shows a failure text to the user (an error toast in the console).
    using ErrorNotifier = std::function<void(const QString &text)>;

    // Time-outs in milliseconds. connectMs runs until the request starts to go out, sendMs until
    // it has gone out, receiveMs while the reply is silent.
    struct Timeouts
    {
        qint64 connectMs = 20000LL * 1000;
        qint64 sendMs = 120000LL * 1000;
        qint64 receiveMs = 120000LL * 1000;
    };

    static DioUtils &getInstance();

    // Every request names its target: the URL and what the request does there (Endpoints builds
    // both). A read keeps its connection, and the HTTP stack may send it again. A write, the login and
    // the refresh each go on a connection of their own, which closes after the reply; a write and the
    // login at most once, the refresh once more when it got no answer at all. Reads, the login and the
    // refresh go out at once. A write waits for the answer to the write made before it, so that the
    // back end applies them in the order the operator made them, but at most writeWaitMs: then it
    // goes, and the one before stays in flight until its own answer or time-out. Each request carries
    // the token stored when it leaves.

    // queryParameters: a JSON object (or null) whose members become the query string.
    void getRequest(const RequestTarget &target, const nlohmann::ordered_json &queryParameters, QObject *context,
                    Callback done);
    // dataT is the body when not null (JSON arrays), else jsonMap when not null, else no body.
    void postRequest(const RequestTarget &target, const nlohmann::ordered_json &dataT,
                     const nlohmann::ordered_json &jsonMap, QObject *context, Callback done);
    void putRequest(const nlohmann::ordered_json &map, const RequestTarget &target, QObject *context, Callback done);
    void deleteRequest(const RequestTarget &target, QObject *context, Callback done);

    // The same GET and POST with a reader of a 2xx reply's body in place of decodeReply.
    void getRequest(const RequestTarget &target, const nlohmann::ordered_json &queryParameters, QObject *context,
                    BodyReader read, Callback done);
    void postRequest(const RequestTarget &target, const nlohmann::ordered_json &dataT,
                     const nlohmann::ordered_json &jsonMap, QObject *context, BodyReader read, Callback done);

    // The same calls with the leading flag that some pages pass; the flag changes nothing.
    void getRequest(bool flag, const RequestTarget &target, const nlohmann::ordered_json &queryParameters,
                    QObject *context, Callback done);
    void postRequest(bool flag, const RequestTarget &target, const nlohmann::ordered_json &dataT,
                     const nlohmann::ordered_json &jsonMap, QObject *context, Callback done);
    void putRequest(bool flag, const nlohmann::ordered_json &map, const RequestTarget &target, QObject *context,
                    Callback done);

    // Fetches a spreadsheet with a GET that carries `map` as JSON body into a temporary file, then
    // offers the save dialog. Failures are shown through the error notifier; a download that ends
    // early or short of its Content-Length leaves no file. `finished` (optional) runs once the whole
    // sequence has ended: saved, cancelled or failed.
    void downloadFile(const nlohmann::ordered_json &map, const RequestTarget &target,
                      std::function<void()> finished = {});

    // Aborts every request in flight; each completes with "已取消" (later, from the event loop).
    void cancelAll();
    // Ends the session's writes that still wait to leave: each completes with "已取消" (later, from
    // the event loop) and never goes out. Writes already sent finish as they are. Called when the
    // token is dropped (the logout, a refused refresh), so that nothing of the ended session leaves
    // after it, with its token or without; the next write made goes at once.
    static void dropWaitingWrites();

    // Seams the shell (and tests) fill in.
    static void setLogoutHandler(LogoutHandler handler);
    static void setSaveDialog(SaveDialog dialog);
    static void setErrorNotifier(ErrorNotifier notifier);
    // The client's text for a reply it cannot read as the data asked for ("数据格式无法识别").
    static QString unreadableText();

    void setTimeouts(const Timeouts &timeouts);
    Timeouts timeouts() const { return m_timeouts; }

    // How long a write waits for the answer to the write before it, in milliseconds.
    static constexpr int defaultWriteWaitMs = 2000;
    void setWriteWaitMs(int ms);
    int writeWaitMs() const { return m_writeWaitMs; }

    // Replies nested deeper than this (the reply object is the first level) are unreadable:
    // copying, printing and freeing a parsed value recurse once per level.
    static constexpr int maxReplyDepth = 256;
    // The result of a 2xx reply's body, its "data" decoded.
    static ResponseInfo decodeReply(const QByteArray &body, bool jsonContent);
    // The result of a reply object without its "data": a success unless its "code" is present and
    // neither null nor a whole number (codeUnusable).
    static ResponseInfo objectResult(bool codeUnusable);
    // JSON replies larger than this fail as unreadable as soon as the limit is passed. Taken from
    // the installation's settings file at start.
    void setMaxReplyBytes(qint64 bytes);
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }

    // The requests and downloads sent whose outcome has not been handled yet.
    int requestsInFlight() const;

    // Whether a token refresh is running.
    bool refreshRunning() const { return m_refreshRunning; }

    // How a request ended, as its reply's thread hands it over (reply_outcome.h).
    struct Outcome;

    DioUtils(const DioUtils &) = delete;
    DioUtils &operator=(const DioUtils &) = delete;

private:
    DioUtils();
    ~DioUtils() override;

    struct Pending;
    struct Outgoing;
    class Network;

    // A request as a request method describes it.
    struct Request
    {
        QByteArray verb;
        QUrl url;
        RequestKind kind;
        // None: the request carries no body.
        std::optional<QByteArray> body;
    };

    // The headers of a request in the order they go out; token: receives the bearer token they
    // carry (empty when none).
    QList<QPair<QByteArray, QByteArray>> headers(QString *token = nullptr);
    void send(Request request, QObject *context, Callback done, BodyReader read = {});
    // Gives the request its headers, the token as stored now, and hands it over.
    void handOver(Outgoing out, Pending &pending);
    // Hands the request to the network thread; its outcome comes back to finish().
    void dispatch(Outgoing out);
    // The write ahead has been answered, or waited for long enough: the next waiting write leaves.
    void nextWrite();
    void finish(quint64 id, const Outcome &outcome, ResponseInfo info);
    void startRefresh();
    void refreshFailed();
    // Stops the network thread; its Qt objects go with it.
    static void stopNetwork();

    // Downloads only; the requests go through m_network.
    QNetworkAccessManager *m_downloadNam = nullptr;
    QThread *m_thread = nullptr;
    Network *m_network = nullptr;
    // The requests made whose outcome has not been handled yet, by id: those handed to the network
    // thread and the writes still waiting to leave.
    QHash<quint64, std::shared_ptr<Pending>> m_inFlight;
    // The writes waiting to leave, in the order made; each holds its request (Pending::unsent).
    std::deque<std::shared_ptr<Pending>> m_waitingWrites;
    // The last write that left, while the next one waits for its answer; 0 when none is awaited. A
    // write waits only while one is awaited.
    quint64 m_writeAhead = 0;
    // Runs from the moment the write ahead left; the next one goes when it times out.
    QTimer *m_writeWait = nullptr;
    int m_writeWaitMs = defaultWriteWaitMs;
    quint64 m_lastId = 0;
    QString m_appVersion;
    bool m_appVersionKnown = false;
    Timeouts m_timeouts;
    bool m_refreshRunning = false;
    qint64 m_maxReplyBytes = 0;
};
