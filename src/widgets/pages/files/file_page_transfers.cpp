// Downloads and uploads of the file page.

#include "pages/files/file_page.h"

#include "app/app_string.h"
#include "desktop/file_pickers.h"
#include "provider/transfers_provider.h"
#include "services/file_paths.h"
#include "services/https_client.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <memory>

using json = nlohmann::ordered_json;

namespace {

// An upload reply counts only with "success" true.
bool accepted(const std::optional<json> &reply)
{
    // A missing reply, a non-object, a missing key or a non-boolean success (such as the string
    // "true") all count as failure.
    if (!reply || !reply->is_object())
        return false;
    const auto success = reply->find("success");
    return success != reply->end() && success->is_boolean() && success->get<bool>();
}

QString lastSegment(const QString &path)
{
    // A trailing slash is dropped first so a folder path still yields its name: "a/b/" gives "b",
    // and a path without slashes is returned whole.
    QString body = path;
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    return body.section(QLatin1Char('/'), -1);
}

} // namespace

void FilePage::downloadEntry(int row)
{
    if (row < 0 || row >= m_fileItems.size())
        return;
    const auto u = user();
    if (!u)
        return;
    // The item and the folder are copied because the picker may answer after a reload has replaced
    // m_fileItems.
    const OssModelItems item = m_fileItems.at(row);
    const QString folderPath = m_folderPath;
    QPointer<FilePage> page(this);
    // The suggested name is the entry's title passed through AppString::safeFileName.
    FilePickers::saveFile(QStringLiteral("请选择保存文件目录"), AppString::safeFileName(item.title.value_or(QString())),
                          [page, item, folderPath, u](const QString &chosen) {
                              // page is null if the page was destroyed while the dialog was open,
                              // and an empty choice means the dialog was cancelled. In both cases
                              // nothing starts and transfersFinished is not emitted.
                              if (!page || chosen.isEmpty())
                                  return;
                              // The toast also appears for a folder, before its listing is
                              // fetched.
                              page->downloadToast();
                              if (item.isFolderEntry()) {
                                  page->downloadFolder(item, chosen);
                                  return;
                              }
                              const QString path = item.full_path.value_or(QString());
                              // Without a title, the name used in a failure notice comes from the
                              // path.
                              const QString name = item.title.value_or(lastSegment(path));
                              // A path the check rejects, or one ending in a slash, counts as one
                              // unsafe path. transfersFinished is still emitted.
                              if (!FilePaths::isPlainRemotePath(path) || path.endsWith(QLatin1Char('/'))) {
                                  page->reportFailures(false, {}, 1);
                                  Q_EMIT page->transfersFinished();
                                  return;
                              }
                              FilePage *self = page;
                              HttpsClient().downLoad(TransfersProvider::instance(),
                                                     FileRequests::downloadFile(path, *u), chosen, path, self,
                                                     [self, name](bool ok) {
                                                         if (!ok)
                                                             self->reportFailures(false, {name}, 0);
                                                         Q_EMIT self->transfersFinished();
                                                     });
                          });
}

void FilePage::downloadFolder(const OssModelItems &item, const QString &chosen)
{
    const std::optional<QString> folder = folderOf(item);
    if (!folder) {
        reportFailures(false, {}, 1);
        Q_EMIT transfersFinished();
        return;
    }
    const QString shown = m_folderPath;
    // The save dialog returns a file path, and its parent directory becomes the base for the
    // folder's entries; for example /home/u/Downloads/photos gives /home/u/Downloads.
    const QString base = QFileInfo(chosen).absolutePath();
    // shown is taken now, so remote paths are made relative to the folder that was shown when the
    // download was asked for.
    getDownloadFiles(*folder, [this, shown, base](const QList<OssModelItems> &entries) {
        const auto u = user();
        if (!u)
            return;
        struct Progress
        {
            int running = 0;
            int unsafe = 0;
            QStringList failed;
            bool listed = false;
        };
        auto progress = std::make_shared<Progress>();
        // Reports once, when the loop has queued every download and none is still running.
        const auto settle = [this, progress] {
            if (!progress->listed || progress->running > 0)
                return;
            reportFailures(false, progress->failed, progress->unsafe);
            Q_EMIT transfersFinished();
        };
        for (const OssModelItems &entry : entries) {
            // Nothing from the service leaves the chosen folder.
            const QString path = entry.full_path.value_or(QString());
            // An entry is counted as unsafe and skipped if its path is not plain, is not below the
            // shown folder, or gets no local target.
            const QString below = FilePaths::isPlainRemotePath(path) ? FilePaths::belowFolder(path, shown) : QString();
            const auto target = below.isEmpty() ? std::nullopt : FilePaths::localTarget(base, below);
            if (!target) {
                ++progress->unsafe;
                continue;
            }
            if (entry.isFolderEntry()) {
                // Folder entries only create their local directory and are never counted as
                // running, so empty folders are still made.
                QDir().mkpath(*target);
                continue;
            }
            ++progress->running;
            const QString name = lastSegment(path);
            HttpsClient().downLoad(TransfersProvider::instance(), FileRequests::downloadFile(path, *u), *target, path,
                                   this, [progress, name, settle](bool ok) {
                                       if (!ok)
                                           progress->failed << name;
                                       --progress->running;
                                       settle();
                                   });
        }
        // Setting listed only after the loop keeps a download that ends early from reporting too
        // soon. This call settles the case with no downloads at all.
        progress->listed = true;
        settle();
    });
}

void FilePage::uploadOneFile()
{
    const auto u = user();
    if (!u)
        return;
    const QString folderPath = m_folderPath;
    QPointer<FilePage> page(this);
    FilePickers::openFile([page, folderPath, u](const QString &path) {
        if (!page || path.isEmpty())
            return;
        page->uploadToast();
        const QString name = QFileInfo(path).fileName();
        // At the root the file goes under its bare name, otherwise below the shown folder; for
        // example docs and a.txt give docs/a.txt.
        const QString dst = folderPath.isEmpty() ? name : folderPath + QLatin1Char('/') + name;
        FilePage *self = page;
        HttpsClient().uploadFile(TransfersProvider::instance(), FileRequests::uploadFields(dst, *u), path, self,
                                 [self, name](const std::optional<json> &reply) {
                                     // A success reloads the folder shown at that moment, which
                                     // may differ from the folder the file was uploaded to.
                                     if (accepted(reply))
                                         self->getFilesData();
                                     else
                                         self->reportFailures(true, {name}, 0);
                                     Q_EMIT self->transfersFinished();
                                 });
    });
}

// One folder upload: its files go one after another into the folder shown when it started.
struct FilePage::FolderUpload
{
    // root is the chosen local folder and files the paths below it returned by filesBelow.
    // folderName becomes the remote folder made under folderPath, and next indexes the file in
    // flight.
    QString root;
    QString folderName;
    QString folderPath;
    QStringList files;
    int next = 0;
    int refused = 0; // links that led out of the folder
    QStringList failed;
};

void FilePage::uploadFolder()
{
    const auto u = user();
    if (!u)
        return;
    const QString folderPath = m_folderPath;
    QPointer<FilePage> page(this);
    // No user is captured, because uploadFolderFiles reads it again for each file; the check above
    // only shows the setup notice before the dialog opens.
    FilePickers::openFolder([page, folderPath](const QString &root) {
        if (!page || root.isEmpty())
            return;
        page->uploadToast();
        auto upload = std::make_shared<FolderUpload>();
        upload->root = root;
        // cleanPath drops a trailing separator, so the name is the last component even for
        // /home/u/trip/.
        upload->folderName = QFileInfo(QDir::cleanPath(root)).fileName();
        upload->folderPath = folderPath;
        upload->files = FilePaths::filesBelow(root, &upload->refused);
        page->uploadFolderFiles(upload);
    });
}

void FilePage::uploadFolderFiles(const std::shared_ptr<FolderUpload> &upload)
{
    // An empty file list reaches this branch on the first call, which reloads the folder and
    // reports refused links at once.
    if (upload->next >= upload->files.size()) {
        // After the last file the folder is loaded, whatever the replies said.
        getFilesData();
        reportFailures(true, upload->failed, upload->refused);
        Q_EMIT transfersFinished();
        return;
    }
    const auto u = user();
    if (!u)
        return;
    const QString file = upload->files.at(upload->next);
    // For example, folderPath docs, folder trip and file day1/a.jpg give docs/trip/day1/a.jpg; at
    // the root the result is trip/day1/a.jpg.
    const QString relative = upload->folderName + QLatin1Char('/') + file;
    const QString dst = upload->folderPath.isEmpty() ? relative : upload->folderPath + QLatin1Char('/') + relative;
    // A failed file does not stop the others.
    HttpsClient().uploadFile(TransfersProvider::instance(), FileRequests::uploadFields(dst, *u),
                             upload->root + QLatin1Char('/') + file, this,
                             [this, upload, file](const std::optional<json> &reply) {
                                 if (!accepted(reply))
                                     upload->failed << QFileInfo(file).fileName();
                                 // The next file starts only from this callback, so uploads run
                                 // one at a time; the shared pointer keeps the state alive between
                                 // them.
                                 ++upload->next;
                                 uploadFolderFiles(upload);
                             });
}
