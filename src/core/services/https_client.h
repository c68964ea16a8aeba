#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include "net/json_instance.h"

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class TransfersProvider;

// The client of the file service, beside the back-end client: its own connection manager, none of
// the back end's headers or tokens (the user is told by the signed uid), same-origin redirects only,
// certificate errors never ignored, and a connect time-out of 5 s. Paths are relative to the base
// address of the file-service settings.
//
// Every call is asynchronous; its callback runs once on the UI thread and never after `context`
// has been destroyed. Transfers themselves go on when the context goes: their progress belongs to
// the program-wide transfer list.
class HttpsClient
{
public:
    // The reply body as JSON; a value that is_discarded() when it could not be read (not JSON,
    // too large, nested too deep). std::nullopt: no reply (connection, HTTP status, time-out).
    using ReplyCallback = std::function<void(const std::optional<nlohmann::ordered_json> &reply)>;
    using DoneCallback = std::function<void(bool ok)>;
    using Fields = QList<QPair<QString, QString>>;

    static constexpr int connectTimeoutMs = 5000;

    // Applies the base address of the current file-service settings to the shared connection.
    HttpsClient();

    // GET of base + path ("api/getFile?…").
    void get(const QString &path, QObject *context, ReplyCallback done) const;

    // GET of base + path into localFile (its missing parent folders created). The bytes go through
    // a temporary file that replaces localFile only when the whole body arrived, so a failure
    // leaves no partial file and an existing file untouched. Progress goes into `transfers` as
    // download records named `name`, from the headers on; a reply without a length records nothing.
    void downLoad(TransfersProvider &transfers, const QString &path, const QString &localFile, const QString &name,
                  QObject *context, DoneCallback done) const;

    // POST of a multipart form to "api/uploadFile": the fields in their order, then "file" with the
    // content of localFile under its base name. Progress goes into `transfers` as upload records
    // named by the field "dst". A file that cannot be read gives no reply.
    void uploadFile(TransfersProvider &transfers, const Fields &fields, const QString &localFile, QObject *context,
                    ReplyCallback done) const;

    static QUrl baseAddress();
    // Tests shorten the connect time-out.
    static void setConnectTimeoutMs(int ms);
    // JSON replies larger than this are unreadable, refused as soon as the limit is passed. The
    // back end's limit from the installation's settings file unless set.
    static void setMaxReplyBytes(qint64 bytes);

private:
    static QNetworkAccessManager &manager();
    static QNetworkRequest request(const QString &path);
    static void watchConnect(QNetworkReply *reply);
};
