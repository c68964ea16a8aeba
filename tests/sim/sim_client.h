#pragma once

// Calls the in-process simulated back end through the console's own client, as a page would.
#include "net/address/backend_address.h"
#include "net/address/request_target.h"
#include "net/dio_utils.h"
#include "services/storage.h"
#include "sim_server.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFloat16> // complete, so QCOMPARE on JSON values can rule its overload out

#include <memory>

using json = nlohmann::ordered_json;

class SimClient : public QObject
{
public:
    SimClient() : store(std::make_unique<TempStore>()), backend(std::make_unique<SimBackend>())
    {
        Storage::setString(QStringLiteral("token"), server().issueTokens(QStringLiteral("admin")).token);
    }
    ~SimClient() override
    {
        backend.reset();
        store.reset();
    }

    sim::SimServer &server() { return backend->server(); }

    // Paths below /api/v1/, e.g. "box/list/page/101".
    ResponseInfo get(const QString &path)
    {
        return wait([&](auto done) {
            DioUtils::getInstance().getRequest(target(path, RequestKind::Read), json(), this, done);
        });
    }
    ResponseInfo post(const QString &path, const json &body, RequestKind kind = RequestKind::Write)
    {
        // An array goes as the body itself, an object as the map, as the pages send them.
        return wait([&](auto done) {
            DioUtils::getInstance().postRequest(target(path, kind), body.is_array() ? body : json(),
                                                body.is_array() ? json() : body, this, done);
        });
    }
    ResponseInfo put(const QString &path, const json &body)
    {
        return wait(
            [&](auto done) { DioUtils::getInstance().putRequest(body, target(path, RequestKind::Write), this, done); });
    }
    ResponseInfo del(const QString &path)
    {
        return wait(
            [&](auto done) { DioUtils::getInstance().deleteRequest(target(path, RequestKind::Write), this, done); });
    }
    // One page of a paged list; null when refused.
    json page(const QString &path, int number, int size)
    {
        const ResponseInfo r = post(path, json{{"page", number}, {"page_size", size}}, RequestKind::Read);
        return r.success && r.data ? *r.data : json();
    }
    // Every row of a paged list.
    json all(const QString &path)
    {
        const json first = page(path, 1, 1000);
        return first.is_null() ? json::array() : first["items"];
    }

private:
    static RequestTarget target(const QString &path, RequestKind kind)
    {
        return {BackendAddress::apiBase() + QLatin1Char('/') + path, kind};
    }

    ResponseInfo wait(const std::function<void(DioUtils::Callback)> &start)
    {
        std::optional<ResponseInfo> result;
        start([&result](const ResponseInfo &r) { result = r; });
        QDeadlineTimer deadline(20000);
        while (!result && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return result.value_or(ResponseInfo{false, 0, QStringLiteral("no reply"), std::nullopt});
    }

    std::unique_ptr<TempStore> store;
    std::unique_ptr<SimBackend> backend;
};

// JSON text written with single quotes, which read better in tables: q("{'a':1}") is {"a":1}.
inline QByteArray q(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}
