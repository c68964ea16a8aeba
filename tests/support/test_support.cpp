/*
 * Test helpers that swap out global state for one scope. TempStore points Storage at a temporary
 * folder and resets it when destroyed. CapturedLog installs a handler that appends to one
 * process-wide list and restores the previous handler. SimBackend starts a simulated server and
 * points BackendAddress at it.
 */
#include "test_support.h"

#include "net/address/backend_address.h"
#include "services/storage.h"

#include <QTest>

#include <algorithm>

TempStore::TempStore()
{
    Storage::setLocation(m_dir.path());
}

TempStore::~TempStore()
{
    Storage::reset();
}

namespace {

QStringList &capturedLines()
{
    // Shared by every CapturedLog: a new one clears lines that an earlier one gathered.
    static QStringList lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLines() << message;
}

} // namespace

CapturedLog::CapturedLog()
{
    capturedLines().clear();
    m_previous = qInstallMessageHandler(capture);
}

CapturedLog::~CapturedLog()
{
    qInstallMessageHandler(m_previous);
}

QStringList CapturedLog::lines() const
{
    return capturedLines();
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
    QTRY_VERIFY_WITH_TIMEOUT(m_server->pendingDelayed() == 0, waitMs(30000));
}

int waitMs(int ms)
{
    // Read once; a scale that is unset or 0 gives 1, and a scale of 3 makes waitMs(30000) 90000.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("ZORVEK_TEST_WAIT_SCALE"));
    return ms * scale;
}

QStringList recordedBodies(sim::SimServer &server, const QString &apiPath)
{
    QStringList bodies;
    for (const auto &request : server.requestsTo(apiPath))
        bodies << QString::fromUtf8(request.body);
    return bodies;
}
