// Peak memory of the console's process while it downloads a large body: the miners export through
// the back-end client and a file through the file service's client, each of 100 and 300 MiB; and
// while each client refuses a 512 MiB JSON reply without a length (a back-end reply, a file-service
// listing) at the default limit of 64 MiB.
//
// Every case runs in a process of its own, the body server in another: the client process warms
// up with a small download of the same kind, notes its resident memory (idle), resets its peak,
// downloads the body as fast as the loopback and the disk take it, and reports its peak resident
// memory above idle. The file written is checked byte by byte afterwards. Goal: at most 32 MB
// above idle for any size; a refused reply costs at most its limit and the read buffer.
//
//   measure_download_memory                        every case, one line each
//   measure_download_memory files 300 [framing]    one case: export, files, reply or listing
//                                                  (framing: length, chunked or close)
//   measure_download_memory --serve                the body server: prints its port, serves
//                                                  GET …?mib=N&framing=F
#include "net/dio_utils.h"
#include "provider/transfers_provider.h"
#include "services/file_service_settings.h"
#include "services/https_client.h"
#include "services/storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>
#include <memory>

namespace {

constexpr qint64 mib = 1024 * 1024;
// The body repeats the bytes 0…250; a piece of whole cycles keeps the pattern across pieces.
constexpr qint64 cycle = 251;
constexpr qint64 piece = cycle * 256;

char patternByte(qint64 offset)
{
    return char(offset % cycle);
}

const QByteArray &patternPiece()
{
    static const QByteArray bytes = [] {
        QByteArray b(piece, Qt::Uninitialized);
        for (qint64 i = 0; i < piece; ++i)
            b[i] = patternByte(i);
        return b;
    }();
    return bytes;
}

// ---- the body server ----------------------------------------------------------------------------

// One request per connection: reads the request (and its body), then streams the asked size, keeping
// little queued so the client's pace sets the server's.
void serveConnection(QTcpSocket *socket)
{
    struct State
    {
        QByteArray request;
        qint64 bodyLeft = -1; // of the request; -1 until its headers are read
        bool answering = false;
        qint64 left = 0;
        QByteArray framing;
    };
    auto state = std::make_shared<State>();
    const auto pump = [socket, state] {
        while (state->answering && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * piece) {
            if (state->left == 0) {
                if (state->framing == "chunked")
                    socket->write("0\r\n\r\n");
                state->answering = false;
                socket->disconnectFromHost();
                return;
            }
            const qint64 n = std::min(state->left, piece);
            const QByteArray chunk = patternPiece().left(n);
            if (state->framing == "chunked")
                socket->write(QByteArray::number(n, 16) + "\r\n" + chunk + "\r\n");
            else
                socket->write(chunk);
            state->left -= n;
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, state, pump] {
        state->request += socket->readAll();
        if (state->answering)
            return;
        const qsizetype end = state->request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        if (state->bodyLeft < 0) {
            state->bodyLeft = 0;
            for (const QByteArray &line : state->request.left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    state->bodyLeft = line.mid(15).trimmed().toLongLong();
            }
        }
        if (state->request.size() - end - 4 < state->bodyLeft)
            return;
        const QByteArray target = state->request.left(state->request.indexOf("\r\n")).split(' ').value(1);
        const QUrlQuery query(QUrl(QString::fromLatin1(target)));
        state->left = query.queryItemValue(QStringLiteral("mib")).toLongLong() * mib;
        state->framing = query.queryItemValue(QStringLiteral("framing")).toLatin1();
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Disposition: attachment; filename=\"body.xlsx\"\r\n";
        if (state->framing == "chunked")
            head += "Transfer-Encoding: chunked\r\n";
        else if (state->framing == "close")
            head += "Connection: close\r\n";
        else
            head += "Connection: close\r\nContent-Length: " + QByteArray::number(state->left) + "\r\n";
        socket->write(head + "\r\n");
        state->answering = true;
        pump();
    });
}

int serve()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            serveConnection(socket);
    });
    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// ---- one case ------------------------------------------------------------------------------------

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak resident memory starts again from the present one.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

bool completeBody(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    qint64 offset = 0;
    while (!file.atEnd()) {
        const QByteArray bytes = file.read(mib);
        for (char c : bytes) {
            if (c != patternByte(offset++))
                return false;
        }
    }
    return offset == size;
}

// Runs the event loop until done() holds.
void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

// Downloads mib MiB of the kind into target; true when the client reported success.
bool download(const QString &kind, const QString &origin, qint64 sizeMib, const QByteArray &framing,
              const QString &target)
{
    const QString query = QStringLiteral("?mib=%1&framing=%2").arg(sizeMib).arg(QLatin1String(framing));
    bool finished = false;
    bool ok = false;
    if (kind == QLatin1String("export")) {
        DioUtils::setSaveDialog([target](const QString &, const QString &,
                                         std::function<void(const QString &)> chosen) { chosen(target); });
        DioUtils::getInstance().downloadFile(
            nlohmann::ordered_json{{"page", 1}},
            {origin + QStringLiteral("/api/v1/miner/list/export/1") + query, RequestKind::Read},
            [&finished] { finished = true; });
        waitFor([&finished] { return finished; });
        ok = QFileInfo::exists(target);
    } else if (kind == QLatin1String("reply")) {
        // Refused as unreadable is the success here: the body is no JSON and passes the limit.
        DioUtils::getInstance().getRequest(
            {origin + QStringLiteral("/api/v1/site/list/simple") + query, RequestKind::Read}, nlohmann::ordered_json(),
            nullptr, [&finished, &ok](const ResponseInfo &info) {
                ok = !info.success;
                finished = true;
            });
        waitFor([&finished] { return finished; });
    } else if (kind == QLatin1String("listing")) {
        HttpsClient().get(QStringLiteral("api/getFile") + query, nullptr,
                          [&finished, &ok](const std::optional<nlohmann::ordered_json> &reply) {
                              ok = reply && reply->is_discarded();
                              finished = true;
                          });
        waitFor([&finished] { return finished; });
    } else {
        static TransfersProvider transfers;
        HttpsClient().downLoad(transfers, QStringLiteral("api/downlodFile") + query, target, QStringLiteral("body.bin"),
                               nullptr, [&finished, &ok](bool result) {
                                   ok = result;
                                   finished = true;
                               });
        waitFor([&finished] { return finished; });
    }
    return ok;
}

int runCase(const QString &kind, qint64 sizeMib, const QByteArray &framing)
{
    QTemporaryDir dir;
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Storage::setLocation(dir.filePath(QStringLiteral("prefs")));

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000))
        return 1;
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(server.readLine().trimmed().toInt());
    FileServiceSettings settings = FileServiceSettings::parseUrl(origin + QLatin1Char('/'), QStringLiteral("bench"));
    FileServiceSettings::setCurrent(settings);

    // The network thread, the connection and the file paths exist before idle is taken (a reply or
    // listing of 1 MiB is refused too, as no JSON).
    const bool refusal = kind == QLatin1String("reply") || kind == QLatin1String("listing");
    const QString warm = dir.filePath(QStringLiteral("warm.bin"));
    if (!download(kind, origin, 1, framing, warm))
        return 1;
    QFile::remove(warm);

    const double idle = double(statusKb("VmRSS:")) / 1024;
    if (!resetPeak())
        return 1;
    const QString target = dir.filePath(QStringLiteral("body.bin"));
    const bool ok = download(kind, origin, sizeMib, framing, target);
    const double peak = double(statusKb("VmHWM:")) / 1024;
    const bool complete = refusal ? ok : ok && completeBody(target, sizeMib * mib);
    const char *name = kind == QLatin1String("export")  ? "export"
                       : kind == QLatin1String("files") ? "file service"
                       : kind == QLatin1String("reply") ? "reply"
                                                        : "listing";
    const char *verdict = refusal ? (complete ? "refused" : "NOT REFUSED") : complete ? "file complete" : "FILE WRONG";
    std::printf("%-13s %4lld MiB %-7s idle %6.1f MB  peak %6.1f MB  above idle %6.1f MB  %s\n", name,
                static_cast<long long>(sizeMib), framing.constData(), idle, peak, peak - idle, verdict);
    std::fflush(stdout);
    server.kill();
    server.waitForFinished();
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--serve"))
        return serve();
    if (!args.isEmpty())
        return runCase(args.value(0), args.value(1, QStringLiteral("100")).toLongLong(),
                       args.value(2, QStringLiteral("length")).toLatin1());

    const QList<QStringList> cases = {
        {"export", "100", "length"}, {"export", "300", "length"}, {"files", "100", "length"},
        {"files", "300", "length"},  {"reply", "512", "chunked"}, {"listing", "512", "chunked"},
    };
    int failed = 0;
    for (const QStringList &arguments : cases) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), arguments);
        run.waitForFinished(-1);
        failed += run.exitCode() != 0;
    }
    return failed == 0 ? 0 : 1;
}
