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

// A download on the UI thread.
struct Download : NetRequests::Watch
{
    std::shared_ptr<QFile> file;
    QByteArray errorBody;
    qint64 written = 0;
    bool writeFailed = false;
};

} // namespace

void DioUtils::setSaveDialog(SaveDialog dialog)
{
    saveDialog() = std::move(dialog);
}

void DioUtils::setErrorNotifier(ErrorNotifier notifier)
{
    errorNotifier() = std::move(notifier);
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

    auto pending = std::make_shared<Download>();
    pending->file = file;

    QNetworkRequest request = makeRequest(QUrl(url), headers());
    // The bytes as sent, so their count can be held against Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    // The file takes each piece as it arrives; the network thread holds at most the read buffer.
    QNetworkReply *reply = ReplyLimits::startLimited([&] {
        return m_downloadNam->sendCustomRequest(
            request, "GET", QByteArray::fromStdString(map.is_null() ? std::string("{}") : map.dump()));
    });
    watchTimeouts(reply, pending, m_timeouts);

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
            Outcome outcome = outcomeOf(reply, *pending);
            outcome.body = errorBody;
            const ResponseInfo info = ReplyOutcome::evaluate(outcome);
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
            notifyError(ReplyOutcome::transportMessage(QNetworkReply::RemoteHostClosedError));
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
