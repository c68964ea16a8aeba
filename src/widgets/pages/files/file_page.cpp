/*
 * Builds a page that lists one remote folder, with a header of breadcrumbs, search and add
 * controls, an entry count, a sort control and a list/grid switch above a FileEntryView. Every
 * change of folder or order goes through loadFolder, which signs a request with a freshly read
 * user and drops replies from loads that a newer one replaced. Only on an accepted reply does
 * loadFolder commit the folder, segments, sort and items, and then call rebuild. rebuild copies
 * that page state into the header widgets and the view's model. Menus are built anew on each open
 * and delete themselves when closed.
 */
#include "pages/files/file_page.h"

#include "app/localization.h"
#include "info_toast/info_toast.h"
#include "list_page/load_failure_notice.h"
#include "pages/files/file_entry_view.h"
#include "router/app_router.h"
#include "services/file_paths.h"
#include "services/file_service_settings.h"
#include "services/https_client.h"
#include "shell/app.h"
#include "shell/app_fonts.h"
#include "ui/accessible_names.h"
#include "ui/app_images.h"
#include "ui/retire_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using json = nlohmann::ordered_json;

namespace {

// Toast text for the entry-menu actions that have no behaviour of their own: share, favourite,
// rename, move and delete.
const QString notWorkingText = QStringLiteral("此功能未未开通，请自己按照所学知识完善");
// The three failure notices of acceptedListing, picked in the order no reply, unreadable reply,
// refused reply.
const QString noReplyText = QStringLiteral("网络异常");
const QString unreadableText = QStringLiteral("数据格式无法识别");
const QString refusedText = QStringLiteral("签名错误");
// Fill of the add button; darkGrey below tints the header and menu icons.
const QColor blue(0x1D, 0x93, 0xFF);
const QColor darkGrey(0x66, 0x66, 0x66);

// A text that reacts to a click of the primary button.
class ClickLabel : public QLabel
{
public:
    ClickLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        // Plain text format keeps a name containing markup from being rendered as rich text. An
        // empty handler turns the label into a caption.
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Fires on release, and only if the release is still inside the label, so a press dragged off
    // the label cancels. Other buttons and an empty handler do nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A control that opens its menu on a press: any button, or the primary button alone.
class PressControl : public QWidget
{
public:
    using Handler = std::function<void(const QPoint &globalPos)>;
    // primaryOnly chooses between any button and the left button alone. The handler gets the press
    // point in global coordinates, ready for QMenu::popup.
    PressControl(bool primaryOnly, Handler onPress, QWidget *parent)
        : QWidget(parent), m_primaryOnly(primaryOnly), m_onPress(std::move(onPress))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted before the filter, so even an ignored press does not travel on to the parent
        // widget.
        event->accept();
        // buttons() must equal LeftButton exactly, so a left press made while another button is
        // held is ignored.
        if (m_primaryOnly && !(event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton))
            return;
        m_onPress(event->globalPosition().toPoint());
    }

private:
    bool m_primaryOnly;
    Handler m_onPress;
};

// The round blue add button with its white cross.
class AddButton : public PressControl
{
public:
    using PressControl::PressControl;
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        // Inset one pixel so the antialiased edge is not clipped at the widget bounds.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        // Centres the 16×16 icon. For the 28×28 button rect().center() is (13,13), so the icon's
        // corner lands at (13,13)-(8,8)+(1,1)=(6,6), which leaves 6 pixels free on each side.
        painter.drawPixmap(rect().center() - QPoint(8, 8) + QPoint(1, 1),
                           AppImages::tinted(QStringLiteral("images/file_add.svg"), QSize(16, 16), Qt::white));
    }
};

QString menuStyle()
{
    return QStringLiteral("QMenu { background: white; border: 1px solid #E5E5E5; padding: 4px 0; }"
                          "QMenu::item { padding: 7px 24px 7px 28px; color: #333333; }"
                          "QMenu::item:selected { background: #F5F5F6; }"
                          "QMenu::separator { height: 1px; background: #EEEEEE; margin: 4px 8px; }");
}

// A fresh menu for each popup. WA_DeleteOnClose frees it when it closes, so callers neither keep
// it nor delete it. The object name lets it be found by name.
QMenu *newMenu(QWidget *parent, const char *objectName)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(objectName));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(AppFonts::uiFont(14));
    menu->setStyleSheet(menuStyle());
    return menu;
}

// A caption or a coloured entry inside a menu. A click on a caption does nothing; a click on an
// entry runs its handler and leaves the menu open.
QWidgetAction *labelEntry(QMenu *menu, const QString &text, const QString &style, std::function<void()> onClick,
                          const char *objectName)
{
    // The label replaces the menu's own item painting, and a click on it is handled by the label
    // rather than triggering the action.
    auto *action = new QWidgetAction(menu);
    action->setObjectName(QLatin1String(objectName));
    const bool clickable = bool(onClick);
    auto *label = new ClickLabel(text, std::move(onClick), menu);
    label->setStyleSheet(style);
    // Captions drop the pointing-hand cursor that ClickLabel sets, since a click on them does
    // nothing.
    if (!clickable)
        label->setCursor(Qt::ArrowCursor);
    action->setDefaultWidget(label);
    menu->addAction(action);
    return action;
}

// The page's own notices, in the current language. They are not in the shared tables, which hold
// the console's established texts.
enum class Notice { NotSetUp, DownloadFailed, UploadFailed, FilesFailed, UnsafeSkipped };

// value is the file name for single failures and the count for FilesFailed and UnsafeSkipped; for
// example UnsafeSkipped with "3" gives "Skipped 3 unsafe paths". The language is read on every
// call, so a language switch applies to the next notice.
QString noticeText(Notice notice, const QString &value = {})
{
    const bool en = Localization::instance().isEnglish();
    switch (notice) {
    case Notice::NotSetUp:
        return en ? QStringLiteral("File service not set up") : QStringLiteral("文件服务未配置");
    case Notice::DownloadFailed:
        return (en ? QStringLiteral("Download failed: ") : QStringLiteral("下载失败：")) + value;
    case Notice::UploadFailed:
        return (en ? QStringLiteral("Upload failed: ") : QStringLiteral("上传失败：")) + value;
    case Notice::FilesFailed:
        return en ? value + QStringLiteral(" files failed") : value + QStringLiteral(" 个文件失败");
    case Notice::UnsafeSkipped:
        return en ? QStringLiteral("Skipped %1 unsafe paths").arg(value)
                  : QStringLiteral("已跳过 %1 个不安全的路径").arg(value);
    }
    // Reached only for a value outside the enum, which gives an empty text.
    return {};
}

} // namespace

// buildView must run first because rebuild writes into the widgets it creates. The first listing
// is then requested with the initial state: the root, ordered by modification time, descending.
FilePage::FilePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilePage"));
    buildView();
    rebuild();
    getFilesData();
}

void FilePage::buildView()
{
    // Auto-fill with a white Window role paints the background without a style sheet that would
    // cascade into the children.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 10);
    layout->setSpacing(10);

    // First row: crumbs on the left, search and add on the right.
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    // Kept as a member so that rebuildCrumbs can empty and refill this row on every rebuild.
    m_crumbs = new QHBoxLayout;
    m_crumbs->setSpacing(4);
    first->addLayout(m_crumbs);
    first->addStretch(1);
    auto *search = new QToolButton(this);
    search->setObjectName(QStringLiteral("fileSearchButton"));
    AccessibleNames::follow(search, QStringLiteral("Search"));
    search->setIcon(AppImages::tinted(QStringLiteral("images/icon_kj_search.svg"), QSize(20, 20), darkGrey));
    search->setIconSize(QSize(20, 20));
    search->setAutoRaise(true);
    search->setCursor(Qt::PointingHandCursor);
    first->addWidget(search);
    first->addSpacing(8);
    // Primary button only: the add menu opens on a plain left press, not on release.
    auto *add = new AddButton(
        true, [this](const QPoint &pos) { showAddMenu(pos); }, this);
    add->setObjectName(QStringLiteral("fileAddButton"));
    AccessibleNames::follow(add, QStringLiteral("Add"));
    add->setFixedSize(28, 28);
    first->addWidget(add);
    layout->addLayout(first);

    // Second row: the count on the left, sorting and the view switch on the right.
    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("fileCount"));
    m_count->setFont(AppFonts::uiFont(12));
    m_count->setStyleSheet(QStringLiteral("color: #999999;"));
    second->addWidget(m_count);
    second->addStretch(1);
    // Any button opens the sort menu, right presses included.
    auto *sort = new PressControl(
        false, [this](const QPoint &pos) { showSortMenu(pos); }, this);
    sort->setObjectName(QStringLiteral("fileSortControl"));
    // The container is the press target, so presses on the icon and on the order label inside it
    // open the menu too. m_sort keeps it so rebuild can set its accessible name.
    m_sort = sort;
    auto *sortLayout = new QHBoxLayout(sort);
    sortLayout->setContentsMargins(4, 2, 4, 2);
    sortLayout->setSpacing(4);
    auto *sortIcon = new QLabel(sort);
    sortIcon->setPixmap(AppImages::tinted(QStringLiteral("images/file_sort.svg"), QSize(14, 14), darkGrey));
    sortLayout->addWidget(sortIcon);
    m_orderLabel = new QLabel(sort);
    m_orderLabel->setObjectName(QStringLiteral("fileOrderLabel"));
    m_orderLabel->setFont(AppFonts::uiFont(12));
    m_orderLabel->setStyleSheet(QStringLiteral("color: #666666;"));
    sortLayout->addWidget(m_orderLabel);
    second->addWidget(sort);
    second->addSpacing(8);
    m_viewSwitch = new QToolButton(this);
    m_viewSwitch->setObjectName(QStringLiteral("fileViewSwitch"));
    // Read by where a press leads.
    AccessibleNames::follow(
        m_viewSwitch, [this] { return lz(m_isGridView ? QStringLiteral("List_View") : QStringLiteral("Grid_View")); });
    m_viewSwitch->setAutoRaise(true);
    m_viewSwitch->setCursor(Qt::PointingHandCursor);
    m_viewSwitch->setIconSize(QSize(18, 18));
    // Only the flag changes here; rebuild then switches the view's mode and swaps the icon and the
    // accessible name.
    connect(m_viewSwitch, &QToolButton::clicked, this, [this] {
        m_isGridView = !m_isGridView;
        rebuild();
    });
    second->addWidget(m_viewSwitch);
    layout->addLayout(second);

    m_view = new FileEntryView(this);
    // Double-clicks and context menus arrive as row numbers into m_fileItems, which rebuild keeps
    // the model equal to.
    connect(m_view, &FileEntryView::entryActivated, this, &FilePage::openEntry);
    connect(m_view, &FileEntryView::entryMenuRequested, this, &FilePage::showEntryMenu);
    layout->addWidget(m_view, 1);
    // The failure notice shares the view's stretch slot; rebuild hides the view and the count
    // while it shows a failure.
    m_listNotice = new LoadFailureNotice(this);
    layout->addWidget(m_listNotice, 1);
}

void FilePage::rebuild()
{
    rebuildCrumbs();
    // The count follows m_fileItems; for example, 12 entries read 共12项.
    m_count->setText(QStringLiteral("共%1项").arg(m_fileItems.size()));
    // A failed first listing takes the entries' room: "共0项" over an empty view would read as an
    // empty folder.
    m_listNotice->setFailure(m_listFailure);
    m_count->setVisible(!m_listFailure);
    m_view->setVisible(!m_listFailure);
    m_orderLabel->setText(getOrderText());
    // The switch shows where a press leads.
    m_viewSwitch->setIcon(AppImages::tinted(m_isGridView ? QStringLiteral("images/file_view_list.svg")
                                                         : QStringLiteral("images/file_view_grid.svg"),
                                            QSize(18, 18), darkGrey));
    m_viewSwitch->setAccessibleName(lz(m_isGridView ? QStringLiteral("List_View") : QStringLiteral("Grid_View")));
    // The sort control is announced by its current order text, for example 按照修改时间降序 for the
    // initial order.
    m_sort->setAccessibleName(m_orderLabel->text());
    // setGrid is called only on an actual change, so a rebuild caused by other state leaves the
    // view's mode alone.
    if (m_view->isGrid() != m_isGridView)
        m_view->setGrid(m_isGridView);
    // The size test comes first because three-iterator std::equal assumes the second range is at
    // least as long. Together the two tests replace the model's items only when some entry
    // differs, so a rebuild for a header change keeps the model as it is.
    if (m_view->entries()->items().size() != m_fileItems.size() ||
        !std::equal(m_fileItems.cbegin(), m_fileItems.cend(), m_view->entries()->items().cbegin()))
        m_view->entries()->setItems(m_fileItems);
}

void FilePage::rebuildCrumbs()
{
    // A crumb may be handling its own click.
    while (QLayoutItem *item = m_crumbs->takeAt(0)) {
        retireWidget(item->widget());
        delete item;
    }
    // count is the number of segments that a click on this crumb keeps.
    const auto crumb = [this](const QString &text, int count, const QString &name) {
        auto *label = new ClickLabel(
            text, [this, count] { goToSegment(count); }, this);
        label->setObjectName(name);
        label->setFont(AppFonts::uiFont(18));
        label->setStyleSheet(QStringLiteral("color: #333333;"));
        m_crumbs->addWidget(label);
    };
    // The root crumb keeps no segments. For segments [a, b] the row reads 文件 >a >b, and a click on
    // >a calls goToSegment(1), which loads "a".
    crumb(QStringLiteral("文件"), 0, QStringLiteral("fileRootCrumb"));
    for (int i = 0; i < m_folderSegments.size(); ++i)
        crumb(QLatin1Char('>') + m_folderSegments.at(i), i + 1, QStringLiteral("fileCrumb_%1").arg(i + 1));
}

QString FilePage::getOrderText() const
{
    // Any direction other than "asc" reads as descending, and any field other than title or
    // modifyTime reads as size.
    const bool asc = m_sortDirection == QLatin1String("asc");
    if (m_sortField == QLatin1String("title"))
        return asc ? QStringLiteral("按照名称升序") : QStringLiteral("按照名称降序");
    if (m_sortField == QLatin1String("modifyTime"))
        return asc ? QStringLiteral("按照修改时间升序") : QStringLiteral("按照修改时间降序");
    return asc ? QStringLiteral("按照文档大小升序") : QStringLiteral("按照文档大小降序");
}

std::optional<FileRequests::User> FilePage::user()
{
    // Read anew on each call, so settings changed elsewhere apply to the next action.
    const FileServiceSettings settings = FileServiceSettings::current();
    if (!settings.ok()) {
        QString text = noticeText(Notice::NotSetUp);
        // A reason given by the settings is appended in parentheses.
        if (!settings.problem.isEmpty())
            text += QStringLiteral(" (") + settings.problem + QLatin1Char(')');
        App::showError(this, text);
        return std::nullopt;
    }
    return FileRequests::User{settings.uid, settings.salt};
}

void FilePage::getFilesData()
{
    loadFolder({m_folderPath, m_sortField, m_sortDirection});
}

void FilePage::loadFolder(const Wanted &wanted)
{
    // Without a user no request is made and no generation is spent, so an earlier pending load
    // stays current.
    const auto u = user();
    if (!u)
        return;
    // Loads are not queued: the latest one asked for wins, earlier replies are dropped.
    const quint64 generation = m_generation.restart();
    // A retry clears a shown failure at once, so the notice does not stay up while the new request
    // runs.
    if (m_listFailure) {
        m_listFailure.reset();
        rebuild();
    }
    HttpsClient().get(FileRequests::listFolder(wanted.folderPath, wanted.sortDirection, wanted.sortField, *u), this,
                      [this, wanted, generation](const std::optional<json> &reply) {
                          if (!m_generation.isCurrent(generation))
                              return;
                          QString failure;
                          const std::optional<OssModel> model = acceptedListing(reply, &failure);
                          if (!model) {
                              // A folder listed before stays shown; the toast says the rest.
                              if (!m_listed) {
                                  m_listFailure = LoadFailure{failure};
                                  rebuild();
                              }
                              return;
                          }
                          // Once any listing has arrived, a later failure no longer takes over the
                          // entries' room.
                          m_listed = true;
                          // The folder and the order change only with a listing that arrived.
                          m_folderPath = wanted.folderPath;
                          // An empty path is the root with no segments. Splitting an empty string
                          // would give one empty segment and a stray ">" crumb.
                          m_folderSegments =
                              wanted.folderPath.isEmpty() ? QStringList() : wanted.folderPath.split(QLatin1Char('/'));
                          m_sortField = wanted.sortField;
                          m_sortDirection = wanted.sortDirection;
                          // A reply without files is shown as an empty folder.
                          m_fileItems = model->files.value_or(QList<OssModelItems>());
                          rebuild();
                          Q_EMIT filesLoaded();
                      });
}

void FilePage::getDownloadFiles(const QString &folder, std::function<void(QList<OssModelItems>)> done)
{
    const auto u = user();
    if (!u) {
        done({});
        return;
    }
    // No generation check here: each caller's done runs for its own reply. done also runs with an
    // empty list when no user is set.
    HttpsClient().get(FileRequests::downloadList(folder, *u), this, [this, done](const std::optional<json> &reply) {
        const std::optional<OssModel> model = acceptedListing(reply);
        done(model ? model->files.value_or(QList<OssModelItems>()) : QList<OssModelItems>());
    });
}

std::optional<OssModel> FilePage::acceptedListing(const std::optional<json> &reply, QString *failure)
{
    // The checks run in order: a missing reply, an unparsable reply, then a refused reply. The
    // first one that fails picks the notice.
    std::optional<OssModel> model = reply ? OssModel::fromJson(*reply) : std::nullopt;
    const QString text = !reply ? noReplyText : !model ? unreadableText : !model->accepted() ? refusedText : QString();
    if (text.isEmpty())
        return model;
    // The toast is shown even when the caller passes no failure pointer.
    App::showError(this, text);
    if (failure)
        *failure = text;
    return std::nullopt;
}

std::optional<QString> FilePage::folderOf(const OssModelItems &item) const
{
    // The listed name is one plain segment and the listed path plain: ".." or "a/../.." never
    // reach a request.
    const QString title = item.title.value_or(QString());
    // Rejects a title that holds a slash or that the path check refuses, since it could name
    // something other than the single entry that was clicked.
    if (title.contains(QLatin1Char('/')) || !FilePaths::isPlainRemotePath(title))
        return std::nullopt;
    // A missing or empty full path is let through; only a path that is present must be plain.
    if (item.full_path && !item.full_path->isEmpty() && !FilePaths::isPlainRemotePath(*item.full_path))
        return std::nullopt;
    // For example, shown folder "docs" and title "img" give "docs/img"; at the root the title is
    // used alone.
    return m_folderPath.isEmpty() ? title : m_folderPath + QLatin1Char('/') + title;
}

void FilePage::openEntry(int row)
{
    // Rows come from view signals and may be stale, so rows outside the list are ignored.
    if (row < 0 || row >= m_fileItems.size())
        return;
    const OssModelItems &item = m_fileItems.at(row);
    // Files and untitled entries are not opened.
    if (!item.isFolderEntry() || item.title.value_or(QString()).isEmpty())
        return;
    const std::optional<QString> folder = folderOf(item);
    if (!folder) {
        // A folder whose name or path is not plain is reported as one skipped unsafe path.
        reportFailures(false, {}, 1);
        return;
    }
    loadFolder({*folder, m_sortField, m_sortDirection});
}

void FilePage::goToSegment(int count)
{
    // mid keeps the first count segments: with [a, b, c], a count of 2 loads "a/b" and a count of
    // 0 loads the root. The sort order stays as it is.
    loadFolder({QStringList(m_folderSegments.mid(0, count)).join(QLatin1Char('/')), m_sortField, m_sortDirection});
}

void FilePage::showSortMenu(const QPoint &globalPos)
{
    QMenu *menu = newMenu(this, "fileSortMenu");
    // Each entry carries the whole request it will make. A field entry keeps the current
    // direction, a direction entry keeps the current field, and both use the shown folder.
    const auto entry = [this, menu](const QString &text, const char *name, bool marked, Wanted wanted) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        // The check marks show the current order; picking the entry that is already marked reloads
        // the same listing.
        action->setChecked(marked);
        connect(action, &QAction::triggered, this, [this, wanted] { loadFolder(wanted); });
    };
    entry(QStringLiteral("资源名称"), "sortTitle", m_sortField == QLatin1String("title"),
          {m_folderPath, QStringLiteral("title"), m_sortDirection});
    entry(QStringLiteral("修改时间"), "sortModifyTime", m_sortField == QLatin1String("modifyTime"),
          {m_folderPath, QStringLiteral("modifyTime"), m_sortDirection});
    entry(QStringLiteral("文档大小"), "sortSize", m_sortField == QLatin1String("size"),
          {m_folderPath, QStringLiteral("size"), m_sortDirection});
    menu->addSeparator();
    entry(QStringLiteral("升序"), "sortAsc", m_sortDirection == QLatin1String("asc"),
          {m_folderPath, m_sortField, QStringLiteral("asc")});
    entry(QStringLiteral("降序"), "sortDesc", m_sortDirection == QLatin1String("desc"),
          {m_folderPath, m_sortField, QStringLiteral("desc")});
    menu->popup(globalPos);
}

void FilePage::showAddMenu(const QPoint &globalPos)
{
    QMenu *menu = newMenu(this, "fileAddMenu");
    const QString caption = QStringLiteral("color: #555555; font-size: 12px; padding: 6px 16px;");
    labelEntry(menu, QStringLiteral("添加文件"), caption, {}, "addFileCaption");
    // An empty run leaves the action unconnected, so picking it only closes the menu.
    const auto entry = [this, menu](const QString &icon, const QString &text, const char *name,
                                    std::function<void()> run) {
        QAction *action = menu->addAction(AppImages::tinted(icon, QSize(18, 18), darkGrey), text);
        action->setObjectName(QLatin1String(name));
        if (run)
            connect(action, &QAction::triggered, this, std::move(run));
    };
    entry(QStringLiteral("images/file_upload.svg"), QStringLiteral("上传文件"), "uploadFile",
          [this] { uploadOneFile(); });
    entry(QStringLiteral("images/file_upload_folder.svg"), QStringLiteral("上传文件夹"), "uploadFolder",
          [this] { uploadFolder(); });
    labelEntry(menu, QStringLiteral("添加到相博"), caption, {}, "addAlbumCaption");
    // The photo entries are given no handler.
    entry(QStringLiteral("images/file_photo.svg"), QStringLiteral("上传照片视频"), "uploadMedia", {});
    entry(QStringLiteral("images/file_photo_folder.svg"), QStringLiteral("照片文件夹"), "photoFolder", {});
    menu->popup(globalPos);
}

void FilePage::showEntryMenu(int row, const QPoint &globalPos)
{
    QMenu *menu = newMenu(this, "fileEntryMenu");
    menu->setFixedWidth(200);
    QAction *download = menu->addAction(QStringLiteral("下载"));
    download->setObjectName(QStringLiteral("entryDownload"));
    // The row is captured when the menu opens; downloadEntry checks it again against the list when
    // it runs.
    connect(download, &QAction::triggered, this, [this, row] { downloadEntry(row); });
    const std::pair<const char *, QString> others[] = {{"entryShare", QStringLiteral("分享")},
                                                       {"entryFavorite", QStringLiteral("收藏")},
                                                       {"entryRename", QStringLiteral("重命名")},
                                                       {"entryMove", QStringLiteral("移动")}};
    for (const auto &[name, text] : others) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        // Share, favourite, rename and move only show notWorkingText.
        connect(action, &QAction::triggered, this, [this] { showToast(); });
    }
    // "删除" keeps the menu open.
    labelEntry(
        menu, QStringLiteral("删除"), QStringLiteral("color: #E43837; font-size: 14px; padding: 7px 24px 7px 28px;"),
        [this] { showToast(); }, "entryDelete");
    menu->popup(globalPos);
}

void FilePage::showToast()
{
    // Shown for 3000 ms.
    InfoToast::success(notWorkingText, 3000)->show(this);
}

void FilePage::downloadToast()
{
    // Shown for 10000 ms, with a 点击查看 action that opens the transferList route.
    InfoToast::success(QStringLiteral("已添加一项到下载列表"), 10000, QStringLiteral("点击查看"), [] {
        router().goNamed(QStringLiteral("transferList"));
    })->show(this);
}

void FilePage::uploadToast()
{
    InfoToast::success(QStringLiteral("已添加一项到上传列表"), 10000, QStringLiteral("点击查看"), [] {
        router().goNamed(QStringLiteral("transferList"));
    })->show(this);
}

// Shows at most two notices: one for unsafe paths when unsafe is positive, then one naming the
// file when exactly one failed, or one giving the count when several failed. With no failures
// nothing is shown.
void FilePage::reportFailures(bool upload, const QStringList &failedNames, int unsafe)
{
    if (unsafe > 0)
        App::showError(this, noticeText(Notice::UnsafeSkipped, QString::number(unsafe)));
    if (failedNames.size() == 1)
        App::showError(this, noticeText(upload ? Notice::UploadFailed : Notice::DownloadFailed, failedNames.first()));
    else if (failedNames.size() > 1)
        App::showError(this, noticeText(Notice::FilesFailed, QString::number(failedNames.size())));
}
