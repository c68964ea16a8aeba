#include "net/dio_utils.h"

#include "app/app_string.h"
#include "app/safe_text.h"
#include "net/network_thread.h"
#include "net/reply_limits.h"
#include "net/reply_outcome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

using json = nlohmann::ordered_json;
using namespace NetRequests;

namespace {

const QString saveFailedText = QStringLiteral("保存失败");
const QString fallbackFileName = QStringLiteral("表格名字.xlsx");
const QString saveDialogTitle = QStringLiteral("请选择保存文件目录");

// An error body of a download larger than this is not kept; only its "message" is of interest.
constexpr qint64 maxErrorBody = 1 << 20;
constexpr int tempFileAttempts = 5;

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

// A download on the UI thread, from its temporary file to the copy the user saves.
struct Download : NetRequests::Watch
{
    QFile temp;
    QByteArray errorBody;
    qint64 written = 0;
    bool writeFailed = false;
    std::function<void()> finished;

    // The sequence has ended: saved, cancelled or failed.
    void end() const
    {
        if (finished)
            finished();
    }
    // A failure the user is told of: no file is left and no dialog opens.
    void fail(const QString &text)
    {
        temp.remove();
        notifyError(text);
        end();
    }
};

// Step 1. The temporary file: created here and nowhere else, exclusively (never through a planted
// link) and readable by this user only. The random part keeps the name from being guessed in advance.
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

bool statusOk(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

bool store(Download &download, const QByteArray &piece)
{
    if (download.temp.write(piece) != piece.size())
        return false;
    download.written += piece.size();
    return true;
}

// Step 3. Each piece of a 2xx body goes to the file as it arrives; of an error body only the start
// is kept, for its "message".
void takePiece(QNetworkReply *reply, Download &download)
{
    const QByteArray piece = reply->readAll();
    if (!statusOk(reply)) {
        if (download.errorBody.size() + piece.size() <= maxErrorBody)
            download.errorBody += piece;
        return;
    }
    if (download.writeFailed)
        return;
    if (!store(download, piece)) {
        download.writeFailed = true;
        reply->abort();
    }
}

// Step 3's end: whether the whole body is in the file. A failed download deletes it and says why.
bool bodyComplete(QNetworkReply *reply, Download &download)
{
    if (reply->error() == QNetworkReply::NoError && statusOk(reply) && !download.writeFailed &&
        !store(download, reply->readAll()))
        download.writeFailed = true;
    const bool flushed = download.temp.flush();
    download.temp.close();
    if (download.writeFailed || !flushed) {
        download.fail(saveFailedText);
        return false;
    }
    if (reply->error() != QNetworkReply::NoError || !statusOk(reply)) {
        // A 401 here starts no refresh: the export is not worth a logout.
        DioUtils::Outcome outcome = outcomeOf(reply, download);
        outcome.body = std::move(download.errorBody);
        if (!statusOk(reply) && outcome.body.size() < maxErrorBody)
            outcome.body += reply->read(maxErrorBody - outcome.body.size());
        const ResponseInfo info = ReplyOutcome::evaluate(outcome);
        qCWarning(lcNet).noquote() << "download of" << reply->url().path()
                                   << "failed:" << SafeText::logLine(info.message);
        download.fail(info.message);
        return false;
    }
    // A connection that closed early can end without an error: the count decides.
    const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
    if (promised.isValid() && promised.toLongLong() != download.written) {
        qCWarning(lcNet).noquote() << "download of" << reply->url().path() << "ended after" << download.written << "of"
                                   << promised.toLongLong() << "bytes";
        download.fail(ReplyOutcome::transportMessage(QNetworkReply::RemoteHostClosedError));
        return false;
    }
    return true;
}

// Step 4. The name the reply's first Content-Disposition gives, made safe, or the fallback.
QString proposedName(const QNetworkReply *reply)
{
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        if (name.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
            const QString given = AppString::safeFileName(AppString::extractFilename(QString::fromUtf8(value)));
            return given.isEmpty() ? fallbackFileName : given;
        }
    }
    return fallbackFileName;
}

// Step 6. The temporary file's content to the chosen path, whole or not at all.
void saveCopy(const QString &tempPath, const QString &chosen)
{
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
        qCWarning(lcNet).noquote() << "cannot save the export:" << SafeText::logLine(target.errorString());
        notifyError(saveFailedText);
    }
}

} // namespace

void DioUtils::setSaveDialog(SaveDialog dialog)
{
    saveDialog() = std::move(dialog);
}

void DioUtils::setErrorNotifier(ErrorNotifier notifier)
{
    errorNotifier() = std::move(notifier);
}

// The steps of an export: 1. a temporary file; 2. the headers of every request; 3. a GET that
// carries `map` as JSON body, its reply written into the file; 4. the file name; 5. the save dialog;
// 6. the copy to the chosen path; 7. the temporary file stays.
void DioUtils::downloadFile(const json &map, const RequestTarget &target, std::function<void()> finished)
{
    auto download = std::make_shared<Download>();
    download->finished = std::move(finished);
    if (!createTempFile(download->temp)) {
        qCWarning(lcNet) << "cannot create a temporary file for the download:" << download->temp.errorString();
        notifyError(saveFailedText);
        download->end();
        return;
    }

    QNetworkRequest request = makeRequest(QUrl(target.url), headers());
    // The bytes as sent, so their count can be held against Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    // The file takes each piece as it arrives; the network thread holds at most the read buffer.
    QNetworkReply *reply = ReplyLimits::startLimited([&] {
        return m_downloadNam->sendCustomRequest(
            request, "GET", QByteArray::fromStdString(map.is_null() ? std::string("{}") : map.dump()));
    });
    watchTimeouts(reply, download, m_timeouts);
    connect(reply, &QNetworkReply::readyRead, this, [reply, download] { takePiece(reply, *download); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, download] {
        reply->deleteLater();
        download->timer->stop();
        if (!bodyComplete(reply, *download))
            return;
        const QString name = proposedName(reply);
        if (!saveDialog()) {
            qCWarning(lcNet) << "no save dialog installed; the export stays in" << download->temp.fileName();
            download->end();
            return;
        }
        saveDialog()(saveDialogTitle, name, [this, download](const QString &chosen) {
            if (chosen.isEmpty()) {
                download->end();
                return;
            }
            // Saved once the dialog has closed, so a notice of the outcome goes over the main window,
            // not over the dialog that is about to go away.
            QMetaObject::invokeMethod(
                this,
                [download, chosen] {
                    saveCopy(download->temp.fileName(), chosen);
                    download->end();
                },
                Qt::QueuedConnection);
        });
    });
}
