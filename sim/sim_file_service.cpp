#include "sim_file_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace sim {

namespace {

QByteArray toBytes(const json &value)
{
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString signOf(const QMap<QString, QString> &parameters)
{
    QString text;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        text += it.key() + it.value();
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A service path is used only when every segment is a plain name.
bool plainPath(const QString &path, bool allowEmpty)
{
    if (path.isEmpty())
        return allowEmpty;
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    QString body = path;
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    const QStringList segments = body.split(QLatin1Char('/'));
    return std::none_of(segments.begin(), segments.end(), [](const QString &s) {
        return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..");
    });
}

struct Reply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    bool chunked = false;
};

Reply jsonReply(const json &value)
{
    return {200, "application/json", toBytes(value), false};
}

Reply refused(const QString &message)
{
    return jsonReply(json{{"success", false}, {"message", message.toStdString()}});
}

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        return "Error";
    }
}

} // namespace

SimFileService::SimFileService(QObject *parent) : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    seed();
}

SimFileService::~SimFileService() = default;

quint16 SimFileService::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port) ? m_server->serverPort() : 0;
}

quint16 SimFileService::port() const
{
    return m_server->serverPort();
}

QString SimFileService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

QList<RecordedRequest> SimFileService::requestsTo(const QString &apiPath) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests) {
        if (r.path == QLatin1Char('/') + apiPath)
            out.append(r);
    }
    return out;
}

void SimFileService::failNext(const QString &apiPath, int count, Fault fault, int delayMs)
{
    m_faults.append({apiPath, count, fault, delayMs});
}

void SimFileService::seed()
{
    const QString root = m_root.path();
    const auto put = [&root](const QString &path, const QByteArray &content) {
        const QString full = root + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    };
    put(QStringLiteral("projects/2024/q1/report.txt"), "quarterly report\n");
    put(QStringLiteral("projects/2024/q1/figures.zip"), QByteArray(2048, 'z'));
    put(QStringLiteral("projects/2023/summary.txt"), "summary\n");
    put(QStringLiteral("a/a/readme.txt"), "a name repeated in a path\n");
    put(QStringLiteral("my docs/notes & ideas.txt"), "blanks and an ampersand\n");
    put(QStringLiteral("my docs/#tag+plus%.txt"), "hash, plus and percent\n");
    put(QStringLiteral("报告/月度 总结.txt"), "中文名称\n");
    put(QStringLiteral("LICENSE"), "a file without extension\n");
    put(QStringLiteral(".hidden"), "a dot file\n");
    put(QStringLiteral("archive.zip"), QByteArray(4096, 'a'));
    put(QStringLiteral("readme.txt"), "welcome to the simulated file service\n");
    put(QString::fromLatin1(unsizedFile), QByteArray(50000, 'l'));
    QDir().mkpath(root + QStringLiteral("/empty"));
    for (int i = 0; i < bulkCount; ++i)
        put(QStringLiteral("bulk/item-%1.txt").arg(i, 4, 10, QLatin1Char('0')), QByteArray::number(i));
}

void SimFileService::readRequest(QTcpSocket *socket)
{
    // The bytes of a request so far travel with its connection.
    const QByteArray buffer = socket->property("zorvekBuffer").toByteArray() + socket->readAll();
    socket->setProperty("zorvekBuffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2) {
        socket->disconnectFromHost();
        return;
    }
    RecordedRequest request;
    request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? target : target.left(question));
    request.query = question < 0 ? QString() : QString::fromLatin1(target.mid(question + 1));
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    if (buffer.size() - headerEnd - 4 < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("zorvekBuffer", QByteArray());
    m_requests.append(request);
    handle(socket, request);
}

void SimFileService::handle(QTcpSocket *socket, const RecordedRequest &request)
{
    const QString apiPath = request.path.mid(1);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->apiPath != apiPath)
            continue;
        const FaultEntry fault = *it;
        if (--it->remaining <= 0)
            m_faults.erase(it);
        switch (fault.fault) {
        case Fault::Drop:
            socket->abort();
            return;
        case Fault::NotJson:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 15\r\n"
                          "Connection: close\r\n\r\n<html>no</html>");
            socket->disconnectFromHost();
            return;
        case Fault::ServerError:
            socket->write("HTTP/1.1 500 Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        case Fault::Slow: {
            ++m_pendingDelayed;
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(fault.delayMs, this, [this, guard, request] {
                --m_pendingDelayed;
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    reply(guard, request);
            });
            return;
        }
        case Fault::None:
            break;
        }
        break;
    }
    reply(socket, request);
}

void SimFileService::reply(QTcpSocket *socket, const RecordedRequest &request)
{
    const QString root = m_root.path();
    const QString apiPath = request.path.mid(1);
    const QUrlQuery query(request.query);
    const auto value = [&query](const char *name) {
        return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    const auto signedOk = [&](const QStringList &names, const QMap<QString, QString> &given, const QString &sign) {
        QMap<QString, QString> parameters;
        for (const QString &name : names)
            parameters.insert(name, given.value(name));
        parameters.insert(QStringLiteral("salt"), QString::fromLatin1(demoSalt));
        return given.value(QStringLiteral("uid")) == QLatin1String(demoUid) && signOf(parameters) == sign;
    };
    const auto fromQuery = [&](const QStringList &names) {
        QMap<QString, QString> given;
        for (const QString &name : names)
            given.insert(name, value(name.toLatin1().constData()));
        return given;
    };
    const auto entryOf = [&root](const QFileInfo &info) {
        QString path = QDir(root).relativeFilePath(info.absoluteFilePath());
        const bool folder = info.isDir();
        if (folder)
            path += QLatin1Char('/');
        const QString suffix = info.fileName().lastIndexOf(QLatin1Char('.')) > 0
                                   ? info.fileName().mid(info.fileName().lastIndexOf(QLatin1Char('.')))
                                   : QString();
        const qint64 time = info.lastModified().toSecsSinceEpoch();
        return json{
            {"title", info.fileName().toStdString()},
            {"full_path", path.toStdString()},
            {"is_folder", folder},
            {"is_file", !folder},
            {"suffix", folder ? std::string() : suffix.toStdString()},
            {"size", folder ? 0 : info.size()},
            {"modify_time", time},
            {"modify_time_str", info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}};
    };
    const auto hostileEntry = [this]() -> json {
        const char *path = nullptr;
        switch (m_hostile) {
        case Hostile::None:
            return json();
        case Hostile::ParentSegment:
            path = "../escaped.txt";
            break;
        case Hostile::AbsolutePath:
            path = "/tmp/escaped.txt";
            break;
        case Hostile::DriveLetter:
            path = "C:/escaped.txt";
            break;
        case Hostile::Backslash:
            path = "..\\escaped.txt";
            break;
        }
        return json{{"title", "escaped.txt"}, {"full_path", path}, {"is_folder", false}, {"is_file", true},
                    {"suffix", ".txt"},       {"size", 7},         {"modify_time", 0}};
    };

    Reply out;
    if (request.method == "GET" && apiPath == QLatin1String("api/getFile")) {
        const QStringList names{QStringLiteral("folderName"), QStringLiteral("order"), QStringLiteral("orderType"),
                                QStringLiteral("uid")};
        const QString folder = value("folderName");
        if (!signedOk(names, fromQuery(names), value("sign"))) {
            out = refused(QStringLiteral("sign error"));
        } else if (!plainPath(folder, true) || !QFileInfo(root + QLatin1Char('/') + folder).isDir()) {
            out = refused(QStringLiteral("no such folder"));
        } else {
            QFileInfoList infos = QDir(root + QLatin1Char('/') + folder)
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            const QString orderType = value("orderType");
            const bool asc = value("order") == QLatin1String("asc");
            std::stable_sort(infos.begin(), infos.end(), [&](const QFileInfo &a, const QFileInfo &b) {
                if (orderType == QLatin1String("size"))
                    return asc ? a.size() < b.size() : a.size() > b.size();
                if (orderType == QLatin1String("modifyTime"))
                    return asc ? a.lastModified() < b.lastModified() : a.lastModified() > b.lastModified();
                return asc ? a.fileName() < b.fileName() : a.fileName() > b.fileName();
            });
            json files = json::array();
            for (const QFileInfo &info : std::as_const(infos))
                files.push_back(entryOf(info));
            if (m_hostile != Hostile::None)
                files.push_back(hostileEntry());
            out = jsonReply(json{{"files", files}, {"message", "ok"}, {"success", true}});
        }
    } else if (request.method == "GET" && apiPath == QLatin1String("api/getDownloadFiles")) {
        const QStringList names{QStringLiteral("folderName"), QStringLiteral("uid")};
        const QString folder = value("folderName");
        if (!signedOk(names, fromQuery(names), value("sign"))) {
            out = refused(QStringLiteral("sign error"));
        } else if (!plainPath(folder, false) || !QFileInfo(root + QLatin1Char('/') + folder).isDir()) {
            out = refused(QStringLiteral("no such folder"));
        } else {
            json files = json::array();
            QStringList paths;
            QDirIterator it(root + QLatin1Char('/') + folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
            paths.sort(); // a folder comes before what it holds
            for (const QString &path : std::as_const(paths))
                files.push_back(entryOf(QFileInfo(path)));
            if (m_hostile != Hostile::None)
                files.push_back(hostileEntry());
            out = jsonReply(json{{"files", files}, {"message", "ok"}, {"success", true}});
        }
    } else if (request.method == "GET" && apiPath == QLatin1String("api/downlodFile")) {
        const QStringList names{QStringLiteral("fileName"), QStringLiteral("uid")};
        const QString name = value("fileName");
        QFile file(root + QLatin1Char('/') + name);
        if (!signedOk(names, fromQuery(names), value("sign"))) {
            out = {403, "application/json", toBytes(json{{"success", false}, {"message", "sign error"}}), false};
        } else if (!plainPath(name, false) || !QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
            out = {404, "application/json", toBytes(json{{"success", false}, {"message", "no such file"}}), false};
        } else {
            out = {200, "application/octet-stream", file.readAll(), name == QLatin1String(unsizedFile)};
        }
    } else if (request.method == "POST" && apiPath == QLatin1String("api/uploadFile")) {
        // multipart/form-data: the boundary from the content type, then the parts.
        const QByteArray type = request.header("Content-Type");
        const qsizetype at = type.indexOf("boundary=");
        QMap<QString, QString> fields;
        QByteArray content;
        bool hasFile = false;
        if (at >= 0) {
            QByteArray boundary = type.mid(at + 9);
            if (boundary.startsWith('"'))
                boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
            const QByteArray delimiter = "--" + boundary;
            QList<QByteArray> parts;
            qsizetype from = request.body.indexOf(delimiter);
            while (from >= 0) {
                const qsizetype start = from + delimiter.size();
                const qsizetype next = request.body.indexOf(delimiter, start);
                if (next < 0)
                    break;
                parts << request.body.mid(start, next - start);
                from = next;
            }
            for (QByteArray part : parts) {
                if (part.startsWith("\r\n"))
                    part = part.mid(2);
                if (part.endsWith("\r\n"))
                    part.chop(2);
                const qsizetype split = part.indexOf("\r\n\r\n");
                if (split < 0)
                    continue;
                const QByteArray headers = part.left(split);
                const QByteArray body = part.mid(split + 4);
                const qsizetype n = headers.indexOf("name=\"");
                if (n < 0)
                    continue;
                const QByteArray name = headers.mid(n + 6, headers.indexOf('"', n + 6) - n - 6);
                if (name == "file") {
                    content = body;
                    hasFile = true;
                } else {
                    fields.insert(QString::fromUtf8(name), QString::fromUtf8(body));
                }
            }
        }
        const QString dst = fields.value(QStringLiteral("dst"));
        const QStringList names{QStringLiteral("dst"), QStringLiteral("uid")};
        if (!hasFile || !signedOk(names, fields, fields.value(QStringLiteral("sign")))) {
            out = refused(QStringLiteral("sign error"));
        } else if (!plainPath(dst, false) || dst.endsWith(QLatin1Char('/'))) {
            out = refused(QStringLiteral("bad destination"));
        } else {
            const QString full = root + QLatin1Char('/') + dst;
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile file(full);
            const bool ok = file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
            out = ok ? jsonReply(json{{"success", true}, {"message", "ok"}}) : refused(QStringLiteral("not stored"));
        }
    } else {
        out = {404, "application/json", toBytes(json{{"success", false}, {"message", "no such request"}}), false};
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(out.status) + ' ' + statusText(out.status) +
                      "\r\nContent-Type: " + out.contentType + "\r\nConnection: close\r\n";
    if (out.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        socket->write(head);
        for (qsizetype i = 0; i < out.body.size(); i += 8192) {
            const QByteArray piece = out.body.mid(i, 8192);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        head += "Content-Length: " + QByteArray::number(out.body.size()) + "\r\n\r\n";
        socket->write(head + out.body);
    }
    socket->disconnectFromHost();
}

} // namespace sim
