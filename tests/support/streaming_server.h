#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

// A server in a thread of its own that answers every request with one large JSON reply, written as
// fast as the connection takes it, so the client's pace, not the test's, sets how much goes out. It
// counts the bytes the connection took and can tell when the client's receive window has closed:
// the client stopped reading. The body follows the headers once the test releases it, so the
// client has set up its reply before the first byte of the body arrives.
class StreamingServer : public QThread
{
public:
    // How the reply says where it ends: Content-Length, chunked, or the connection closing.
    enum class Framing { Length, Chunked, Close };

    // withBody false: the headers alone (with the length of `size`), then nothing until the client
    // hangs up.
    StreamingServer(Framing framing, qint64 size, bool withBody = true)
        : m_framing(framing), m_size(size), m_withBody(withBody)
    {
    }
    ~StreamingServer() override
    {
        quit();
        wait();
    }

    // What a client that holds back may still have taken when its window closes: its read buffer
    // and what the kernel buffers on loopback (a receive buffer grows up to 32 MiB on Linux).
    static constexpr qint64 heldBackBound = qint64(40) << 20;

    // Starts the thread; the port it listens on (0 on failure).
    quint16 listen()
    {
        std::future<quint16> port = m_port.get_future();
        start();
        return port.get();
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_portNumber).arg(path);
    }

    // Whether the file at path holds the whole reply of `size` bytes: its length, its start and its end.
    static bool wroteWholeReply(const QString &path, qint64 size)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.size() == size && file.read(8) == R"({"code":)" &&
               file.seek(size - 3) && file.read(3) == "x\"}";
    }

    qint64 bytesSent() const { return m_sent; }
    bool headersSent() const { return m_sent > 0; }
    // Starts the body (of a reply with one) once its headers have gone out.
    void releaseBody()
    {
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_released = true;
                if (m_pump)
                    m_pump();
            },
            Qt::QueuedConnection);
    }
    bool bodySent() const { return m_bodySent; }
    // Connections that have ended (the client hung up or the reply went out whole).
    int connectionsClosed() const { return m_closed; }

    // Lets the body go once its headers are out and the console read 2 MiB of it, then runs no more
    // of the calling thread's events: true when the client then holds back (clientHoldsBack) having
    // taken less than heldBackBound. stopReading: stops the thread that reads the reply when that is
    // not the calling one.
    bool clientHoldsBackOnceReleased(const std::function<void()> &stopReading = {})
    {
        if (!QTest::qWaitFor([this] { return headersSent(); }, 20000))
            return false;
        releaseBody();
        if (!QTest::qWaitFor([this] { return m_sent >= (2 << 20); }, 20000))
            return false;
        if (stopReading)
            stopReading();
        return clientHoldsBack() && m_sent < heldBackBound;
    }

    // As clientHoldsBackOnceReleased, for a calling thread stalled inside the console's own code: runs
    // none of its events at any point.
    bool clientHoldsBackWhileStalled()
    {
        QDeadlineTimer deadline(20000);
        while (!headersSent()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(1);
        }
        releaseBody();
        return clientHoldsBack() && m_sent < heldBackBound;
    }

    // Waits, without running the calling thread's events (so the console there takes nothing from
    // the connection), until the client's receive window has closed, the client hung up or the whole
    // body went out. True when the window closed or the client hung up first: either way it takes no
    // more. A client can reach its cap and hang up before it stops reading, where its thread takes
    // the reply faster than the test's stop reaches it (on a busy machine, or a request with a body,
    // whose read buffer is bounded only once its start is through).
    bool clientHoldsBack() const
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (m_bodySent)
                return false;
            if (m_closed > 0)
                return true;
            const qintptr fd = m_descriptor;
            tcp_info info = {};
            socklen_t length = sizeof info;
            if (fd >= 0 && m_sent > 0 && ::getsockopt(int(fd), IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
                length >= socklen_t(offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd) &&
                info.tcpi_snd_wnd == 0)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

protected:
    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            m_port.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                serve(socket);
        });
        m_context = &server;
        m_portNumber = server.serverPort();
        m_port.set_value(server.serverPort());
        exec();
    }

private:
    void serve(QTcpSocket *socket)
    {
        // Little kept in the kernel on this side, so the count stays close to what the client took.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        m_descriptor = socket->socketDescriptor();
        auto left = std::make_shared<qint64>(-1); // body bytes still to go; -1 before the request
        const auto pump = [this, socket, left] {
            static const QByteArray piece(64 * 1024, 'x');
            while (m_withBody && m_released && *left > 0 && socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 2 * piece.size()) {
                QByteArray chunk = piece.left(int(std::min<qint64>(*left, piece.size())));
                *left -= chunk.size();
                if (*left == 0)
                    chunk += "\"}";
                socket->write(m_framing == Framing::Chunked ? QByteArray::number(chunk.size(), 16) + "\r\n" + chunk +
                                                                  "\r\n" + (*left == 0 ? "0\r\n\r\n" : "")
                                                            : chunk);
            }
            if (m_released && *left == 0 && socket->bytesToWrite() == 0) {
                m_bodySent = true;
                socket->disconnectFromHost();
            }
        };
        m_pump = pump;
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, pump](qint64 written) {
            m_sent += written;
            pump();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_descriptor = -1;
            m_pump = nullptr;
            ++m_closed;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, left, pump] {
            const QByteArray request = socket->readAll();
            if (*left >= 0 || !request.contains("\r\n\r\n"))
                return; // one request per connection, its headers in one piece on loopback
            const QByteArray head = R"({"code":0,"message":"success","data":")";
            *left = std::max<qint64>(m_size - head.size() - 2, 0);
            QByteArray headers = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            if (m_framing == Framing::Length)
                headers += "Content-Length: " + QByteArray::number(m_size) + "\r\n";
            else if (m_framing == Framing::Chunked)
                headers += "Transfer-Encoding: chunked\r\n";
            else
                headers += "Connection: close\r\n";
            headers += "\r\n";
            if (!m_withBody) {
                socket->write(headers);
                return;
            }
            socket->write(m_framing == Framing::Chunked
                              ? headers + QByteArray::number(head.size(), 16) + "\r\n" + head + "\r\n"
                              : headers + head);
            pump();
        });
    }

    const Framing m_framing;
    const qint64 m_size;
    const bool m_withBody;
    std::promise<quint16> m_port;
    QObject *m_context = nullptr; // lives in the server's thread
    std::function<void()> m_pump; // the connection's, in the server's thread
    bool m_released = false;      // touched in the server's thread only
    quint16 m_portNumber = 0;
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_bodySent{false};
    std::atomic<int> m_closed{0};
    std::atomic<qintptr> m_descriptor{-1};
};
