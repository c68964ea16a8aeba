#pragma once

// The client's network thread: Qt's request and reply objects of every request live there, with the
// connection policy (which manager and connection a request takes, and a write's body that goes
// once), the time-outs and the size cap. When a write leaves is the client's decision, on the UI
// thread: what arrives here is started at once. The UI thread hands a request over as an Outgoing and
// gets its outcome back in one queued call to DioUtils::finish.

#include "net/dio_utils.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

Q_DECLARE_LOGGING_CATEGORY(lcNet)

// A request as the UI thread hands it to the network thread.
struct DioUtils::Outgoing
{
    quint64 id = 0;
    QByteArray verb;
    QUrl url;
    RequestKind kind = RequestKind::Read;
    QList<QPair<QByteArray, QByteArray>> headers;
    // None: the request carries no body.
    std::optional<QByteArray> body;
    DioUtils::Timeouts timeouts;
    qint64 maxReplyBytes = 0;
    // Reads a 2xx body on the network thread; decodeReply when empty.
    DioUtils::BodyReader read;
};

// Lives on the client's network thread with the managers and every request's Qt objects.
class DioUtils::Network : public QObject
{
public:
    // Starts the request; its outcome goes to the client's finish() in one queued call.
    void start(const Outgoing &out, DioUtils *client);
    // Aborts what runs.
    void cancelAll();

private:
    // Hands the outcome to the UI thread.
    static void deliver(DioUtils *client, quint64 id, Outcome outcome, const BodyReader &read);
    QNetworkReply *open(const Outgoing &out);

    // Reads: their connections are kept. Every other request has a manager of its own.
    QNetworkAccessManager *m_reads = nullptr;
};

// What the requests and the downloads (on the UI thread) share of their wiring.
namespace NetRequests {

// The time-outs of one reply, watched on the reply's own thread.
struct Watch
{
    enum class Phase { Connect, Send, Receive };
    Phase phase = Phase::Connect;
    bool timedOut = false;
    Phase timedOutIn = Phase::Connect;
    QTimer *timer = nullptr;
};

QNetworkAccessManager *makeManager(QObject *parent);
// Aborts the manager's requests still running; each ends through its own finished handler.
void abortRunning(const QNetworkAccessManager *nam);
QNetworkRequest makeRequest(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers);
void watchTimeouts(QNetworkReply *reply, const std::shared_ptr<Watch> &watch, const DioUtils::Timeouts &timeouts);
DioUtils::Outcome outcomeOf(QNetworkReply *reply, const Watch &watch);

} // namespace NetRequests
