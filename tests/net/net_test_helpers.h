#pragma once

#include "net/dio_utils.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <optional>

// Runs the event loop until a request started by `start` completes; nothing after waitMs(20 s).
inline std::optional<ResponseInfo> awaitResponse(const std::function<void(DioUtils::Callback)> &start)
{
    std::optional<ResponseInfo> result;
    start([&result](const ResponseInfo &r) { result = r; });
    QDeadlineTimer deadline(waitMs(20000));
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result;
}

// Runs the event loop until the condition holds; false after waitMs(20 s).
inline bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(waitMs(20000));
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}
