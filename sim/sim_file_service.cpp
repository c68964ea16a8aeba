/*
 * Serves a seeded temporary folder tree over a small HTTP/1.1 loop of its own on loopback. Each
 * accepted socket feeds readRequest, which gathers bytes on the socket until the headers and the
 * declared body length are in, records the request and passes it to handle. handle first applies a
 * pending download stall, then any failure armed for the path, and otherwise asks answer for the
 * route's reply. The four routes list a folder, list a tree, send a file and store a multipart
 * upload, each checking an MD5 sign over chosen fields plus a fixed salt before it touches the
 * tree. write and writeStalled put the reply on the wire and end the connection.
 */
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

// Dumps compact JSON; the replace handler swaps invalid UTF-8 for U+FFFD instead of throwing, so a
// reply is always produced.
QByteArray toBytes(const json &value)
{
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// QMap iterates in key order, so the text is each key followed by its value, sorted by key. For
// sendFile that is "fileName" + name + "salt" + demoSalt + "uid" + demoUid, hashed as UTF-8 and
// given as lowercase hex.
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
    // An empty path means the root, which only the folder listing accepts.
    if (path.isEmpty())
        return allowEmpty;
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    // One trailing slash is dropped so "a/b/" is judged like "a/b". "a//b" or "a/b//" still leaves
    // an empty segment and is refused, as is "projects/../x".
    QString body = path;
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    const QStringList segments = body.split(QLatin1Char('/'));
    return std::none_of(segments.begin(), segments.end(), [](const QString &s) {
        return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..");
    });
}

// Sends the value as the whole body with status 200 unless another status is given.
SimReply jsonReply(const json &value, int status = 200)
{
    return SimReply::raw(status, "application/json", toBytes(value));
}

// Refusals use the file service's own shape, {"success":false,"message":...}. They keep HTTP 200
// unless the caller passes a status, as sendFile and unknown routes do.
SimReply serviceRefused(const QString &message, int status = 200)
{
    return jsonReply(json{{"success", false}, {"message", message.toStdString()}}, status);
}

// The query value of name, percent-decoded.
QString queryValue(const RecordedRequest &request, const char *name)
{
    // Parses the raw query on each call. A missing name yields an empty string, %XX escapes are
    // decoded, and a '+' stays a plus.
    return QUrlQuery(request.query).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// Only the reason phrase depends on this; any status other than these three, 401 and 500 among
// them, reads "Error".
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

// The base path "/" lets relativePath turn "/api/getFile" into "api/getFile". Routes are added
// without a token requirement, and each handler checks its own sign.
SimFileService::SimFileService(QObject *parent)
    : SimService(QStringLiteral("/"), parent), m_server(std::make_unique<QTcpServer>())
{
    addRouteEntry(
        "GET", QStringLiteral("api/getFile"),
        [this](const RecordedRequest &r, const QStringList &) { return listFolder(r); }, false);
    addRouteEntry(
        "GET", QStringLiteral("api/getDownloadFiles"),
        [this](const RecordedRequest &r, const QStringList &) { return listTree(r); }, false);
    addRouteEntry(
        "GET", QStringLiteral("api/downlodFile"),
        [this](const RecordedRequest &r, const QStringList &) { return sendFile(r); }, false);
    addRouteEntry(
        "POST", QStringLiteral("api/uploadFile"),
        [this](const RecordedRequest &r, const QStringList &) { return storeUpload(r); }, false);
    // Drains every pending connection at once. deleteLater on disconnect frees each socket when
    // its single exchange ends.
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Runs in the constructor, so the tree exists before any listen.
    seed();
}

SimFileService::~SimFileService() = default;

quint16 SimFileService::listen(quint16 port)
{
    // Binds to loopback only. It returns the bound port, which matters when port 0 let the system
    // choose one.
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

void SimFileService::seed()
{
    const QString root = m_root.path();
    // Creates the parent folders first. A file that cannot be opened is skipped without notice.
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
    // 50000 bytes is more than one 8192-byte chunk, so write sends this file as seven chunks.
    put(QString::fromLatin1(unsizedFile), QByteArray(50000, 'l'));
    QDir().mkpath(root + QStringLiteral("/empty"));
    // Zero-padded to four digits, so 7 becomes "bulk/item-0007.txt". Names run from 0000 to 2999,
    // and each file holds its own number.
    for (int i = 0; i < bulkCount; ++i)
        put(QStringLiteral("bulk/item-%1.txt").arg(i, 4, 10, QLatin1Char('0')), QByteArray::number(i));
}

void SimFileService::readRequest(QTcpSocket *socket)
{
    // The bytes of a request so far travel with its connection.
    const QByteArray buffer = socket->property("zorvekBuffer").toByteArray() + socket->readAll();
    socket->setProperty("zorvekBuffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Until the blank line after the headers arrives there is nothing to parse; the next readyRead
    // tries again.
    if (headerEnd < 0)
        return;
    // Splitting on '\n' and trimming each line also drops the '\r' of CRLF.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // A request line with fewer than a method and a target ends the connection without a reply.
    if (requestLine.size() < 2) {
        socket->disconnectFromHost();
        return;
    }
    RecordedRequest request;
    request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    // The path and query stay percent-encoded, as sent, and split at the first '?'.
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? target : target.left(question));
    request.query = question < 0 ? QString() : QString::fromLatin1(target.mid(question + 1));
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before a colon are skipped. A missing or unparsable Content-Length
        // counts as 0, and the last one seen wins.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // Waits for the whole body: with the headers ending at 100 and length 20, the buffer needs at
    // least 124 bytes.
    if (buffer.size() - headerEnd - 4 < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Reset once a request is complete; any bytes past the declared body are discarded, matching
    // one request per connection.
    socket->setProperty("zorvekBuffer", QByteArray());
    // Recorded before handling, so dropped, delayed or stalled requests still appear in the
    // record.
    record(request);
    handle(socket, request);
}

void SimFileService::handle(QTcpSocket *socket, const RecordedRequest &request)
{
    // A path outside "/" becomes empty here and so falls through to answer's 404.
    const QString path = relativePath(request).value_or(QString());
    // The stall is checked before armed failures and is one-shot. It is cleared before writing and
    // applies to whatever answer returns, even a refusal.
    if (m_stallAfter && path == QLatin1String("api/downlodFile")) {
        const qint64 bytes = *m_stallAfter;
        m_stallAfter.reset();
        writeStalled(socket, answer(request, path), bytes);
        return;
    }
    // A failure armed for this path replaces the normal reply.
    if (const std::optional<Failure> armed = takeFailure(path)) {
        const Failure &failure = *armed;
        switch (failure.kind) {
        case Failure::Kind::Unauthorized:
            write(socket, SimReply::error(401, failure.message));
            return;
        case Failure::Kind::ServerError:
            write(socket, SimReply::error(failure.status, failure.message));
            return;
        case Failure::Kind::RawBody:
            write(socket, SimReply::raw(failure.status, failure.contentType, failure.body));
            return;
        case Failure::Kind::Nested: {
            // Brackets nest depth minus one levels deep: depth 3 gives
            // {"success":true,"files":[[]]}.
            const int levels = qMax(0, failure.depth - 1);
            write(socket, SimReply::raw(failure.status, "application/json",
                                        R"({"success":true,"files":)" + QByteArray(levels, '[') +
                                            QByteArray(levels, ']') + "}"));
            return;
        }
        case Failure::Kind::Oversized:
        case Failure::Kind::Held:
            // Not offered here: the back end's switches cover the client's size limit and its refresh.
            write(socket, SimReply::error(500, QStringLiteral("not simulated here")));
            return;
        case Failure::Kind::ShortBody:
            // Promises more than it sends, then closes.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + failure.contentType +
                          "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(failure.size) + "\r\n\r\n" +
                          failure.body);
            socket->disconnectFromHost();
            return;
        case Failure::Kind::Drop:
            socket->abort(); // the request was read; no reply byte goes out
            return;
        case Failure::Kind::Delay: {
            // Counted so pendingDelayed can report replies still due.
            ++m_pendingDelayed;
            // The socket may be deleted by deleteLater while the timer runs; the QPointer turns
            // that into a null check. request and path are copied because the caller's request is
            // gone by then.
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(failure.delayMs, this, [this, guard, request, path] {
                --m_pendingDelayed;
                // Only while the client still waits.
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    write(guard, answer(request, path));
            });
            return;
        }
        }
    }
    write(socket, answer(request, path));
}

SimReply SimFileService::answer(const RecordedRequest &request, const QString &path)
{
    // No token check happens here; unknown method and path pairs get a file-service refusal with
    // 404.
    const std::optional<Match> route = findRoute(request.method, path);
    if (!route)
        return serviceRefused(QStringLiteral("no such request"), 404);
    return route->handler(request, route->args);
}

bool SimFileService::signedOk(const QStringList &names, const QMap<QString, QString> &given) const
{
    // Only the named fields are signed, a missing one as an empty string. Callers leave "sign" out
    // of names, as in names.mid(0, 4) for listFolder.
    QMap<QString, QString> parameters;
    for (const QString &name : names)
        parameters.insert(name, given.value(name));
    parameters.insert(QStringLiteral("salt"), QString::fromLatin1(demoSalt));
    // Both the fixed uid and the MD5 must match; a wrong uid fails even with a correct hash.
    return given.value(QStringLiteral("uid")) == QLatin1String(demoUid) &&
           signOf(parameters) == given.value(QStringLiteral("sign"));
}

json SimFileService::entryOf(const QFileInfo &info) const
{
    // The path is relative to the root, with a trailing slash for folders, so the folder
    // "projects/2024" is listed as "projects/2024/".
    QString path = QDir(m_root.path()).relativeFilePath(info.absoluteFilePath());
    const bool folder = info.isDir();
    if (folder)
        path += QLatin1Char('/');
    // A dot at position 0 does not start a suffix: ".hidden" and "LICENSE" get "", while
    // "figures.zip" gets ".zip".
    const qsizetype dot = info.fileName().lastIndexOf(QLatin1Char('.'));
    const QString suffix = !folder && dot > 0 ? info.fileName().mid(dot) : QString();
    return json{{"title", info.fileName().toStdString()},
                {"full_path", path.toStdString()},
                {"is_folder", folder},
                {"is_file", !folder},
                {"suffix", suffix.toStdString()},
                {"size", folder ? 0 : info.size()},
                {"modify_time", info.lastModified().toSecsSinceEpoch()},
                {"modify_time_str", info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}};
}

json SimFileService::hostileEntries() const
{
    // Folder entries carry no modify_time_str, unlike entryOf's.
    const auto folder = [](const char *title, const char *path) {
        return json{{"title", title}, {"full_path", path}, {"is_folder", true}, {"is_file", false},
                    {"suffix", ""},   {"size", 0},         {"modify_time", 0}};
    };
    const char *path = nullptr;
    // Every listing appends this result after its real entries. UnsafeFolders yields three
    // folders, and each other non-None kind yields one seven-byte "escaped.txt" whose full_path is
    // chosen here.
    switch (m_hostile) {
    case Hostile::None:
        return json::array();
    case Hostile::UnsafeFolders:
        return json::array({folder("..", "../../x/"), folder("x/../..", "x/../../"), folder("outside", "../outside/")});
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
    return json::array({json{{"title", "escaped.txt"},
                             {"full_path", path},
                             {"is_folder", false},
                             {"is_file", true},
                             {"suffix", ".txt"},
                             {"size", 7},
                             {"modify_time", 0}}});
}

// Every requested name becomes a key, and an absent parameter maps to an empty string.
QMap<QString, QString> SimFileService::queryOf(const RecordedRequest &request, const QStringList &names)
{
    QMap<QString, QString> given;
    for (const QString &name : names)
        given.insert(name, queryValue(request, name.toLatin1().constData()));
    return given;
}

SimReply SimFileService::listFolder(const RecordedRequest &request)
{
    const QStringList names{QStringLiteral("folderName"), QStringLiteral("order"), QStringLiteral("orderType"),
                            QStringLiteral("uid"), QStringLiteral("sign")};
    const QMap<QString, QString> given = queryOf(request, names);
    const QString folder = given.value(QStringLiteral("folderName"));
    const QString full = m_root.path() + QLatin1Char('/') + folder;
    // The sign is checked before the path, so an unsigned request learns nothing about which
    // folders exist.
    if (!signedOk(names.mid(0, 4), given))
        return serviceRefused(QStringLiteral("sign error"));
    // Only this listing accepts an empty folderName, which lists the root itself.
    if (!plainPath(folder, true) || !QFileInfo(full).isDir())
        return serviceRefused(QStringLiteral("no such folder"));
    // Hidden entries such as ".hidden" are included; "." and ".." are not.
    QFileInfoList infos = QDir(full).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString orderType = given.value(QStringLiteral("orderType"));
    const bool asc = given.value(QStringLiteral("order")) == QLatin1String("asc");
    // orderType "size" or "modifyTime" picks the key and anything else sorts by name; order "asc"
    // ascends and anything else descends. Names compare by code unit, so ascending puts ".hidden"
    // before "LICENSE" before "archive.zip", and the stable sort keeps entryInfoList's order for
    // ties.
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
    // Hostile entries come last, outside the requested order.
    for (const json &entry : hostileEntries())
        files.push_back(entry);
    // ordered_json keeps this key order: files, message, success.
    return jsonReply(json{{"files", files}, {"message", "ok"}, {"success", true}});
}

SimReply SimFileService::listTree(const RecordedRequest &request)
{
    const QStringList names{QStringLiteral("folderName"), QStringLiteral("uid"), QStringLiteral("sign")};
    const QMap<QString, QString> given = queryOf(request, names);
    const QString folder = given.value(QStringLiteral("folderName"));
    const QString full = m_root.path() + QLatin1Char('/') + folder;
    if (!signedOk(names.mid(0, 2), given))
        return serviceRefused(QStringLiteral("sign error"));
    // The root itself cannot be walked here, because an empty folderName is refused.
    if (!plainPath(folder, false) || !QFileInfo(full).isDir())
        return serviceRefused(QStringLiteral("no such folder"));
    QStringList paths;
    // Walks every descendant, not just children, and yields absolute paths that entryOf turns back
    // into relative ones.
    QDirIterator it(full, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // For "projects" the order is 2023, 2023/summary.txt, 2024, 2024/q1, 2024/q1/figures.zip,
    // 2024/q1/report.txt.
    paths.sort(); // a folder comes before what it holds
    json files = json::array();
    for (const QString &path : std::as_const(paths))
        files.push_back(entryOf(QFileInfo(path)));
    for (const json &entry : hostileEntries())
        files.push_back(entry);
    return jsonReply(json{{"files", files}, {"message", "ok"}, {"success", true}});
}

SimReply SimFileService::sendFile(const RecordedRequest &request)
{
    const QStringList names{QStringLiteral("fileName"), QStringLiteral("uid"), QStringLiteral("sign")};
    const QMap<QString, QString> given = queryOf(request, names);
    const QString name = given.value(QStringLiteral("fileName"));
    QFile file(m_root.path() + QLatin1Char('/') + name);
    // Unlike the listings, this route reports a bad sign as HTTP 403 and a missing file as 404.
    if (!signedOk(names.mid(0, 2), given))
        return serviceRefused(QStringLiteral("sign error"), 403);
    // The checks short-circuit, so a rejected path is never tested on disk or opened.
    if (!plainPath(name, false) || !QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return serviceRefused(QStringLiteral("no such file"), 404);
    // The whole file is read into memory before anything is sent.
    SimReply reply = SimReply::raw(200, "application/octet-stream", file.readAll());
    if (name == QLatin1String(unsizedFile))
        reply.headers.append(qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked")));
    return reply;
}

SimReply SimFileService::storeUpload(const RecordedRequest &request)
{
    // multipart/form-data: the boundary from the content type, then the parts.
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    QMap<QString, QString> fields;
    QByteArray content;
    bool hasFile = false;
    if (at >= 0) {
        // The boundary runs from after "boundary=" to the end of the header; surrounding quotes
        // are stripped.
        QByteArray boundary = type.mid(at + 9);
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
        const QByteArray delimiter = "--" + boundary;
        QList<QByteArray> parts;
        qsizetype from = request.body.indexOf(delimiter);
        // A part is the text between two successive delimiters. The closing "--boundary--" has no
        // delimiter after it, so the loop stops there.
        while (from >= 0) {
            const qsizetype start = from + delimiter.size();
            const qsizetype next = request.body.indexOf(delimiter, start);
            if (next < 0)
                break;
            parts << request.body.mid(start, next - start);
            from = next;
        }
        // For a body "--XYZ\r\nContent-Disposition: form-data;
        // name=\"dst\"\r\n\r\na/b.txt\r\n--XYZ", the part's outer CRLFs are trimmed, headers and
        // body split at the blank line, and dst becomes "a/b.txt".
        for (QByteArray part : std::as_const(parts)) {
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
            // The part named "file" becomes the content; any other part is a signed field, and a
            // repeated name keeps its last value.
            if (name == "file") {
                content = body;
                hasFile = true;
            } else {
                fields.insert(QString::fromUtf8(name), QString::fromUtf8(body));
            }
        }
    }
    const QString dst = fields.value(QStringLiteral("dst"));
    // A missing file part gets the same "sign error" refusal as a bad sign.
    if (!hasFile || !signedOk({QStringLiteral("dst"), QStringLiteral("uid")}, fields))
        return serviceRefused(QStringLiteral("sign error"));
    // dst must name a file: plain segments and no trailing slash.
    if (!plainPath(dst, false) || dst.endsWith(QLatin1Char('/')))
        return serviceRefused(QStringLiteral("bad destination"));
    const QString full = m_root.path() + QLatin1Char('/') + dst;
    QDir().mkpath(QFileInfo(full).absolutePath());
    // Missing parent folders are created first; an existing file is truncated and overwritten.
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return serviceRefused(QStringLiteral("not stored"));
    return jsonReply(json{{"success", true}, {"message", "ok"}});
}

void SimFileService::writeStalled(QTcpSocket *socket, const SimReply &reply, qint64 bytes)
{
    // The length announced is the full body's, but only the first bytes follow and the connection
    // stays open, so the client waits. reply.headers are not written, so even unsizedFile goes out
    // with a length here.
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + statusText(reply.status) +
                  "\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body.left(bytes));
    // A bytes value beyond the body leaves an empty rest.
    m_stalled.append({QPointer<QTcpSocket>(socket), reply.body.mid(bytes)});
}

void SimFileService::releaseStalled()
{
    // Connections that closed or were deleted meanwhile are skipped, and the list is cleared
    // either way.
    for (const auto &[socket, rest] : std::as_const(m_stalled)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(rest);
            socket->disconnectFromHost();
        }
    }
    m_stalled.clear();
}

void SimFileService::write(QTcpSocket *socket, const SimReply &reply)
{
    bool chunked = false;
    // Every reply closes its connection, matching one request per connection.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + statusText(reply.status) +
                      "\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : reply.headers) {
        // Chunked framing is used only when a header is exactly "Transfer-Encoding: chunked".
        chunked = chunked || (name == "Transfer-Encoding" && value == "chunked");
        head += name + ": " + value + "\r\n";
    }
    if (chunked) {
        socket->write(head + "\r\n");
        // Each chunk is its hex size, CRLF, the data and CRLF. The 50000-byte file goes out as six
        // "2000" chunks, then one "350" of 848 bytes, then the zero chunk that ends the body.
        for (qsizetype i = 0; i < reply.body.size(); i += 8192) {
            const QByteArray piece = reply.body.mid(i, 8192);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        socket->write(head + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body);
    }
    // disconnectFromHost waits until the queued bytes are written.
    socket->disconnectFromHost();
}

} // namespace sim
