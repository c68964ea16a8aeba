#include "net/dio_utils.h"

#include "app/app_string.h"
#include "net/address/endpoints.h"
#include "services/storage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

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

// An error body larger than this is not kept; only its "message" is of interest.
constexpr qint64 maxErrorBody = 1 << 20;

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

json parseJson(const QByteArray &bytes)
{
    return json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

bool isJsonContentType(const QNetworkReply *reply)
{
    const QByteArray value = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray mime = value.split(';').constFirst().trimmed().toLower();
    return mime == "application/json";
}

// A reply object: success unless its "code" is present and not a whole number.
ResponseInfo buildResult(const json &object)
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
        r.data = *data;
    return r;
}

// A body of a 2xx reply. A JSON content type counts as decoded on arrival; anything else is text
// that is decoded here.
ResponseInfo resultOperate(const QByteArray &body, bool jsonContent)
{
    QByteArray text = body;
    if (jsonContent) {
        const json decoded = parseJson(body);
        if (decoded.is_discarded())
            return failure(unknownText);
        if (decoded.is_object())
            return buildResult(decoded);
        if (!decoded.is_string())
            return failure(unknownText);
        text = QByteArray::fromStdString(decoded.get<std::string>());
    }
    const json value = parseJson(text);
    if (value.is_discarded())
        return failure(unknownText);
    if (value.is_object())
        return buildResult(value);
    return failure(formatText, 503);
}

// The text of an HTTP error reply: its "message" member, "null" when absent.
QString errorBodyMessage(const QByteArray &body, int status)
{
    const json value = parseJson(body);
    if (value.is_object()) {
        const auto message = value.find("message");
        if (message == value.end() || message->is_null())
            return QStringLiteral("null");
        if (message->is_string())
            return QString::fromStdString(message->get<std::string>());
        return QString::fromStdString(message->dump());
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

// Reduces a name taken from a reply header to a bare file name that cannot leave the chosen
// folder or trip the file system.
QString safeFileName(const QString &name)
{
    QString base = name;
    const qsizetype cut = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        base = base.mid(cut + 1);
    QString out;
    out.reserve(base.size());
    for (const QChar c : std::as_const(base)) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || QStringLiteral("<>:\"|?*").contains(c))
            out.append(QLatin1Char('_'));
        else
            out.append(c);
    }
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    // Leading dots hide the file, trailing dots and blanks are dropped by Windows.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);
    if (out.size() > 200)
        out = out.left(200);
    static const QStringList reserved = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                         QStringLiteral("NUL")};
    const QString stem = out.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QRegularExpression device(QStringLiteral("^(COM|LPT)[0-9]$"));
    if (reserved.contains(stem) || device.match(stem).hasMatch())
        out.prepend(QLatin1Char('_'));
    return out;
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

struct DioUtils::Pending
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
    // Downloads only.
    bool download = false;
    std::shared_ptr<QFile> file;
    QByteArray errorBody;
    bool writeFailed = false;
};

DioUtils::DioUtils() : m_nam(new QNetworkAccessManager(this))
{
    // The console keeps no state of the back end's own: no cookies.
    m_nam->setCookieJar(nullptr);
    m_nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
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

QNetworkRequest DioUtils::buildRequest(const QUrl &url)
{
    if (!m_appVersionKnown) {
        m_appVersion = QCoreApplication::applicationVersion();
        m_appVersionKnown = true;
    }
    m_headers.insert(QStringLiteral("productId"), "IOS");
    m_headers.insert(QStringLiteral("application"), "quelt");
    m_headers.insert(QStringLiteral("appVersion"), m_appVersion.toUtf8());
    if (UserService::isLogin())
        m_headers.insert(QStringLiteral("authorization"),
                         "Bearer " + Storage::getString(QStringLiteral("token")).toUtf8());
    else
        m_headers.remove(QStringLiteral("authorization"));
    m_headers.insert(QStringLiteral("content-type"), "application/json;charset=UTF-8");

    QNetworkRequest request(url);
    static const char *const order[] = {"productId", "application", "appVersion", "content-type", "authorization"};
    for (const char *name : order) {
        const auto it = m_headers.constFind(QLatin1String(name));
        if (it != m_headers.constEnd())
            request.setRawHeader(name, *it);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

QNetworkReply *DioUtils::start(const QByteArray &verb, const QUrl &url, const QByteArray &body, bool hasBody)
{
    const QNetworkRequest request = buildRequest(url);
    if (verb == "GET")
        return hasBody ? m_nam->sendCustomRequest(request, verb, body) : m_nam->get(request);
    if (verb == "POST")
        return m_nam->post(request, body);
    if (verb == "PUT")
        return m_nam->put(request, body);
    if (verb == "DELETE")
        return m_nam->deleteResource(request);
    return m_nam->sendCustomRequest(request, verb, body);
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

    QNetworkReply *reply = start(verb, url, body, hasBody);
    watchTimeouts(reply, pending);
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
    const QByteArray body = reply->error() == QNetworkReply::OperationCanceledError ? QByteArray() : reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ResponseInfo info = evaluate(reply, pending->timedOut, int(pending->timedOutIn), body);

    if (status == 401 && pending->kind == Kind::Normal) {
        info = failure(unauthorizedText);
        startRefresh();
    }
    if (!info.success) {
        const bool secret = pending->kind != Kind::Normal;
        qCWarning(lcNet).noquote() << pending->verb << reply->url().path() << "failed:" << status
                                   << (secret ? QStringLiteral("(auth)") : info.message) << body.size() << "bytes";
    }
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
    body["refresh_token"] = Storage::getString(QStringLiteral("refresh_token")).toStdString();
    body["token"] = Storage::getString(QStringLiteral("token")).toStdString();
    postRequest(Endpoints::url(QLatin1String(Endpoints::authRefresh)), json(), body, this,
                [this](const ResponseInfo &r) {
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
                    Storage::setString(QStringLiteral("refresh_token"),
                                       QString::fromStdString(refreshToken->get<std::string>()));
                    Storage::setString(QStringLiteral("token"), QString::fromStdString(token->get<std::string>()));
                });
}

void DioUtils::refreshFailed()
{
    Storage::setString(QStringLiteral("token"), QString());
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
    const auto replies = m_nam->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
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
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    bool created = false;
    for (int attempt = 0; attempt < 16 && !created; ++attempt, ++stamp) {
        file->setFileName(QDir::tempPath() + QStringLiteral("/download_%1.xlsx").arg(stamp));
        created =
            file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!created) {
        qCWarning(lcNet) << "cannot create a temporary file for the download:" << file->errorString();
        notifyError(saveFailedText);
        end();
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->kind = Kind::Normal;
    pending->download = true;
    pending->file = file;

    QNetworkReply *reply =
        start("GET", QUrl(url), QByteArray::fromStdString(map.is_null() ? std::string("{}") : map.dump()), true);
    watchTimeouts(reply, pending);

    const auto statusOk = [reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, pending, statusOk] {
        const QByteArray chunk = reply->readAll();
        if (!statusOk()) {
            if (pending->errorBody.size() + chunk.size() <= maxErrorBody)
                pending->errorBody += chunk;
            return;
        }
        if (pending->writeFailed)
            return;
        if (pending->file->write(chunk) != chunk.size()) {
            pending->writeFailed = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, pending, statusOk, end] {
        reply->deleteLater();
        pending->timer->stop();
        QFile &temp = *pending->file;
        if (reply->error() == QNetworkReply::NoError && statusOk()) {
            const QByteArray rest = reply->readAll();
            if (temp.write(rest) != rest.size())
                pending->writeFailed = true;
        }
        const bool flushed = temp.flush();
        temp.close();
        if (pending->writeFailed || !flushed) {
            temp.remove();
            notifyError(saveFailedText);
            end();
            return;
        }
        const QByteArray body = pending->errorBody + (statusOk() ? QByteArray() : reply->readAll());
        const bool failed = reply->error() != QNetworkReply::NoError || !statusOk();
        if (failed) {
            // A 401 here starts no refresh: the export is not worth a logout.
            const ResponseInfo info = evaluate(reply, pending->timedOut, int(pending->timedOutIn), body);
            qCWarning(lcNet).noquote() << "download of" << reply->url().path() << "failed:" << info.message;
            temp.remove();
            notifyError(info.message);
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
            name = safeFileName(AppString::extractFilename(QString::fromUtf8(values.constFirst())));
        if (name.isEmpty())
            name = fallbackFileName;

        if (!saveDialog()) {
            qCWarning(lcNet) << "no save dialog installed; the export stays in" << temp.fileName();
            end();
            return;
        }
        const QString tempPath = temp.fileName();
        saveDialog()(saveDialogTitle, name, [tempPath, end](const QString &chosen) {
            if (chosen.isEmpty()) {
                end();
                return;
            }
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
                qCWarning(lcNet) << "cannot save the export:" << target.errorString();
                notifyError(saveFailedText);
            }
            end();
        });
    });
}
