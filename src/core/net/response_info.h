#pragma once

#include <QString>
#include <QtGlobal>

#include "net/json_instance.h"

#include <optional>

// The result of every back-end call. Made only by DioUtils; callers decide on `success` alone.
struct ResponseInfo
{
    bool success = false;
    // 200 for every result except a reply that is JSON but not an object (503). Informative only.
    qint64 code = 200;
    // "请求成功" on success, otherwise the failure text.
    QString message;
    // The member "data" of the reply object; empty on failure and when the member is absent.
    std::optional<nlohmann::ordered_json> data;
};
