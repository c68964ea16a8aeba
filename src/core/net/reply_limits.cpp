#include "net/reply_limits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QVersionNumber>

#include <atomic>
#include <future>

namespace ReplyLimits {

namespace {

std::function<void()> &startedHook()
{
    static std::function<void()> hook;
    return hook;
}

// The bound on Qt's own buffer rests on Qt's insides: an event hook, the class of the delegate that
// hook shows as a request starts, and the slot that takes the size, found by name. Those of the Qt
// below are known; another Qt leaves the hook out. A Qt that changed any of them would read every
// reply unbounded without a word, so the first answered request without a body (whose delegate moves
// inside its start) checks that each was there, and one log line says what was missing.
constexpr int knownQtMajor = 6;
constexpr int knownQtMinor = 4;
constexpr auto delegateClass = "QHttpThreadDelegate";
constexpr auto bufferSlot = "readBufferSizeChanged";

struct HookCheck
{
    QVersionNumber runningQt; // written before main
    bool registered = false;  // written before main
    std::atomic<bool> skipped = false;
    std::atomic<bool> slotFound = false;
    std::atomic<bool> done = false;
    std::atomic<bool> told = false;
};

HookCheck &hookCheck()
{
    static HookCheck check;
    return check;
}

bool knownQt(const QVersionNumber &qt)
{
    return qt.majorVersion() == knownQtMajor && qt.minorVersion() == knownQtMinor;
}

// The one log line of an unbounded read-ahead, whichever part was missing first.
void tellUnbounded(const QString &missing)
{
    if (hookCheck().told.exchange(true))
        return;
    qWarning().noquote() << "reply limits: the read-ahead is unbounded (" + missing +
                                "): Qt's network thread may read a reply as fast as it arrives until the "
                                "reply's own read buffer reaches it; the cap still holds, a reply that passes "
                                "it is refused";
}

void checkHook(const QNetworkReply *reply, bool delegateSeen)
{
    HookCheck &check = hookCheck();
    // Judged on a reply the network thread handled: it carries an HTTP status.
    if (check.done || !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
        check.done.exchange(true))
        return;
    // Each part needs the one before.
    QString missing;
    if (!knownQt(check.runningQt))
        missing = QStringLiteral("the hook knows Qt %1.%2, and Qt %3 runs")
                      .arg(QString::number(knownQtMajor), QString::number(knownQtMinor), check.runningQt.toString());
    else if (!check.registered || check.skipped)
        missing = QStringLiteral("the event hook is not registered");
    else if (!delegateSeen)
        missing = QStringLiteral("no %1 was seen as the request started").arg(QLatin1String(delegateClass));
    else if (!check.slotFound)
        missing = QStringLiteral("%1 has no %2(qint64)").arg(QLatin1String(delegateClass), QLatin1String(bufferSlot));
    if (!missing.isEmpty())
        tellUnbounded(missing);
}

// Sees the stack's delegate of a request as it moves to the network thread (still in the starting
// thread, inside the start) and has the read buffer queued for it there right behind the start,
// before the network thread reads any reply. A call queued now goes with the delegate and may run in
// the network thread before the start is queued, so it waits until the start has returned (a few
// microseconds, or as long as the starting thread is descheduled: the network thread reads nothing
// meanwhile), then queues the size behind it.
class DelegateLimiter
{
public:
    // Lets the waiting calls go on; the start has been queued for every delegate seen.
    ~DelegateLimiter() { m_started.set_value(); }

    void seen(QObject *delegate)
    {
        if (!m_seen) {
            m_seen = true;
            const QByteArray slot = QByteArray(bufferSlot) + "(qint64)";
            hookCheck().slotFound = delegate->metaObject()->indexOfMethod(slot.constData()) >= 0;
        }
        QMetaObject::invokeMethod(
            delegate,
            [delegate, started = m_startedFuture] {
                started.wait();
                if (!QMetaObject::invokeMethod(delegate, bufferSlot, Qt::QueuedConnection,
                                               Q_ARG(qint64, readBufferBytes)))
                    tellUnbounded(QStringLiteral("%1 did not take %2(qint64)")
                                      .arg(QLatin1String(delegateClass), QLatin1String(bufferSlot)));
            },
            Qt::QueuedConnection);
    }

    bool anySeen() const { return m_seen; }

private:
    bool m_seen = false;
    std::promise<void> m_started;
    std::shared_future<void> m_startedFuture = m_started.get_future().share();
};

// The limiter of the start running on this thread, if any.
thread_local DelegateLimiter *armedLimiter = nullptr;

// Sees every event of every thread as it is delivered: the client's requests start on a thread of
// their own, where an application event filter sees nothing. Returns false: the event goes on.
bool watchDelivery(void **data)
{
    const auto *event = static_cast<const QEvent *>(data[1]);
    if (event->type() != QEvent::ThreadChange || !armedLimiter)
        return false;
    if (hookCheck().skipped)
        return false;
    auto *receiver = static_cast<QObject *>(data[0]);
    if (receiver->inherits(delegateClass))
        armedLimiter->seen(receiver);
    return false;
}

// Registered before main, while no other thread runs: the table of such hooks is not guarded. The
// version is that of the Qt library the program runs with, whichever it was built with.
void registerWatch()
{
    hookCheck().runningQt = QLibraryInfo::version();
    if (knownQt(hookCheck().runningQt))
        hookCheck().registered = QInternal::registerCallback(QInternal::EventNotifyCallback, &watchDelivery);
}
Q_CONSTRUCTOR_FUNCTION(registerWatch)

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
    bool delegateSeen = false;
    {
        DelegateLimiter limiter;
        armedLimiter = &limiter;
        reply = start();
        armedLimiter = nullptr;
        delegateSeen = limiter.anySeen();
    }
    if (startedHook())
        startedHook()();
    limitReply(reply);
    if (!hookCheck().done && reply->operation() == QNetworkAccessManager::GetOperation)
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, delegateSeen] { checkHook(reply, delegateSeen); });
    return reply;
}

void setStartedHook(std::function<void()> hook)
{
    startedHook() = std::move(hook);
}

void skipHookRegistration(bool skip)
{
    hookCheck().skipped = skip;
    hookCheck().done = false;
    hookCheck().told = false;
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
        // No room is made ahead from the length: a reply in one piece is then taken without a copy,
        // and a fresh buffer of the reply's size for each reply made the heap grow and shrink
        // again, each time at a page fault per page.
        if (length.toLongLong() > limit)
            refuse(reply, *capped);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, capped, limit] { readCapped(reply, *capped, limit); });
}

} // namespace ReplyLimits
