#include "test_support.h"

#include "net/address/backend_address.h"
#include "services/storage.h"

#include <QTest>

TempStore::TempStore()
{
    Storage::setLocation(m_dir.path());
}

TempStore::~TempStore()
{
    Storage::reset();
}

SimBackend::SimBackend() : m_server(std::make_unique<sim::SimServer>())
{
    const quint16 port = m_server->listen(0);
    if (port == 0)
        qFatal("the simulated back end could not listen on loopback");
    BackendAddress::setOrigin(QUrl(m_server->origin()));
}

SimBackend::~SimBackend()
{
    drain();
}

void SimBackend::drain()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_server->pendingDelayed() == 0, 30000);
}

QStringList recordedBodies(sim::SimServer &server, const QString &apiPath)
{
    QStringList bodies;
    for (const auto &request : server.requestsTo(apiPath))
        bodies << QString::fromUtf8(request.body);
    return bodies;
}
