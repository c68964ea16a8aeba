#pragma once

#include "sim_server.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace sim {

// The simulated file service: a user's folders and files in a seeded temporary tree, served over
// plain HTTP on loopback with signed query strings and multipart uploads. It records every request
// and can misbehave on demand.
class SimFileService : public QObject
{
    Q_OBJECT

public:
    static constexpr auto demoUid = "zorvek-demo-uid";
    static constexpr auto demoSalt = "zorvek-demo-salt";
    // The one file sent without a length (chunked).
    static constexpr auto unsizedFile = "docs/streamed.log";
    // Entries of the folder "bulk".
    static constexpr int bulkCount = 3000;

    // Hostile entries added to every listing while set.
    enum class Hostile { None, ParentSegment, AbsolutePath, DriveLetter, Backslash };
    // What the next matching requests get instead of their normal reply.
    enum class Fault { None, Drop, Slow, NotJson, ServerError };

    explicit SimFileService(QObject *parent = nullptr);
    ~SimFileService() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:PORT/"

    // The stored tree; a path below it is the service path of an entry.
    QString rootPath() const { return m_root.path(); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &apiPath) const; // "api/getFile"
    void clearRequests() { m_requests.clear(); }

    void setHostile(Hostile hostile) { m_hostile = hostile; }
    // The next `count` requests to apiPath get the fault; Slow waits delayMs before its normal reply.
    void failNext(const QString &apiPath, int count, Fault fault, int delayMs = 0);
    void clearFaults() { m_faults.clear(); }
    // Delayed replies still waiting.
    int pendingDelayed() const { return m_pendingDelayed; }

private:
    void readRequest(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const RecordedRequest &request);
    void reply(QTcpSocket *socket, const RecordedRequest &request);
    void seed();

    std::unique_ptr<QTcpServer> m_server;
    QTemporaryDir m_root;
    QList<RecordedRequest> m_requests;
    Hostile m_hostile = Hostile::None;
    struct FaultEntry
    {
        QString apiPath;
        int remaining;
        Fault fault;
        int delayMs;
    };
    QList<FaultEntry> m_faults;
    int m_pendingDelayed = 0;
};

} // namespace sim
