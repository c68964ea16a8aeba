#pragma once

#include "services/file_requests.h"
#include "services/file_service_settings.h"
#include "sim_file_service.h"

#include <QTest>

#include <memory>

// Arms a failure of the simulated file service by name: "drop", "server error", "not json",
// "too deep"; "" arms nothing.
inline void armFailure(sim::SimFileService &service, const QString &path, int count, const QString &kind)
{
    if (kind == QLatin1String("drop"))
        service.failNext(path, count, sim::Failure::drop());
    else if (kind == QLatin1String("server error"))
        service.failNext(path, count, sim::Failure::serverError(QStringLiteral("simulated failure")));
    else if (kind == QLatin1String("not json"))
        service.failNext(path, count, sim::Failure::rawBody("text/html", "<html>no</html>"));
    else if (kind == QLatin1String("too deep"))
        service.failNext(path, count, sim::Failure::nested(100000));
}

// The simulated file service on an ephemeral loopback port, with the console's settings pointing
// at it under its demo user.
class SimFiles
{
public:
    SimFiles() : m_service(std::make_unique<sim::SimFileService>())
    {
        m_service->listen(0);
        FileServiceSettings settings = FileServiceSettings::parseUrl(m_service->baseUrl(), QStringLiteral("test"));
        settings.uid = QString::fromLatin1(sim::SimFileService::demoUid);
        settings.salt = QString::fromLatin1(sim::SimFileService::demoSalt);
        FileServiceSettings::setCurrent(settings);
    }
    ~SimFiles()
    {
        // Delayed replies go out before the service goes.
        (void)QTest::qWaitFor([this] { return m_service->pendingDelayed() == 0; }, 10000);
        FileServiceSettings::setCurrent({});
    }
    sim::SimFileService *operator->() { return m_service.get(); }
    sim::SimFileService &service() { return *m_service; }
    static FileRequests::User user()
    {
        return {QString::fromLatin1(sim::SimFileService::demoUid), QString::fromLatin1(sim::SimFileService::demoSalt)};
    }

private:
    std::unique_ptr<sim::SimFileService> m_service;
};
