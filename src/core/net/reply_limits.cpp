#include "net/reply_limits.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace ReplyLimits {

namespace {

constexpr qint64 maxReserveBytes = 16 << 20;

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

void limitReply(QNetworkReply *reply)
{
    reply->setReadBufferSize(readBufferBytes);
    // Posted after the stack's own start of the request, so it follows it.
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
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
