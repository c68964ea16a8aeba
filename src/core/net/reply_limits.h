#pragma once

// What a reply of the console's two clients (the back end's and the file service's) may hold in
// memory. Qt's network thread reads a reply as fast as the connection delivers and queues the bytes
// for the UI thread; without a read buffer those queues grow with the body. So every reply gets a
// bounded read buffer, and goes over HTTP/1.1, where that buffer stops the network thread from
// reading further (over HTTP/2 Qt 6.4 acknowledges data as it arrives, whatever the buffer).

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QNetworkReply;
class QNetworkRequest;

namespace ReplyLimits {

// Bytes the network thread reads ahead of what the console has taken from a reply.
constexpr qint64 readBufferBytes = 1 << 20;

// HTTP/1.1 only.
void limitRequest(QNetworkRequest &request);

// The read buffer. A size set on a reply whose request carries a body does not reach the network
// thread when set at once (the stack starts such a request later), so it is set again after that
// start. Qt 6.4 applies it only once its network thread has taken the request up: bytes that thread
// reads before (it runs beside the UI thread) are not held back, a window of microseconds unless the
// UI thread is descheduled just then. A request with a body has none: its body reaches the network
// thread through the UI thread, after the size.
void limitReply(QNetworkReply *reply);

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
// limit and otherwise making room for the length announced (at most 16 MiB: a promise is not a
// delivery). What is left when the reply finishes is taken with readCapped.
void collectCapped(QNetworkReply *reply, const std::shared_ptr<CappedBody> &capped, qint64 limit);

} // namespace ReplyLimits
