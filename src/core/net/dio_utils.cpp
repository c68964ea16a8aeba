#include "net/dio_utils.h"

#include "app/app_string.h"
#include "app/safe_text.h"
#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/reply_limits.h"
#include "services/pref_keys.h"
#include "services/storage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstring>

Q_LOGGING_CATEGORY(lcNet, "zorvek.net")

using json = nlohmann::ordered_json;

namespace {

const QString successText = QStringLiteral("请求成功");
const QString unknownText = QStringLiteral("未知错误");
const QString formatText = QStringLiteral("数据格式无法识别");
const QString unauthorizedText = QStringLiteral("登录已过期");
const QString saveFailedText = QStringLiteral("保存失败");
const QString fallbackFileName = QStringLiteral("表格名字.xlsx");
const QString saveDialogTitle = QStringLiteral("请选择保存文件目录");

// An error body of a download larger than this is not kept; only its "message" is of interest.
constexpr qint64 maxErrorBody = 1 << 20;
constexpr int tempFileAttempts = 5;

DioUtils::LogoutHandler &logoutHandler()
{
    static DioUtils::LogoutHandler h;
    return h;
}

DioUtils::SaveDialog &saveDialog()
{
    static DioUtils::SaveDialog d;
    return d;
}

DioUtils::ErrorNotifier &errorNotifier()
{
    static DioUtils::ErrorNotifier n;
    return n;
}

void notifyError(const QString &text)
{
    if (errorNotifier())
        errorNotifier()(text);
}

ResponseInfo failure(const QString &message, qint64 code = 200)
{
    ResponseInfo r;
    r.success = false;
    r.code = code;
    r.message = message;
    return r;
}

enum class Parsed { Ok, Invalid, TooDeep };

// Whether no array or object in the text lies deeper than maxDepth. Cheap next to the parse, and
// it keeps a hostile reply from ever becoming a value that recurses once per level.
bool nestingWithin(const char *p, const char *end, int maxDepth)
{
    int depth = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            // Skip the string: up to the first quote after an even run of backslashes.
            for (;;) {
                const char *quote = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
                if (!quote)
                    return true; // unterminated: the parse refuses it
                const char *run = quote;
                while (run > p && run[-1] == '\\')
                    --run;
                p = quote + 1;
                if ((quote - run) % 2 == 0)
                    break;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

Parsed parseReply(const QByteArray &bytes, json &out)
{
    if (!nestingWithin(bytes.cbegin(), bytes.cend(), DioUtils::maxReplyDepth))
        return Parsed::TooDeep;
    out = json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    return out.is_discarded() ? Parsed::Invalid : Parsed::Ok;
}

bool isJsonContentType(const QNetworkReply *reply)
{
    const QByteArray value = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray mime = value.split(';').constFirst().trimmed().toLower();
    return mime == "application/json";
}

// A reply object: success unless its "code" is present and not a whole number. The "data"
// member is moved out, never copied: it can be a whole page of rows.
ResponseInfo buildResult(json &&object)
{
    const auto code = object.find("code");
    if (code != object.end() && !code->is_null() && !code->is_number_integer())
        return failure(unknownText);
    ResponseInfo r;
    r.success = true;
    r.code = 200;
    r.message = successText;
    const auto data = object.find("data");
    if (data != object.end() && !data->is_null())
        r.data = std::move(*data);
    return r;
}

// A body of a 2xx reply. A JSON content type counts as decoded on arrival; anything else is text
// that is decoded here.
ResponseInfo resultOperate(const QByteArray &body, bool jsonContent)
{
    QByteArray text;
    const QByteArray *source = &body;
    json value;
    if (jsonContent) {
        switch (parseReply(body, value)) {
        case Parsed::TooDeep:
            return failure(formatText);
        case Parsed::Invalid:
            return failure(unknownText);
        case Parsed::Ok:
            break;
        }
        if (value.is_object())
            return buildResult(std::move(value));
        if (!value.is_string())
            return failure(unknownText);
        text = QByteArray::fromStdString(value.get_ref<const std::string &>());
        source = &text;
    }
    switch (parseReply(*source, value)) {
    case Parsed::TooDeep:
        return failure(formatText);
    case Parsed::Invalid:
        return failure(unknownText);
    case Parsed::Ok:
        break;
    }
    if (value.is_object())
        return buildResult(std::move(value));
    return failure(formatText, 503);
}

// The text of an HTTP error reply: its "message" member, "null" when absent.
QString errorBodyMessage(const QByteArray &body, int status)
{
    json value;
    const Parsed parsed = parseReply(body, value);
    if (parsed == Parsed::TooDeep)
        return formatText;
    if (parsed == Parsed::Ok && value.is_object()) {
        const auto message = value.find("message");
        if (message == value.end() || message->is_null())
            return QStringLiteral("null");
        if (message->is_string())
            return QString::fromStdString(message->get<std::string>());
        return QString::fromStdString(message->dump(-1, ' ', false, json::error_handler_t::replace));
    }
    return QStringLiteral("服务器异常 (HTTP %1)").arg(status);
}

QString transportMessage(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接超时");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("配置证书不正确");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("已取消");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    // A write whose connection closed before the reply: the stack may not send it again.
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("连接错误");
    default:
        return QStringLiteral("网络请求异常");
    }
}

int timerMs(qint64 ms)
{
    return int(std::clamp<qint64>(ms, 0, INT_MAX));
}

QString pathEnd(const QUrl &url)
{
    return url.path();
}

// A request body the HTTP stack can read once only. Qt resends a request by itself when the
// connection closes before any reply byte, which needs the body a second time: with this body the
// resend fails (ContentReSendError) instead, so a write reaches the back end at most once.
class OnceBody : public QIODevice
{
public:
    OnceBody(const QByteArray &data, QObject *parent) : QIODevice(parent), m_data(data)
    {
        QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_read);
        if (n <= 0)
            return m_read >= m_data.size() ? -1 : 0;
        memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

// A temporary file of the given form made exclusively (never through a planted link), readable by
// this user only. The random part keeps the names from being guessed in advance.
bool createTempFile(QFile &file)
{
    for (int attempt = 0; attempt < tempFileAttempts; ++attempt) {
        const QString random = QString::number(QRandomGenerator::system()->generate64(), 36);
        file.setFileName(QDir::tempPath() +
                         QStringLiteral("/download_%1_%2.xlsx").arg(QDateTime::currentMSecsSinceEpoch()).arg(random));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return true;
    }
    return false;
}

QUrl withQuery(const QUrl &url, const json &queryParameters)
{
    if (!queryParameters.is_object() || queryParameters.empty())
        return url;
    QStringList items;
    const auto add = [&items](const std::string &key, const json &value) {
        QString text;
        if (value.is_string())
            text = QString::fromStdString(value.get<std::string>());
        else if (!value.is_null())
            text = QString::fromStdString(value.dump());
        items << QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(key))) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) {
        if (it->is_array()) {
            for (const json &element : *it)
                add(it.key(), element);
        } else {
            add(it.key(), *it);
        }
    }
    QUrl out = url;
    QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        query += QLatin1Char('&');
    out.setQuery(query + items.join(QLatin1Char('&')), QUrl::StrictMode);
    return out;
}

} // namespace

// The reply body as it arrives, up to the size limit (CappedBody), and the request's state.
struct DioUtils::Pending : ReplyLimits::CappedBody
{
    enum class Phase { Connect, Send, Receive };
    Kind kind = Kind::Normal;
    QByteArray verb;
    bool bound = false;
    QPointer<QObject> context;
    Callback done;
    Phase phase = Phase::Connect;
    bool timedOut = false;
    Phase timedOutIn = Phase::Connect;
    QTimer *timer = nullptr;
    // The bearer token the request went out with; empty when it carried none.
    QString sentToken;
    // Downloads only.
    bool download = false;
    std::shared_ptr<QFile> file;
    QByteArray errorBody;
    qint64 written = 0;
    bool writeFailed = false;
};

namespace {

QNetworkAccessManager *makeManager(QObject *parent)
{
    auto *nam = new QNetworkAccessManager(parent);
    // The console keeps no state of the back end's own: no cookies.
    nam->setCookieJar(nullptr);
    nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return nam;
}

} // namespace

DioUtils::DioUtils()
    : m_nam(makeManager(this)), m_writeNam(makeManager(this)),
      m_maxReplyBytes(BackendAddress::maxReplyBytes(BackendAddress::defaultIniPath()))
{
}

DioUtils::~DioUtils() = default;

DioUtils &DioUtils::getInstance()
{
    // Lives until exit; never destroyed, so no late reply meets a dead client.
    static DioUtils *instance = new DioUtils;
    return *instance;
}

void DioUtils::setLogoutHandler(LogoutHandler handler)
{
    logoutHandler() = std::move(handler);
}

void DioUtils::setSaveDialog(SaveDialog dialog)
{
    saveDialog() = std::move(dialog);
}

void DioUtils::setErrorNotifier(ErrorNotifier notifier)
{
    errorNotifier() = std::move(notifier);
}

void DioUtils::setTimeouts(const Timeouts &timeouts)
{
    m_timeouts = timeouts;
}

void DioUtils::setMaxReplyBytes(qint64 bytes)
{
    m_maxReplyBytes = std::max<qint64>(bytes, 1);
}

QNetworkRequest DioUtils::buildRequest(const QUrl &url, QString *token)
{
    if (!m_appVersionKnown) {
        m_appVersion = QCoreApplication::applicationVersion();
        m_appVersionKnown = true;
    }
    m_headers.insert(QStringLiteral("productId"), "IOS");
    m_headers.insert(QStringLiteral("application"), "quelt");
    m_headers.insert(QStringLiteral("appVersion"), m_appVersion.toUtf8());
    const QString stored = Storage::getString(PrefKeys::token);
    if (!stored.isEmpty())
        m_headers.insert(QStringLiteral("authorization"), "Bearer " + stored.toUtf8());
    else
        m_headers.remove(QStringLiteral("authorization"));
    if (token)
        *token = stored;
    m_headers.insert(QStringLiteral("content-type"), "application/json;charset=UTF-8");

    QNetworkRequest request(url);
    static const char *const order[] = {"productId", "application", "appVersion", "content-type", "authorization"};
    for (const char *name : order) {
        const auto it = m_headers.constFind(QLatin1String(name));
        if (it != m_headers.constEnd())
            request.setRawHeader(name, *it);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    ReplyLimits::limitRequest(request);
    return request;
}

QNetworkReply *DioUtils::start(const QByteArray &verb, const QUrl &url, const QByteArray &body, bool hasBody,
                               QString *token)
{
    QNetworkRequest request = buildRequest(url, token);
    if (verb == "GET")
        return hasBody ? m_nam->sendCustomRequest(request, verb, body) : m_nam->get(request);
    // A write goes out once: on a fresh connection (no stale kept-alive one that the stack would
    // silently reopen) with a body that cannot be read a second time.
    request.setRawHeader("Connection", "close");
    // HTTP/1.1 only: there the one-read body is what stops a resend; HTTP/2 replays streams itself.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OnceBody(body, nullptr);
    QNetworkReply *reply = m_writeNam->sendCustomRequest(request, verb, device);
    device->setParent(reply);
    return reply;
}

void DioUtils::watchTimeouts(QNetworkReply *reply, const std::shared_ptr<Pending> &pending)
{
    using Phase = Pending::Phase;
    pending->timer = new QTimer(reply);
    pending->timer->setSingleShot(true);
    const auto enter = [this, pending](Phase phase) {
        pending->phase = phase;
        const qint64 ms = phase == Phase::Connect ? m_timeouts.connectMs
                          : phase == Phase::Send  ? m_timeouts.sendMs
                                                  : m_timeouts.receiveMs;
        pending->timer->start(timerMs(ms));
    };
    connect(pending->timer, &QTimer::timeout, reply, [reply, pending] {
        pending->timedOut = true;
        pending->timedOutIn = pending->phase;
        reply->abort();
    });
    connect(reply, &QNetworkReply::uploadProgress, pending->timer, [pending, enter](qint64 sent, qint64) {
        // Bytes going out mean the connection stands; the send time-out runs from here.
        if (sent > 0 && pending->phase == Phase::Connect)
            enter(Phase::Send);
        else if (pending->phase == Phase::Send)
            enter(Phase::Send);
    });
    connect(reply, &QNetworkReply::requestSent, pending->timer, [enter] { enter(Phase::Receive); });
    connect(reply, &QNetworkReply::metaDataChanged, pending->timer, [enter] { enter(Phase::Receive); });
    connect(reply, &QNetworkReply::downloadProgress, pending->timer,
            [enter](qint64, qint64) { enter(Phase::Receive); });
    enter(Phase::Connect);
}

void DioUtils::send(const QByteArray &verb, const QUrl &url, const QByteArray &body, bool hasBody, QObject *context,
                    Callback done)
{
    auto pending = std::make_shared<Pending>();
    const QString path = pathEnd(url);
    if (path.endsWith(QLatin1String("/auth/refresh")))
        pending->kind = Kind::Refresh;
    else if (path.endsWith(QLatin1String("/auth/login")))
        pending->kind = Kind::Login;
    pending->verb = verb;
    pending->bound = context != nullptr;
    pending->context = context;
    pending->done = std::move(done);

    QNetworkReply *reply =
        ReplyLimits::startLimited([&] { return start(verb, url, body, hasBody, &pending->sentToken); });
    watchTimeouts(reply, pending);
    // Read as it arrives, so the limit is checked before more than it is held.
    ReplyLimits::collectCapped(reply, pending, m_maxReplyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending] { finish(reply, pending); });
}

namespace {

// The result of a finished reply, by the reply and failure tables.
ResponseInfo evaluate(QNetworkReply *reply, bool timedOut, int timedOutPhase, const QByteArray &body)
{
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    const bool httpError = statusAttr.isValid() && (status < 200 || status > 299);
    if (!httpError && error != QNetworkReply::NoError) {
        if (error == QNetworkReply::OperationCanceledError && timedOut) {
            static const QString texts[] = {QStringLiteral("连接超时"), QStringLiteral("请求超时"),
                                            QStringLiteral("响应超时")};
            return failure(texts[timedOutPhase]);
        }
        return failure(transportMessage(error));
    }
    if (httpError)
        return failure(errorBodyMessage(body, status));
    return resultOperate(body, isJsonContentType(reply));
}

} // namespace

void DioUtils::finish(QNetworkReply *reply, const std::shared_ptr<Pending> &pending)
{
    reply->deleteLater();
    if (pending->timer)
        pending->timer->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::OperationCanceledError)
        ReplyLimits::readCapped(reply, *pending, m_maxReplyBytes);
    QByteArray body = std::move(pending->body);
    ResponseInfo info =
        pending->tooLarge ? failure(formatText) : evaluate(reply, pending->timedOut, int(pending->timedOutIn), body);

    if (status == 401 && pending->kind == Kind::Normal && !pending->tooLarge) {
        info = failure(unauthorizedText);
        // Only a 401 to the token in use now says it has expired. A late one to an older token (a
        // refresh has replaced it, or a refused refresh has logged out) or to a request sent
        // without one changes nothing: it neither refreshes again nor logs out twice.
        if (!pending->sentToken.isEmpty() && pending->sentToken == Storage::getString(PrefKeys::token))
            startRefresh();
    }
    if (!info.success) {
        const bool secret = pending->kind != Kind::Normal;
        qCWarning(lcNet).noquote() << pending->verb << reply->url().path() << "failed:" << status
                                   << (secret ? QStringLiteral("(auth)") : SafeText::logLine(info.message))
                                   << (pending->tooLarge ? QStringLiteral("over the size limit")
                                                         : QStringLiteral("%1 bytes").arg(body.size()));
    }
    body = QByteArray();
    if (pending->bound && !pending->context)
        return;
    if (pending->done)
        pending->done(info);
}

void DioUtils::startRefresh()
{
    // One refresh at a time: later 401s while it runs only fail their own call.
    if (m_refreshRunning)
        return;
    m_refreshRunning = true;
    json body = json::object();
    body["refresh_token"] = Storage::getString(PrefKeys::refreshToken).toStdString();
    body["token"] = Storage::getString(PrefKeys::token).toStdString();
    postRequest(
        Endpoints::url(QLatin1String(Endpoints::authRefresh)), json(), body, this, [this](const ResponseInfo &r) {
            m_refreshRunning = false;
            if (!r.success) {
                refreshFailed();
                return;
            }
            // Only a complete pair replaces the stored one.
            if (!r.data || !r.data->is_object())
                return;
            const auto refreshToken = r.data->find("refresh_token");
            const auto token = r.data->find("token");
            if (refreshToken == r.data->end() || !refreshToken->is_string() || token == r.data->end() ||
                !token->is_string())
                return;
            Storage::setString(PrefKeys::refreshToken, QString::fromStdString(refreshToken->get<std::string>()));
            Storage::setString(PrefKeys::token, QString::fromStdString(token->get<std::string>()));
        });
}

void DioUtils::refreshFailed()
{
    Storage::setString(PrefKeys::token, QString());
    qCWarning(lcNet) << "token refresh failed; logging out";
    if (logoutHandler())
        logoutHandler()();
}

void DioUtils::getRequest(const QString &url, const json &queryParameters, QObject *context, Callback done)
{
    send("GET", withQuery(QUrl(url), queryParameters), {}, false, context, std::move(done));
}

void DioUtils::postRequest(const QString &url, const json &dataT, const json &jsonMap, QObject *context, Callback done)
{
    const bool hasBody = !dataT.is_null() || !jsonMap.is_null();
    const QByteArray body = !dataT.is_null()     ? QByteArray::fromStdString(dataT.dump())
                            : !jsonMap.is_null() ? QByteArray::fromStdString(jsonMap.dump())
                                                 : QByteArray();
    send("POST", QUrl(url), body, hasBody, context, std::move(done));
}

void DioUtils::putRequest(const json &map, const QString &url, QObject *context, Callback done)
{
    const QByteArray body = map.is_null() ? QByteArray() : QByteArray::fromStdString(map.dump());
    send("PUT", QUrl(url), body, !map.is_null(), context, std::move(done));
}

void DioUtils::deleteRequest(const QString &url, QObject *context, Callback done)
{
    send("DELETE", QUrl(url), {}, false, context, std::move(done));
}

void DioUtils::getRequest(bool, const QString &url, const json &queryParameters, QObject *context, Callback done)
{
    getRequest(url, queryParameters, context, std::move(done));
}

void DioUtils::postRequest(bool, const QString &url, const json &dataT, const json &jsonMap, QObject *context,
                           Callback done)
{
    postRequest(url, dataT, jsonMap, context, std::move(done));
}

void DioUtils::putRequest(bool, const json &map, const QString &url, QObject *context, Callback done)
{
    putRequest(map, url, context, std::move(done));
}

void DioUtils::cancelAll()
{
    for (QNetworkAccessManager *nam : {m_nam, m_writeNam}) {
        const auto replies = nam->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            if (reply->isRunning())
                reply->abort();
        }
    }
}

void DioUtils::downloadFile(const json &map, const QString &url, std::function<void()> finished)
{
    const auto end = [finished] {
        if (finished)
            finished();
    };

    // The temporary file: created here and nowhere else, readable by this user only.
    auto file = std::make_shared<QFile>();
    if (!createTempFile(*file)) {
        qCWarning(lcNet) << "cannot create a temporary file for the download:" << file->errorString();
        notifyError(saveFailedText);
        end();
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->kind = Kind::Normal;
    pending->download = true;
    pending->file = file;

    QNetworkRequest request = buildRequest(QUrl(url));
    // The bytes as sent, so their count can be held against Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    // The file takes each piece as it arrives; the network thread holds at most the read buffer.
    QNetworkReply *reply = ReplyLimits::startLimited([&] {
        return m_nam->sendCustomRequest(request, "GET",
                                        QByteArray::fromStdString(map.is_null() ? std::string("{}") : map.dump()));
    });
    watchTimeouts(reply, pending);

    const auto statusOk = [reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
    };
    const auto store = [pending](const QByteArray &chunk) {
        if (pending->file->write(chunk) != chunk.size())
            return false;
        pending->written += chunk.size();
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, pending, statusOk, store] {
        const QByteArray chunk = reply->readAll();
        if (!statusOk()) {
            if (pending->errorBody.size() + chunk.size() <= maxErrorBody)
                pending->errorBody += chunk;
            return;
        }
        if (pending->writeFailed)
            return;
        if (!store(chunk)) {
            pending->writeFailed = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending, statusOk, store, end] {
        reply->deleteLater();
        pending->timer->stop();
        QFile &temp = *pending->file;
        if (reply->error() == QNetworkReply::NoError && statusOk() && !pending->writeFailed && !store(reply->readAll()))
            pending->writeFailed = true;
        const bool flushed = temp.flush();
        temp.close();
        if (pending->writeFailed || !flushed) {
            temp.remove();
            notifyError(saveFailedText);
            end();
            return;
        }
        QByteArray errorBody = std::move(pending->errorBody);
        if (!statusOk() && errorBody.size() < maxErrorBody)
            errorBody += reply->read(maxErrorBody - errorBody.size());
        const bool failed = reply->error() != QNetworkReply::NoError || !statusOk();
        if (failed) {
            // A 401 here starts no refresh: the export is not worth a logout.
            const ResponseInfo info = evaluate(reply, pending->timedOut, int(pending->timedOutIn), errorBody);
            qCWarning(lcNet).noquote() << "download of" << reply->url().path()
                                       << "failed:" << SafeText::logLine(info.message);
            temp.remove();
            notifyError(info.message);
            end();
            return;
        }
        // A connection that closed early can end without an error: the count decides.
        const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
        if (promised.isValid() && promised.toLongLong() != pending->written) {
            qCWarning(lcNet).noquote() << "download of" << reply->url().path() << "ended after" << pending->written
                                       << "of" << promised.toLongLong() << "bytes";
            temp.remove();
            notifyError(transportMessage(QNetworkReply::RemoteHostClosedError));
            end();
            return;
        }

        QString name;
        const QList<QByteArray> values = [reply] {
            QList<QByteArray> out;
            for (const auto &pair : reply->rawHeaderPairs()) {
                if (pair.first.compare("Content-Disposition", Qt::CaseInsensitive) == 0)
                    out << pair.second;
            }
            return out;
        }();
        if (!values.isEmpty())
            name = AppString::safeFileName(AppString::extractFilename(QString::fromUtf8(values.constFirst())));
        if (name.isEmpty())
            name = fallbackFileName;

        if (!saveDialog()) {
            qCWarning(lcNet) << "no save dialog installed; the export stays in" << temp.fileName();
            end();
            return;
        }
        const QString tempPath = temp.fileName();
        saveDialog()(saveDialogTitle, name, [this, tempPath, end](const QString &chosen) {
            if (chosen.isEmpty()) {
                end();
                return;
            }
            // Saved once the dialog has closed, so a notice of the outcome goes over the main window,
            // not over the dialog that is about to go away.
            QMetaObject::invokeMethod(
                this,
                [tempPath, chosen, end] {
                    QFile source(tempPath);
                    QSaveFile target(chosen);
                    bool ok = source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly);
                    while (ok && !source.atEnd()) {
                        const QByteArray chunk = source.read(1 << 16);
                        ok = !chunk.isEmpty() || source.atEnd();
                        ok = ok && target.write(chunk) == chunk.size();
                    }
                    ok = ok && source.error() == QFileDevice::NoError;
                    if (ok) {
                        ok = target.commit();
                    } else {
                        target.cancelWriting();
                    }
                    if (!ok) {
                        qCWarning(lcNet).noquote()
                            << "cannot save the export:" << SafeText::logLine(target.errorString());
                        notifyError(saveFailedText);
                    }
                    end();
                },
                Qt::QueuedConnection);
        });
    });
}
