#pragma once

#include "sim_server.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QFileInfo;
class QTcpServer;
class QTcpSocket;

namespace sim {

// The simulated file service: a user's folders and files in a seeded temporary tree, served over
// plain HTTP on loopback with signed query strings and multipart uploads. Requests are recorded and
// failures armed as with the back end (paths below "/", such as "api/getFile"). It speaks HTTP
// itself, one request per connection, so that it can send a reply without a length and drop a
// connection after reading its request.
class SimFileService : public SimService
{
    Q_OBJECT

public:
    static constexpr auto demoUid = "zorvek-demo-uid";
    static constexpr auto demoSalt = "zorvek-demo-salt";
    // The one file sent without a length (chunked).
    static constexpr auto unsizedFile = "docs/streamed.log";
    // Entries of the folder "bulk".
    static constexpr int bulkCount = 3000;

    // Hostile entries added to every listing while set: a file with an unsafe path, or three folders
    // with an unsafe name ("..", "x/../..") or path ("../outside/").
    enum class Hostile { None, ParentSegment, AbsolutePath, DriveLetter, Backslash, UnsafeFolders };

    explicit SimFileService(QObject *parent = nullptr);
    ~SimFileService() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:PORT/"

    // The stored tree; a path below it is the service path of an entry.
    QString rootPath() const { return m_root.path(); }

    void setHostile(Hostile hostile) { m_hostile = hostile; }
    // Delayed replies still waiting.
    int pendingDelayed() const { return m_pendingDelayed; }

    // The next file download goes out with its headers (its full length among them) and the first
    // `bytes` of its body, then stalls until releaseStalled() sends the rest.
    void stallNextDownload(qint64 bytes) { m_stallAfter = bytes; }
    void releaseStalled();

private:
    void readRequest(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const RecordedRequest &request);
    SimReply answer(const RecordedRequest &request, const QString &path);
    void write(QTcpSocket *socket, const SimReply &reply);
    void writeStalled(QTcpSocket *socket, const SimReply &reply, qint64 bytes);
    void seed();

    SimReply listFolder(const RecordedRequest &request);
    SimReply listTree(const RecordedRequest &request);
    SimReply sendFile(const RecordedRequest &request);
    SimReply storeUpload(const RecordedRequest &request);
    static QMap<QString, QString> queryOf(const RecordedRequest &request, const QStringList &names);
    bool signedOk(const QStringList &names, const QMap<QString, QString> &given) const;
    json entryOf(const QFileInfo &info) const;
    json hostileEntries() const;

    std::unique_ptr<QTcpServer> m_server;
    QTemporaryDir m_root;
    Hostile m_hostile = Hostile::None;
    int m_pendingDelayed = 0;
    std::optional<qint64> m_stallAfter;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_stalled; // the connection and the rest of its body
};

} // namespace sim
