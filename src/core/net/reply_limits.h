#pragma once

// What a reply of the console's two clients (the back end's and the file service's) may hold in
// memory. Qt's network thread reads a reply as fast as the connection delivers and queues the bytes
// for the thread the reply lives on; without a read buffer those queues grow with the body. So every reply gets a
// bounded read buffer, and goes over HTTP/1.1, where that buffer stops the network thread from
// reading further (over HTTP/2 Qt 6.4 acknowledges data as it arrives, whatever the buffer).
//
// The buffer costs a kept connection now and then after a request with a body (a list page's
// POST). Qt 6.4 reaches the buffer's size only once the request sits on its connection, and then
// queues a read of that connection; when the body has gone out and the reply is already there, Qt
// queues a second read. The first takes the reply; the second finds none and closes the connection.
// The next request opens another; no reply is lost. Without the buffer the connection stays, but the
// reply of a POST is read unbounded.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

class QNetworkReply;
class QNetworkRequest;

namespace ReplyLimits {

// Bytes the network thread reads ahead of what the console has taken from a reply.
constexpr qint64 readBufferBytes = 1 << 20;

// HTTP/1.1 only.
void limitRequest(QNetworkRequest &request);

// Starts a request through start() and gives its reply the read buffer.
//
// Qt 6.4 hands a started request to its network thread with a delegate object and tells that
// delegate the read buffer only through the network thread's event queue, behind the start; a
// size set on the reply after the start could arrive late: when the starting thread was descheduled
// in between, the network thread read a whole body unbounded meanwhile (and kept that much in flight
// after). So the size is queued for the delegate as it moves to the network thread, where it lands
// right behind the start, whatever the starting thread does (on any thread). A request with a body
// starts later, from the event loop; it also gets the size right after its start, and its body
// passes through the starting thread before the reply can come.
QNetworkReply *startLimited(const std::function<QNetworkReply *()> &start);

// Tests only: runs once a request has started, before its reply gets the read buffer.
void setStartedHook(std::function<void()> hook);

// Tests only: the event hook left out, as if its registration had failed: no delegate gets the read
// buffer, and the next answered request logs that the read-ahead is unbounded. The cap holds still.
void skipHookRegistration(bool skip);

// A body read as it arrives, up to a limit.
struct CappedBody
{
    QByteArray body;
    bool tooLarge = false;
};

// Takes what the reply has into capped. A body that would pass `limit` bytes is refused there: the
// bytes are dropped, tooLarge is set and the reply aborted. False once refused.
bool readCapped(QNetworkReply *reply, CappedBody &capped, qint64 limit);

// Reads the reply's body into capped as it arrives, refusing at once a Content-Length beyond the
// limit. What is left when the reply finishes is taken with readCapped.
void collectCapped(QNetworkReply *reply, const std::shared_ptr<CappedBody> &capped, qint64 limit);

} // namespace ReplyLimits
