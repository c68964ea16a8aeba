#include "net/reply_limits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <future>

namespace ReplyLimits {

namespace {

constexpr qint64 maxReserveBytes = 16 << 20;

std::function<void()> &startedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Sees the stack's delegate of a request as it moves to the network thread (still in this thread,
// inside the start) and has the read buffer queued for it there right behind the start, before the
// network thread reads any reply. A call queued now goes with the delegate and may run in the
// network thread before the start is queued, so it waits until the start has returned (a few
// microseconds, or as long as this thread is descheduled: the network thread reads nothing
// meanwhile), then queues the size behind it.
class DelegateLimiter : public QObject
{
public:
    // Lets the waiting calls go on; the start has been queued for every delegate seen.
    ~DelegateLimiter() override { m_started.set_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ThreadChange && watched->inherits("QHttpThreadDelegate")) {
            QMetaObject::invokeMethod(
                watched,
                [watched, started = m_startedFuture] {
                    started.wait();
                    QMetaObject::invokeMethod(watched, "readBufferSizeChanged", Qt::QueuedConnection,
                                              Q_ARG(qint64, readBufferBytes));
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::promise<void> m_started;
    std::shared_future<void> m_startedFuture = m_started.get_future().share();
};

// The size on the reply itself: it frees the delegate's buffer as the console reads. A request with
// a body starts from the event loop, so the size is set again after that start.
void limitReply(QNetworkReply *reply)
{
    reply->setReadBufferSize(readBufferBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
}

void refuse(QNetworkReply *reply, CappedBody &capped)
{
    capped.tooLarge = true;
    capped.body = QByteArray();
    reply->abort();
}

} // namespace

void limitRequest(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

QNetworkReply *startLimited(const std::function<QNetworkReply *()> &start)
{
    QNetworkReply *reply = nullptr;
    {
        DelegateLimiter limiter;
        QCoreApplication::instance()->installEventFilter(&limiter);
        reply = start();
    }
    if (startedHook())
        startedHook()();
    limitReply(reply);
    return reply;
}

void setStartedHook(std::function<void()> hook)
{
    startedHook() = std::move(hook);
}

bool readCapped(QNetworkReply *reply, CappedBody &capped, qint64 limit)
{
    if (capped.tooLarge)
        return false;
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return true;
    if (capped.body.size() + available > limit) {
        refuse(reply, capped);
        return false;
    }
    capped.body += reply->read(available);
    return true;
}

void collectCapped(QNetworkReply *reply, const std::shared_ptr<CappedBody> &capped, qint64 limit)
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, capped, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || capped->tooLarge)
            return;
        if (length.toLongLong() > limit)
            refuse(reply, *capped);
        else
            capped->body.reserve(std::min(length.toLongLong(), maxReserveBytes));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, capped, limit] { readCapped(reply, *capped, limit); });
}

} // namespace ReplyLimits
