#include "net/network_thread.h"

#include "net/reply_limits.h"
#include "net/reply_outcome.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstring>

Q_LOGGING_CATEGORY(lcNet, "zorvek.net")

using namespace NetRequests;

namespace {

int timerMs(qint64 ms)
{
    return int(std::clamp<qint64>(ms, 0, INT_MAX));
}

// A request body the HTTP stack can read once only. Qt resends a request by itself when the
// connection closes before any reply byte, which needs the body a second time: with this body the
// resend fails (ContentReSendError) instead, so a write reaches the back end at most once.
class OnceBody : public QIODevice
{
public:
    OnceBody(const QByteArray &data, QObject *parent) : QIODevice(parent), m_data(data)
    {
        QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_read);
        if (n <= 0)
            return m_read >= m_data.size() ? -1 : 0;
        memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

// A request on the network thread: the body as it arrives, up to the size limit, and its time-outs.
struct Flight : ReplyLimits::CappedBody, NetRequests::Watch
{
};

} // namespace

namespace NetRequests {

QNetworkAccessManager *makeManager(QObject *parent)
{
    auto *nam = new QNetworkAccessManager(parent);
    // The console keeps no state of the back end's own: no cookies.
    nam->setCookieJar(nullptr);
    nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return nam;
}

void abortRunning(const QNetworkAccessManager *nam)
{
    const auto replies = nam->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

QNetworkRequest makeRequest(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    ReplyLimits::limitRequest(request);
    return request;
}

void watchTimeouts(QNetworkReply *reply, const std::shared_ptr<Watch> &watch, const DioUtils::Timeouts &timeouts)
{
    using Phase = Watch::Phase;
    watch->timer = new QTimer(reply);
    watch->timer->setSingleShot(true);
    const auto enter = [watch, timeouts](Phase phase) {
        watch->phase = phase;
        const qint64 ms = phase == Phase::Connect ? timeouts.connectMs
                          : phase == Phase::Send  ? timeouts.sendMs
                                                  : timeouts.receiveMs;
        watch->timer->start(timerMs(ms));
    };
    QObject::connect(watch->timer, &QTimer::timeout, reply, [reply, watch] {
        watch->timedOut = true;
        watch->timedOutIn = watch->phase;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, watch->timer, [watch, enter](qint64 sent, qint64) {
        // Bytes going out mean the connection stands; the send time-out runs from here.
        if (sent > 0 && watch->phase == Phase::Connect)
            enter(Phase::Send);
        else if (watch->phase == Phase::Send)
            enter(Phase::Send);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, watch->timer, [enter] { enter(Phase::Receive); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch->timer, [enter] { enter(Phase::Receive); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, watch->timer,
                     [enter](qint64, qint64) { enter(Phase::Receive); });
    enter(Phase::Connect);
}

DioUtils::Outcome outcomeOf(QNetworkReply *reply, const Watch &watch)
{
    DioUtils::Outcome outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        outcome.status = status.toInt();
    outcome.error = reply->error();
    outcome.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    outcome.path = reply->url().path();
    outcome.timedOut = watch.timedOut;
    outcome.timedOutIn = int(watch.timedOutIn);
    return outcome;
}

} // namespace NetRequests

// Hands the outcome to the UI thread. The body is read here, on the core that received it, and
// freed here; the UI thread gets the result (and the records in the reader's keeping) in the same
// call.
void DioUtils::Network::deliver(DioUtils *client, quint64 id, Outcome outcome, const BodyReader &read)
{
    ResponseInfo info =
        outcome.tooLarge ? ReplyOutcome::failure(DioUtils::unreadableText()) : ReplyOutcome::evaluate(outcome, read);
    outcome.bodySize = outcome.body.size();
    outcome.body = QByteArray();
    // The records go on by move: a copy would cost the UI thread a second walk through every value
    // of the reply, and one more to free it.
    QMetaObject::invokeMethod(
        client,
        [client, id, outcome = std::move(outcome), info = std::move(info)]() mutable {
            client->finish(id, outcome, std::move(info));
        },
        Qt::QueuedConnection);
}

void DioUtils::Network::start(const Outgoing &out, DioUtils *client)
{
    auto flight = std::make_shared<Flight>();
    QNetworkReply *reply = ReplyLimits::startLimited([&] { return open(out); });
    watchTimeouts(reply, flight, out.timeouts);
    // Read as it arrives, so the limit is checked before more than it is held.
    ReplyLimits::collectCapped(reply, flight, out.maxReplyBytes);
    connect(reply, &QNetworkReply::finished, this,
            [reply, flight, client, id = out.id, limit = out.maxReplyBytes, read = out.read] {
                reply->deleteLater();
                flight->timer->stop();
                if (reply->error() != QNetworkReply::OperationCanceledError)
                    ReplyLimits::readCapped(reply, *flight, limit);
                Outcome outcome = outcomeOf(reply, *flight);
                outcome.body = std::move(flight->body);
                outcome.tooLarge = flight->tooLarge;
                deliver(client, id, std::move(outcome), read);
            });
}

void DioUtils::Network::cancelAll()
{
    for (const QNetworkAccessManager *nam : findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly))
        abortRunning(nam);
}

QNetworkReply *DioUtils::Network::open(const Outgoing &out)
{
    QNetworkRequest request = makeRequest(out.url, out.headers);
    if (out.kind == RequestKind::Read) {
        if (!m_reads)
            m_reads = makeManager(this);
        if (out.verb == "POST")
            return m_reads->post(request, out.body.value_or(QByteArray()));
        if (!out.body)
            return out.verb == "GET" ? m_reads->get(request) : m_reads->sendCustomRequest(request, out.verb);
        return m_reads->sendCustomRequest(request, out.verb, *out.body);
    }
    // A write goes out once, with a body that cannot be read a second time, on a manager of its own
    // and so on a connection of its own. A shared manager would hand a queued write to a kept
    // connection that the back end is closing without saying so (Qt judges a connection by the
    // replies it had), where the write could only fail unsent. The refresh never waits behind
    // another request either. The manager goes with its one reply.
    const QByteArray body = out.body.value_or(QByteArray());
    request.setRawHeader("Connection", "close");
    // HTTP/1.1 only: there the one-read body is what stops a resend; HTTP/2 replays streams itself.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OnceBody(body, nullptr);
    QNetworkAccessManager *nam = makeManager(this);
    QNetworkReply *reply = nam->sendCustomRequest(request, out.verb, device);
    device->setParent(reply);
    connect(reply, &QObject::destroyed, nam, &QObject::deleteLater);
    return reply;
}
