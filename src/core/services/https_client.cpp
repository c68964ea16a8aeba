#include "services/https_client.h"

#include "net/address/backend_address.h"
#include "net/dio_utils.h"
#include "net/reply_limits.h"
#include "provider/transfers_provider.h"
#include "services/file_service_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstring>

#include <memory>

Q_LOGGING_CATEGORY(lcFiles, "zorvek.files")

using json = nlohmann::ordered_json;

namespace {

// JSON replies of the file service take the back-end client's limits.
qint64 &maxJsonReplyBytes()
{
    static qint64 bytes = BackendAddress::maxReplyBytes(BackendAddress::defaultIniPath());
    return bytes;
}
constexpr int maxJsonDepth = DioUtils::maxReplyDepth;

QUrl &sharedBase()
{
    static QUrl base;
    return base;
}

int &sharedConnectTimeout()
{
    static int ms = HttpsClient::connectTimeoutMs;
    return ms;
}

// Parses a reply body, refusing documents nested deeper than the limit while parsing, before any
// copy of the value could recurse over them.
json parseLimited(const QByteArray &bytes)
{
    bool tooDeep = false;
    const json::parser_callback_t guard = [&tooDeep](int depth, json::parse_event_t, json &) {
        if (depth > maxJsonDepth)
            tooDeep = true;
        return !tooDeep;
    };
    try {
        json value = json::parse(bytes.cbegin(), bytes.cend(), guard, true);
        if (tooDeep)
            return json(json::value_t::discarded);
        return value;
    } catch (const json::exception &) {
        return json(json::value_t::discarded);
    }
}

bool statusOk(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

// The path of a request without its query, for logs: query values carry the signature.
QString logPath(const QNetworkReply *reply)
{
    return reply->url().path();
}

// A JSON reply read as it arrives, abandoned once it passes the size limit.
using JsonReply = ReplyLimits::CappedBody;

void collectJson(QNetworkReply *reply, const std::shared_ptr<JsonReply> &state)
{
    ReplyLimits::collectCapped(reply, state, maxJsonReplyBytes());
}

std::optional<json> finishJson(QNetworkReply *reply, JsonReply &state)
{
    if (reply->error() != QNetworkReply::OperationCanceledError)
        ReplyLimits::readCapped(reply, state, maxJsonReplyBytes());
    if (state.tooLarge) {
        qCWarning(lcFiles).noquote() << "reply of" << logPath(reply) << "passed the size limit";
        return json(json::value_t::discarded);
    }
    if (reply->error() != QNetworkReply::NoError || !statusOk(reply)) {
        qCWarning(lcFiles).noquote() << "request to" << logPath(reply)
                                     << "failed:" << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                                     << reply->error();
        return std::nullopt;
    }
    return parseLimited(state.body);
}

// The body of a multipart upload, read once from start to end: the text parts, the file's bytes as
// they are read from disk, and the closing boundary. An upload is a write and must reach the service
// at most once; the network stack sends a request again when its connection closes before any reply
// byte, but only with a body it can rewind. This one cannot be rewound, so a lost reply is a failure.
class FormBody : public QIODevice
{
public:
    FormBody(QByteArray head, QFile *file, QByteArray tail, QObject *parent)
        : QIODevice(parent), m_head(std::move(head)), m_file(file), m_tail(std::move(tail))
    {
        m_file->setParent(this);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return m_head.size() + m_file->size() + m_tail.size(); }
    qint64 bytesAvailable() const override { return size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize) {
            qint64 got = 0;
            if (m_read < m_head.size()) {
                got = std::min<qint64>(maxSize - done, m_head.size() - m_read);
                std::memcpy(data + done, m_head.constData() + m_read, size_t(got));
            } else if (m_read < m_head.size() + m_file->size()) {
                got = m_file->read(data + done, maxSize - done);
                if (got <= 0)
                    return done > 0 ? done : -1; // the file changed or cannot be read
            } else {
                const qint64 at = m_read - m_head.size() - m_file->size();
                got = std::min<qint64>(maxSize - done, m_tail.size() - at);
                if (got <= 0)
                    break;
                std::memcpy(data + done, m_tail.constData() + at, size_t(got));
            }
            done += got;
            m_read += got;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    QFile *m_file;
    QByteArray m_tail;
    qint64 m_read = 0;
};

} // namespace

HttpsClient::HttpsClient()
{
    manager();
    sharedBase() = FileServiceSettings::current().base;
}

QUrl HttpsClient::baseAddress()
{
    return sharedBase();
}

void HttpsClient::setConnectTimeoutMs(int ms)
{
    sharedConnectTimeout() = ms;
}

void HttpsClient::setMaxReplyBytes(qint64 bytes)
{
    maxJsonReplyBytes() = std::max<qint64>(bytes, 1);
}

QNetworkAccessManager &HttpsClient::manager()
{
    // Lives until exit, so transfers outlast the page that started them.
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager;
        m->setCookieJar(nullptr);
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return m;
    }();
    return *nam;
}

QNetworkRequest HttpsClient::request(const QString &path)
{
    QUrl url = sharedBase();
    const qsizetype question = path.indexOf(QLatin1Char('?'));
    url.setPath(url.path() + (question < 0 ? path : path.left(question)));
    if (question >= 0)
        url.setQuery(path.mid(question + 1), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    ReplyLimits::limitRequest(request);
    return request;
}

void HttpsClient::watchConnect(QNetworkReply *reply)
{
    // Stops at the first sign that the connection stands; only connecting is limited in time.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { reply->abort(); });
    const auto connected = [timer] { timer->stop(); };
    QObject::connect(reply, &QNetworkReply::requestSent, timer, connected);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, connected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [timer](qint64 sent, qint64) {
        if (sent > 0)
            timer->stop();
    });
    timer->start(sharedConnectTimeout());
}

void HttpsClient::get(const QString &path, QObject *context, ReplyCallback done) const
{
    QNetworkReply *reply = ReplyLimits::startLimited([&] { return manager().get(request(path)); });
    watchConnect(reply);
    auto state = std::make_shared<JsonReply>();
    collectJson(reply, state);
    const bool isBound = context != nullptr;
    QPointer<QObject> guard(context);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, isBound, guard, done] {
        reply->deleteLater();
        const std::optional<json> result = finishJson(reply, *state);
        if (isBound && !guard)
            return;
        if (done)
            done(result);
    });
}

void HttpsClient::downLoad(TransfersProvider &transfers, const QString &path, const QString &localFile,
                           const QString &name, QObject *context, DoneCallback done) const
{
    const bool isBound = context != nullptr;
    QPointer<QObject> guard(context);
    const auto finish = [isBound, guard, done](bool ok) {
        if (isBound && !guard)
            return;
        if (done)
            done(ok);
    };

    auto file = std::make_shared<QSaveFile>(localFile);
    if (!QDir().mkpath(QFileInfo(localFile).absolutePath()) || !file->open(QIODevice::WriteOnly)) {
        qCWarning(lcFiles) << "cannot write the download:" << file->errorString();
        QTimer::singleShot(0, &manager(), [finish] { finish(false); });
        return;
    }

    // Each piece goes to the file as it arrives; the network thread holds at most the read buffer.
    QNetworkReply *reply = ReplyLimits::startLimited([&] { return manager().get(request(path)); });
    watchConnect(reply);
    struct State
    {
        qint64 received = 0;
        bool writeFailed = false;
    };
    auto state = std::make_shared<State>();
    TransfersProvider *list = &transfers;
    // The bytes written against the announced length, from the headers on: the stack's own progress
    // signal is rate-limited and stays silent through a stall. Without a length there is nothing to
    // measure against; an error body is no progress.
    const auto report = [reply, list, name, state] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || !statusOk(reply))
            return;
        list->updateData(TransfersModel::make(name, length.toLongLong(), state->received, TransfersModel::Download));
    };
    const auto store = [reply, file, state, report] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || !statusOk(reply) || state->writeFailed)
            return !state->writeFailed;
        if (file->write(chunk) != chunk.size()) {
            state->writeFailed = true;
            return false;
        }
        state->received += chunk.size();
        report();
        return true;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, report);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, store] {
        if (!store())
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, file, state, finish, store] {
        reply->deleteLater();
        bool ok = reply->error() == QNetworkReply::NoError && statusOk(reply) && !state->writeFailed;
        if (ok)
            ok = store();
        // A body shorter (or longer) than its announced length is a broken transfer.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (ok && length.isValid() && length.toLongLong() != state->received)
            ok = false;
        if (ok)
            ok = file->commit();
        else
            file->cancelWriting();
        if (!ok)
            qCWarning(lcFiles).noquote() << "download of" << logPath(reply) << "failed:" << reply->error()
                                         << state->received << "bytes";
        finish(ok);
    });
}

void HttpsClient::uploadFile(TransfersProvider &transfers, const Fields &fields, const QString &localFile,
                             QObject *context, ReplyCallback done) const
{
    const bool isBound = context != nullptr;
    QPointer<QObject> guard(context);
    const auto finish = [isBound, guard, done](const std::optional<json> &result) {
        if (isBound && !guard)
            return;
        if (done)
            done(result);
    };

    auto *file = new QFile(localFile);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(lcFiles) << "cannot read the upload:" << file->errorString();
        delete file;
        QTimer::singleShot(0, &manager(), [finish] { finish(std::nullopt); });
        return;
    }

    // Names and values of form fields go inside quoted header parameters: quote marks and line
    // breaks are escaped as browsers do.
    const auto quoted = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        return bytes;
    };
    const QByteArray boundary = "zorvek-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray head;
    QString dst;
    for (const auto &[name, value] : fields) {
        if (name == QLatin1String("dst"))
            dst = value;
        head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(name) + "\"\r\n\r\n" +
                value.toUtf8() + "\r\n";
    }
    head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
            quoted(QFileInfo(localFile).fileName()) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    auto *body = new FormBody(head, file, "\r\n--" + boundary + "--\r\n", nullptr);
    body->open(QIODevice::ReadOnly);

    QNetworkRequest req = request(QStringLiteral("api/uploadFile"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=" + boundary));
    req.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // As the back-end client's writes: a fresh connection, HTTP/1.1, where the one-read body is
    // what stops a resend.
    req.setRawHeader("Connection", "close");
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = ReplyLimits::startLimited([&] { return manager().post(req, body); });
    body->setParent(reply);
    watchConnect(reply);
    auto state = std::make_shared<JsonReply>();
    collectJson(reply, state);
    // The stack reads the body in pieces and reports the piece it holds as its total at first, with
    // as much sent; the form's size is known here, and each report counts against it. A report that
    // sends nothing new is left out, so the whole form is told as done once, at its end.
    TransfersProvider *list = &transfers;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [list, dst, whole = body->size(), told = qint64(-1)](qint64 sent, qint64 total) mutable {
                         if (total <= 0 || sent <= told)
                             return;
                         told = std::min(sent, whole);
                         list->updateData(TransfersModel::make(dst, whole, told, TransfersModel::Upload));
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, finish] {
        reply->deleteLater();
        finish(finishJson(reply, *state));
    });
}
