#pragma once

#include "list_page/load_failure.h"
#include "models/oss_model.h"
#include "net/load_generation.h"
#include "services/file_requests.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FileEntryView;
class LoadFailureNotice;
class QLabel;
class QMenu;
class QHBoxLayout;

// The file manager of the user's storage on the file service: one folder as a list or a grid,
// breadcrumbs, sorting, uploads of a file or a whole local folder and downloads of a file or a
// folder. Every transfer reports into the shared transfer list, which its notices lead to.
class FilePage : public QWidget
{
    Q_OBJECT

public:
    explicit FilePage(QWidget *parent = nullptr);

    bool isGridView() const { return m_isGridView; }
    const QList<OssModelItems> &fileItems() const { return m_fileItems; }
    QString folderPath() const { return m_folderPath; }
    QStringList folderSegments() const { return m_folderSegments; }
    QString sortDirection() const { return m_sortDirection; }
    QString sortField() const { return m_sortField; }
    FileEntryView *view() const { return m_view; }

    // The sort label of the header.
    QString getOrderText() const;

    // Entry points of the header's menus and the views (the tests drive them too).
    void openEntry(int row);
    void goToSegment(int count); // 0: the root
    void downloadEntry(int row);
    void uploadOneFile();
    void uploadFolder();

Q_SIGNALS:
    // A listing was shown (accepted and current).
    void filesLoaded();
    // Every transfer an action started has ended.
    void transfersFinished();

private:
    struct Wanted
    {
        QString folderPath;
        QString sortField;
        QString sortDirection;
    };

    void buildView();
    void rebuild();
    void rebuildCrumbs();
    void getFilesData();
    void loadFolder(const Wanted &wanted);
    // An empty list when the listing failed (its notice is shown).
    void getDownloadFiles(const QString &folder, std::function<void(QList<OssModelItems>)> done);
    // The listing of an accepted reply; otherwise nothing, and the notice says why: "网络异常"
    // without a reply, "数据格式无法识别" for one that cannot be read, "签名错误" when refused.
    // The listing of a reply, or the words of why there is none (also shown as a toast).
    std::optional<OssModel> acceptedListing(const std::optional<nlohmann::ordered_json> &reply,
                                            QString *failure = nullptr);
    // The service path of a listed folder below the shown one; nothing when its name or path is
    // not plain.
    std::optional<QString> folderOf(const OssModelItems &item) const;
    void showSortMenu(const QPoint &globalPos);
    void showAddMenu(const QPoint &globalPos);
    void showEntryMenu(int row, const QPoint &globalPos);
    void downloadFolder(const OssModelItems &item, const QString &chosen);
    struct FolderUpload;
    void uploadFolderFiles(const std::shared_ptr<FolderUpload> &upload);

    // The user of the signed requests, anew for every action; nothing when not set up (the
    // notice is shown).
    std::optional<FileRequests::User> user();

    void showToast();
    void downloadToast();
    void uploadToast();
    // One notice each for skipped unsafe paths and for failed files (named when only one failed).
    void reportFailures(bool upload, const QStringList &failedNames, int unsafe);

    bool m_isGridView = false;
    QList<OssModelItems> m_fileItems;
    QString m_folderPath;
    QString m_sortDirection = QStringLiteral("desc");
    QString m_sortField = QStringLiteral("modifyTime");
    QStringList m_folderSegments;
    LoadGeneration m_generation;
    // No listing has arrived yet and the last load failed: said in the room of the entries.
    std::optional<LoadFailure> m_listFailure;
    bool m_listed = false;

    FileEntryView *m_view = nullptr;
    LoadFailureNotice *m_listNotice = nullptr;
    QHBoxLayout *m_crumbs = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_orderLabel = nullptr;
    QWidget *m_sort = nullptr;
    class QToolButton *m_viewSwitch = nullptr;
};
