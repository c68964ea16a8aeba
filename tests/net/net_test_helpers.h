#pragma once

#include "net/dio_utils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <optional>

// Runs the event loop until a request started by `start` completes; nothing after 20 s.
inline std::optional<ResponseInfo> awaitResponse(const std::function<void(DioUtils::Callback)> &start)
{
    std::optional<ResponseInfo> result;
    start([&result](const ResponseInfo &r) { result = r; });
    QDeadlineTimer deadline(20000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result;
}

// Runs the event loop until the condition holds; false after 20 s.
inline bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}
