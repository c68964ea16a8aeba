#include "net/dio_utils.h"

#include "app/safe_text.h"
#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/network_thread.h"
#include "net/reply_outcome.h"
#include "services/pref_keys.h"
#include "services/storage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <optional>

using json = nlohmann::ordered_json;
using namespace ReplyOutcome;
using namespace NetRequests;

namespace {

DioUtils::LogoutHandler &logoutHandler()
{
    static DioUtils::LogoutHandler h;
    return h;
}

// The client once made; null before its first use.
DioUtils *madeClient = nullptr;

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

// What the UI thread keeps of a request until its outcome comes back.
struct DioUtils::Pending
{
    RequestKind kind = RequestKind::Read;
    QByteArray verb;
    bool bound = false;
    QPointer<QObject> context;
    Callback done;
    // The bearer token the request went out with; empty when it carried none.
    QString sentToken;
    // A refresh keeps its request for one more send (see finish).
    std::optional<Outgoing> again;
    // A write waiting to leave, without its headers yet.
    std::optional<Outgoing> unsent;
};

DioUtils::DioUtils()
    : m_downloadNam(makeManager(this)), m_thread(new QThread), m_network(new Network), m_writeWait(new QTimer(this)),
      m_maxReplyBytes(BackendAddress::maxReplyBytes(BackendAddress::defaultIniPath()))
{
    madeClient = this;
    m_writeWait->setSingleShot(true);
    connect(m_writeWait, &QTimer::timeout, this, [this] {
        if (!m_waitingWrites.empty())
            qCInfo(lcNet).noquote() << "the write ahead is unanswered after" << m_writeWaitMs
                                    << "ms; the next one goes now";
        nextWrite();
    });
    m_thread->setObjectName(QStringLiteral("zorvek.net"));
    m_network->moveToThread(m_thread);
    // The managers and whatever requests are left go on the network thread as it ends.
    connect(m_thread, &QThread::finished, m_network, &QObject::deleteLater);
    m_thread->start();
    // Before the application object goes: no Qt object of a request outlives it.
    qAddPostRoutine(&DioUtils::stopNetwork);
}

DioUtils::~DioUtils() = default;

void DioUtils::stopNetwork()
{
    DioUtils &client = getInstance();
    if (!client.m_thread)
        return;
    client.m_thread->quit();
    client.m_thread->wait();
    delete client.m_thread;
    client.m_thread = nullptr;
    client.m_network = nullptr;
}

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

void DioUtils::setTimeouts(const Timeouts &timeouts)
{
    m_timeouts = timeouts;
}

void DioUtils::setWriteWaitMs(int ms)
{
    m_writeWaitMs = std::max(ms, 0);
}

void DioUtils::setMaxReplyBytes(qint64 bytes)
{
    m_maxReplyBytes = std::max<qint64>(bytes, 1);
}

QList<QPair<QByteArray, QByteArray>> DioUtils::headers(QString *token)
{
    if (!m_appVersionKnown) {
        m_appVersion = QCoreApplication::applicationVersion();
        m_appVersionKnown = true;
    }
    const QString stored = Storage::getString(PrefKeys::token);
    if (token)
        *token = stored;
    QList<QPair<QByteArray, QByteArray>> out = {
        {"productId", "IOS"},
        {"application", "quelt"},
        {"appVersion", m_appVersion.toUtf8()},
        {"content-type", "application/json;charset=UTF-8"},
    };
    if (!stored.isEmpty())
        out.append({"authorization", "Bearer " + stored.toUtf8()});
    return out;
}

void DioUtils::send(Request request, QObject *context, Callback done, BodyReader read)
{
    if (!m_network)
        return; // exit has begun
    auto pending = std::make_shared<Pending>();
    pending->kind = request.kind;
    pending->verb = request.verb;
    pending->bound = context != nullptr;
    pending->context = context;
    pending->done = std::move(done);

    Outgoing out;
    out.id = ++m_lastId;
    out.verb = std::move(request.verb);
    out.url = std::move(request.url);
    out.kind = request.kind;
    out.body = std::move(request.body);
    out.timeouts = m_timeouts;
    out.maxReplyBytes = m_maxReplyBytes;
    out.read = std::move(read);
    m_inFlight.insert(out.id, pending);
    if (out.kind == RequestKind::Write && m_writeAhead != 0) {
        pending->unsent = std::move(out);
        m_waitingWrites.push_back(std::move(pending));
        return;
    }
    handOver(std::move(out), *pending);
}

void DioUtils::handOver(Outgoing out, Pending &pending)
{
    out.headers = headers(&pending.sentToken);
    if (out.kind == RequestKind::Refresh)
        pending.again = out;
    if (out.kind == RequestKind::Write) {
        m_writeAhead = out.id;
        m_writeWait->start(m_writeWaitMs);
    }
    dispatch(std::move(out));
}

void DioUtils::nextWrite()
{
    m_writeAhead = 0;
    m_writeWait->stop();
    if (m_waitingWrites.empty())
        return;
    const std::shared_ptr<Pending> pending = std::move(m_waitingWrites.front());
    m_waitingWrites.pop_front();
    Outgoing out = std::move(*pending->unsent);
    pending->unsent.reset();
    handOver(std::move(out), *pending);
}

void DioUtils::dropWaitingWrites()
{
    DioUtils *client = madeClient;
    if (!client)
        return;
    // What the ended session sent is no reason for the next one's writes to wait.
    client->m_writeAhead = 0;
    client->m_writeWait->stop();
    const std::deque<std::shared_ptr<Pending>> waiting = std::exchange(client->m_waitingWrites, {});
    for (const std::shared_ptr<Pending> &pending : waiting) {
        const quint64 id = pending->unsent->id;
        Outcome outcome;
        outcome.error = QNetworkReply::OperationCanceledError;
        outcome.path = pending->unsent->url.path();
        pending->unsent.reset();
        // From the event loop, as every outcome: the caller (a logout) is not run through callbacks.
        QMetaObject::invokeMethod(
            client,
            [client, id, outcome] { client->finish(id, outcome, ReplyOutcome::evaluate(outcome)); },
            Qt::QueuedConnection);
    }
}

void DioUtils::dispatch(Outgoing out)
{
    if (!m_network)
        return; // exit has begun
    QMetaObject::invokeMethod(
        m_network, [network = m_network, out = std::move(out), this] { network->start(out, this); },
        Qt::QueuedConnection);
}

void DioUtils::finish(quint64 id, const Outcome &outcome, ResponseInfo info)
{
    const std::shared_ptr<Pending> pending = m_inFlight.take(id);
    if (!pending)
        return;
    if (id == m_writeAhead)
        nextWrite();
    const int status = outcome.status.value_or(0);

    // A refresh that got no answer at all (the connection failed, or closed before any reply byte,
    // whatever code the stack gave it) goes once more on a connection of its own; only a second
    // failure logs out. The back end may have taken the first and then refuse the second: that too
    // ends in the logout, as any refusal does.
    if (pending->again && unanswered(outcome)) {
        qCWarning(lcNet).noquote() << pending->verb << outcome.path
                                   << "got no answer (" + failureCode(outcome) + "); sending it once more";
        Outgoing out = std::move(*pending->again);
        pending->again.reset();
        out.id = ++m_lastId;
        m_inFlight.insert(out.id, pending);
        dispatch(std::move(out));
        return;
    }

    const bool ordinary = pending->kind == RequestKind::Read || pending->kind == RequestKind::Write;
    if (status == 401 && ordinary && !outcome.tooLarge) {
        info = failure(unauthorizedText());
        // Only a 401 to the token in use now says it has expired. A late one to an older token (a
        // refresh has replaced it, or a refused refresh has logged out) or to a request sent
        // without one changes nothing: it neither refreshes again nor logs out twice.
        if (!pending->sentToken.isEmpty() && pending->sentToken == Storage::getString(PrefKeys::token))
            startRefresh();
    }
    if (!info.success) {
        const bool secret = !ordinary;
        qCWarning(lcNet).noquote() << pending->verb << outcome.path << "failed:" << status
                                   << (secret ? QStringLiteral("(auth)") : SafeText::logLine(info.message))
                                   << (outcome.tooLarge ? QStringLiteral("over the size limit")
                                                        : QStringLiteral("%1 bytes").arg(outcome.bodySize))
                                   << failureCode(outcome);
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
    body["refresh_token"] = Storage::getString(PrefKeys::refreshToken).toStdString();
    body["token"] = Storage::getString(PrefKeys::token).toStdString();
    postRequest(Endpoints::url(Endpoints::authRefresh), json(), body, this, [this](const ResponseInfo &r) {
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
    dropWaitingWrites();
    qCWarning(lcNet) << "token refresh failed; logging out";
    if (logoutHandler())
        logoutHandler()();
}

void DioUtils::getRequest(const RequestTarget &target, const json &queryParameters, QObject *context, Callback done)
{
    getRequest(target, queryParameters, context, BodyReader(), std::move(done));
}

void DioUtils::postRequest(const RequestTarget &target, const json &dataT, const json &jsonMap, QObject *context,
                           Callback done)
{
    postRequest(target, dataT, jsonMap, context, BodyReader(), std::move(done));
}

void DioUtils::getRequest(const RequestTarget &target, const json &queryParameters, QObject *context, BodyReader read,
                          Callback done)
{
    send({"GET", withQuery(QUrl(target.url), queryParameters), target.kind, std::nullopt}, context, std::move(done),
         std::move(read));
}

void DioUtils::postRequest(const RequestTarget &target, const json &dataT, const json &jsonMap, QObject *context,
                           BodyReader read, Callback done)
{
    std::optional<QByteArray> body;
    if (!dataT.is_null())
        body = QByteArray::fromStdString(dataT.dump());
    else if (!jsonMap.is_null())
        body = QByteArray::fromStdString(jsonMap.dump());
    send({"POST", QUrl(target.url), target.kind, std::move(body)}, context, std::move(done), std::move(read));
}

void DioUtils::putRequest(const json &map, const RequestTarget &target, QObject *context, Callback done)
{
    std::optional<QByteArray> body;
    if (!map.is_null())
        body = QByteArray::fromStdString(map.dump());
    send({"PUT", QUrl(target.url), target.kind, std::move(body)}, context, std::move(done));
}

void DioUtils::deleteRequest(const RequestTarget &target, QObject *context, Callback done)
{
    send({"DELETE", QUrl(target.url), target.kind, std::nullopt}, context, std::move(done));
}

void DioUtils::getRequest(bool, const RequestTarget &target, const json &queryParameters, QObject *context,
                          Callback done)
{
    getRequest(target, queryParameters, context, std::move(done));
}

void DioUtils::postRequest(bool, const RequestTarget &target, const json &dataT, const json &jsonMap, QObject *context,
                           Callback done)
{
    postRequest(target, dataT, jsonMap, context, std::move(done));
}

void DioUtils::putRequest(bool, const json &map, const RequestTarget &target, QObject *context, Callback done)
{
    putRequest(map, target, context, std::move(done));
}

int DioUtils::requestsInFlight() const
{
    // A download's reply lives until its handler has run.
    return int(m_inFlight.size() + m_downloadNam->findChildren<QNetworkReply *>().size());
}

void DioUtils::cancelAll()
{
    // The waiting writes first: the end of the write ahead would let the next one go.
    dropWaitingWrites();
    // Downloads run here, on the UI thread's manager; each ends through its own failure path.
    abortRunning(m_downloadNam);
    if (!m_network)
        return;
    // Every request handed over before this call has started there by now; each is aborted before
    // this returns and completes from the event loop.
    QMetaObject::invokeMethod(
        m_network, [network = m_network] { network->cancelAll(); }, Qt::BlockingQueuedConnection);
}
