#pragma once

// What the client makes of a finished request: the result of every reply and failure, with the
// texts the user sees. Pure: no Qt object of a request, only what it left behind.

#include "net/dio_utils.h"
#include "net/response_info.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <optional>

// How a finished reply ended, as the UI thread needs it: read from the reply on the thread it lives
// on and handed over as plain values.
struct DioUtils::Outcome
{
    // The HTTP status; none when no reply came.
    std::optional<int> status;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QString path;
    QByteArray body;
    // The body's size; a request's body is read where it arrived and goes no further.
    qsizetype bodySize = 0;
    bool tooLarge = false;
    bool timedOut = false;
    int timedOutIn = 0;
};

namespace ReplyOutcome {

// A failure result with the given text.
ResponseInfo failure(const QString &message, qint64 code = 200);
// The text of the result of a 401 reply.
QString unauthorizedText();
// The text the user sees for a failure that brought no HTTP reply.
QString transportMessage(QNetworkReply::NetworkError error);
// The stack's own code of a failed reply, for the log: the texts the user sees merge several codes
// (a resend the stack could not make and a refused connection are both "连接错误").
QString failureCode(const DioUtils::Outcome &outcome);
// Whether the request got no answer at all: no HTTP status, and neither a time-out nor a cancel
// ended it (the connection failed, or closed before any reply byte).
bool unanswered(const DioUtils::Outcome &outcome);
// The result of a finished reply, by the reply and failure tables; read (when given) reads a 2xx body.
ResponseInfo evaluate(const DioUtils::Outcome &outcome, const DioUtils::BodyReader &read = {});

} // namespace ReplyOutcome
