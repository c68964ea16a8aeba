// The file page and the transfer list in the console: listing, crumbs, sorting, menus, downloads
// and uploads against the simulated file service, and what the transfer list shows.
#include "../frame/frame_fixture.h"
#include "desktop/file_pickers.h"
#include "file_test_support.h"
#include "info_toast/info_toast.h"
#include "pages/files/file_entry_view.h"
#include "pages/files/file_page.h"
#include "pages/files/transfer_list_page.h"
#include "provider/transfers_provider.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidgetAction>

using sim::SimFileService;

namespace {

// Tests check these titles with contains() or constLast(), so the order of
// InfoToast::shownToasts() decides which notice counts as the latest one.
QStringList toastTitles()
{
    QStringList titles;
    for (InfoToast *toast : InfoToast::shownToasts())
        titles << toast->title();
    return titles;
}

// The console with the frame open and the file service beside it.
struct FileConsole
{
    // Toasts raised while the frame opens are hidden here, so a startup notice cannot satisfy a
    // later check on a notice title.
    FileConsole()
    {
        frame.openAndSettle();
        for (InfoToast *toast : InfoToast::shownToasts())
            toast->hide();
    }
    // Each picker gets an empty callback, so no answer lambda stays installed after the test ends.
    // Those lambdas capture the test's locals, such as QTemporaryDir and target paths, by
    // reference.
    ~FileConsole()
    {
        FilePickers::setSavePicker({});
        FilePickers::setOpenFilePicker({});
        FilePickers::setOpenFolderPicker({});
    }

    // Opens the page and waits for its first listing.
    FilePage *open()
    {
        // Returns nullptr if the content is not a FilePage, or if no entries arrive within 10 s. A
        // root folder listed as empty therefore fails the same way as a missing reply, and every
        // test wraps the result in QVERIFY.
        router().goNamed(QStringLiteral("file"));
        auto *page = qobject_cast<FilePage *>(router().frame()->content());
        if (page && !QTest::qWaitFor([page] { return !page->fileItems().isEmpty(); }, 10000))
            return nullptr;
        return page;
    }

    // Tests take first() as the opening listing and last() as the newest one. Each query carries
    // folderName, order and orderType, then uid.
    QList<sim::RecordedRequest> listings() { return files->requestsTo(QStringLiteral("api/getFile")); }

    // Linear search on the current listing that returns the first row with an exactly equal title,
    // or -1. Callers pass that row to model()->index(), so an absent title gives an invalid index.
    static int rowOf(FilePage *page, const QString &title)
    {
        for (int i = 0; i < page->fileItems().size(); ++i) {
            if (page->fileItems().at(i).title == title)
                return i;
        }
        return -1;
    }

    // Double-clicks the entry and waits for the listing that follows.
    static bool doubleClick(FilePage *page, const QString &title)
    {
        // The spy is attached before the click, so a filesLoaded signal emitted during the click
        // is still counted. This only suits folders: a file entry starts no listing, so the 10 s
        // wait would end false. scrollTo comes first so that visualRect gives a point inside the
        // viewport.
        QListView *view = page->view();
        const QModelIndex index = view->model()->index(rowOf(page, title), 0);
        view->scrollTo(index);
        QSignalSpy loaded(page, &FilePage::filesLoaded);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        return QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000);
    }

    // Opens the folders one after another from the root.
    static bool openPath(FilePage *page, const QStringList &folders)
    {
        // Each name is looked up in the listing of the folder opened just before it. For example,
        // {"projects", "2024", "q1"} ends at projects/2024/q1. The walk stops at the first listing
        // that does not arrive.
        for (const QString &folder : folders) {
            if (!doubleClick(page, folder))
                return false;
        }
        return true;
    }

    // Sends a mouse-reason context menu event with the entry's centre, both local to the viewport
    // and global, the way a right-click would. It then returns the popup named fileEntryMenu, or
    // null if none opened.
    static QMenu *openEntryMenu(FilePage *page, const QString &title)
    {
        QListView *view = page->view();
        const QModelIndex index = view->model()->index(rowOf(page, title), 0);
        view->scrollTo(index);
        const QPoint pos = view->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &event);
        return FrameFixture::popup(QStringLiteral("fileEntryMenu"));
    }

    // Members are built in this order, frame before files, and both exist before the constructor
    // body opens the frame. Destruction runs in reverse, so files goes before frame.
    FrameFixture frame;
    SimFiles files;
};

} // namespace

class TestFilePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test function. Switching to zh makes the page texts match the
    // Chinese strings compared below; refusedUploadNamesFile switches language again after this.
    void init();
    void notSetUpSendsNothing();
    void opensRootAndMovesBetweenFolders();
    void failedOrOvertakenListingKeepsFolder();
    void failedFirstListingSaysSoInPlace();
    void unreadableListingSaysSo_data();
    void unreadableListingSaysSo();
    void sortMenu_data();
    void sortMenu();
    void viewSwitchAndAddMenu();
    void entryMenu();
    void downloadFileAndFollowNotice();
    void downloadFolderStaysInChosenFolder_data();
    void downloadFolderStaysInChosenFolder();
    void unsafeFolderEntriesSendNothing();
    void runningDownloadListedFromItsStart_data();
    void runningDownloadListedFromItsStart();
    void uploadFolderSendsRelativePathsAndFollowsNoLink();
    void refusedUploadNamesFile_data();
    void refusedUploadNamesFile();
    void transferListShowsProgress_data();
    void transferListShowsProgress();
    void transferListRepaintsOnlyChangedRows();
};

void TestFilePage::init()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
}

// Settings parsed from a URL together with the variable name replace the current ones. The page
// must then raise a notice that starts with "文件服务未配置" and names the variable, and the simulated
// service must record no request.
void TestFilePage::notSetUpSendsNothing()
{
    FileConsole c;
    FileServiceSettings::setCurrent(FileServiceSettings::parseUrl(QStringLiteral("http://files.example.net/"),
                                                                  QStringLiteral("ZORVEK_FILE_SERVICE_URL")));
    router().goNamed(QStringLiteral("file"));
    QVERIFY(qobject_cast<FilePage *>(router().frame()->content()));
    QVERIFY(QTest::qWaitFor([] { return !InfoToast::shownToasts().isEmpty(); }, 5000));
    // The most recent toast title is taken as the page's answer; the constructor hid any startup
    // toasts beforehand.
    const QString notice = toastTitles().constLast();
    QVERIFY2(notice.startsWith(QStringLiteral("文件服务未配置")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("ZORVEK_FILE_SERVICE_URL")), qPrintable(notice));
    QCOMPARE(c.files->requests().size(), 0);
}

void TestFilePage::opensRootAndMovesBetweenFolders()
{
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    // Counts the root folder on disk, including hidden entries but excluding . and .., so the
    // "共N项" label must match every entry the service lists, dotfiles included.
    const int rootEntries =
        int(QDir(c.files->rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileCount"))->text(), QStringLiteral("共%1项").arg(rootEntries));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileOrderLabel"))->text(), QStringLiteral("按照修改时间降序"));
    // The opening listing asks for the root (empty folderName) in descending modifyTime order,
    // which matches the default label checked just above. The uid value is not checked.
    QVERIFY(c.listings().first().query.startsWith(QStringLiteral("folderName=&order=desc&orderType=modifyTime&uid=")));

    // A name repeated in a path: each crumb leads to its own depth.
    QVERIFY(FileConsole::doubleClick(page, QStringLiteral("a")));
    // The second "a" is found in the listing of a, so the path becomes a/a. Both crumbs read ">a"
    // but belong to different depths.
    QVERIFY(FileConsole::doubleClick(page, QStringLiteral("a")));
    QCOMPARE(page->folderPath(), QStringLiteral("a/a"));
    QVERIFY(c.listings().last().query.startsWith(QStringLiteral("folderName=a/a&")));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileCrumb_1"))->text(), QStringLiteral(">a"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileCrumb_2"))->text(), QStringLiteral(">a"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileCount"))->text(), QStringLiteral("共1项"));

    // The spy is made before the click. The lambda returns whether a listing arrives within 10 s
    // of clicking the named crumb label.
    const auto clickCrumb = [page](const QString &name) {
        QSignalSpy loaded(page, &FilePage::filesLoaded);
        QLabel *crumb = page->findChild<QLabel *>(name);
        QTest::mouseClick(crumb, Qt::LeftButton, {}, crumb->rect().center());
        return QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000);
    };
    // Crumb 1 goes back to depth one, "a", even though crumb 2 has the same text.
    QVERIFY(clickCrumb(QStringLiteral("fileCrumb_1")));
    QCOMPARE(page->folderPath(), QStringLiteral("a"));
    // The root crumb clears both the path string and the segment list.
    QVERIFY(clickCrumb(QStringLiteral("fileRootCrumb")));
    QCOMPARE(page->folderPath(), QString());
    QCOMPARE(page->folderSegments(), QStringList());

    // A file opens nothing; a folder whose name needs escaping is asked for escaped.
    const qsizetype before = c.listings().size();
    QListView *view = page->view();
    const QModelIndex file = view->model()->index(FileConsole::rowOf(page, QStringLiteral("readme.txt")), 0);
    // A raw double-click is used here because FileConsole::doubleClick would wait for a listing
    // that a file never starts. The count is compared right after the click.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(file).center());
    QCOMPARE(c.listings().size(), before);
    QVERIFY(FileConsole::doubleClick(page, QStringLiteral("my docs")));
    // The space in "my docs" is sent as %20 in the folderName parameter.
    QVERIFY(c.listings().last().query.startsWith(QStringLiteral("folderName=my%20docs&")));
    // The listing of "my docs" shows a name holding #, + and % exactly as the service gives it.
    QVERIFY(FileConsole::rowOf(page, QStringLiteral("#tag+plus%.txt")) >= 0);
}

void TestFilePage::failedOrOvertakenListingKeepsFolder()
{
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    // Snapshot of the root listing; each failure below must leave the listing equal to it.
    const QList<OssModelItems> rootItems = page->fileItems();

    // No reply: a notice, and the folder stays.
    c.files->failNext(QStringLiteral("api/getFile"), 5, sim::Failure::drop());
    page->openEntry(FileConsole::rowOf(page, QStringLiteral("projects")));
    QVERIFY(QTest::qWaitFor([] { return toastTitles().contains(QStringLiteral("网络异常")); }, 10000));
    QCOMPARE(page->folderPath(), QString());
    QCOMPARE(page->fileItems(), rootItems);
    // Removes the armed drops that were not used, so they cannot hit the requests that follow.
    c.files->clearFailures();

    // A refused listing: "签名错误", the folder stays.
    FileServiceSettings wrong = FileServiceSettings::current();
    // A salt different from the service's makes the listing refused. The page shows "签名错误" and
    // stays at the root.
    wrong.salt = QStringLiteral("wrong");
    FileServiceSettings::setCurrent(wrong);
    page->openEntry(FileConsole::rowOf(page, QStringLiteral("projects")));
    QVERIFY(QTest::qWaitFor([] { return toastTitles().contains(QStringLiteral("签名错误")); }, 10000));
    QCOMPARE(page->folderPath(), QString());

    // A slow listing overtaken by a later one is dropped when it arrives.
    FileServiceSettings right = FileServiceSettings::current();
    // Restores the simulator's demo salt so the remaining listings are accepted.
    right.salt = QString::fromLatin1(SimFileService::demoSalt);
    FileServiceSettings::setCurrent(right);
    // Only the next listing, the one for projects, is held for 800 ms. The "a" listing requested
    // right after it answers at once.
    c.files->failNext(QStringLiteral("api/getFile"), 1, sim::Failure::delay(800));
    QSignalSpy loaded(page, &FilePage::filesLoaded);
    page->openEntry(FileConsole::rowOf(page, QStringLiteral("projects")));
    // "a" is looked up in the root listing, because the projects reply has not arrived yet.
    page->openEntry(FileConsole::rowOf(page, QStringLiteral("a")));
    QVERIFY(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    // Waits until the delayed projects reply has been released. The short pause that follows lets
    // that reply reach the page.
    QVERIFY(QTest::qWaitFor([&] { return c.files->pendingDelayed() == 0; }, 10000));
    QTest::qWait(50); // the late reply reaches the page
    // One filesLoaded signal with the path still "a" shows the late projects reply was dropped and
    // did not replace the newer listing.
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(page->folderPath(), QStringLiteral("a"));
}

void TestFilePage::failedFirstListingSaysSoInPlace()
{
    FileConsole c;
    // The failure is armed before navigating, so the very first listing fails.
    armFailure(c.files.service(), QStringLiteral("api/getFile"), 1, QStringLiteral("server error"));
    router().goNamed(QStringLiteral("file"));
    // FileConsole::open cannot be used here: it waits for entries that never arrive.
    auto *page = qobject_cast<FilePage *>(router().frame()->content());
    QVERIFY(page);
    auto *notice = page->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
    QVERIFY(notice);
    auto *count = page->findChild<QLabel *>(QStringLiteral("fileCount"));

    // Nothing listed yet: the failure stands where the entries would, not "共0项" over an empty view.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    // Nothing has been listed yet, so the failure text takes the place of the view and the count
    // label.
    QCOMPARE(notice->text(), QStringLiteral("加载失败：网络异常"));
    QVERIFY(!page->view()->isVisible());
    QVERIFY(!count->isVisible());

    // The root crumb asks again: the entries come, the notice goes.
    QLabel *root = page->findChild<QLabel *>(QStringLiteral("fileRootCrumb"));
    // The single armed failure has been used up, so the listing started by the root crumb
    // succeeds.
    QTest::mouseClick(root, Qt::LeftButton, {}, root->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!page->fileItems().isEmpty(), 10000);
    QVERIFY(!notice->isVisible());
    QVERIFY(page->view()->isVisible());
    QCOMPARE(count->text(), QStringLiteral("共%1项").arg(page->fileItems().size()));

    // With a folder listed, a failed listing keeps it shown; the toast says the failure.
    const QList<OssModelItems> rootItems = page->fileItems();
    // Pointers to the toasts shown so far. newFailureToast counts only a "网络异常" toast that is not
    // among them, so an earlier toast with the same title cannot pass the check.
    const QList<InfoToast *> earlier = InfoToast::shownToasts();
    const auto newFailureToast = [&earlier] {
        for (InfoToast *toast : InfoToast::shownToasts()) {
            if (!earlier.contains(toast) && toast->title() == QStringLiteral("网络异常"))
                return true;
        }
        return false;
    };
    armFailure(c.files.service(), QStringLiteral("api/getFile"), 1, QStringLiteral("server error"));
    page->openEntry(FileConsole::rowOf(page, QStringLiteral("projects")));
    QTRY_VERIFY_WITH_TIMEOUT(newFailureToast(), 10000);
    // With a folder already listed, the failure goes to a toast only. The in-place notice stays
    // hidden and the previous listing stays shown.
    QVERIFY(!notice->isVisible());
    QVERIFY(page->view()->isVisible());
    QCOMPARE(page->fileItems(), rootItems);
}

// A listing that arrives but cannot be read says so, for a folder opened as for a folder downloaded;
// one that does not arrive keeps "网络异常". The page stays where it was.
void TestFilePage::unreadableListingSaysSo_data()
{
    // armFailure understands each fault string except "wrong kind", which the test builds itself.
    // Rows whose reply arrives but cannot be read expect "数据格式无法识别"; status 500 expects "网络异常".
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("notice");
    QTest::newRow("HTML with status 200") << "not json"
                                          << "数据格式无法识别";
    QTest::newRow("100,000 levels deep") << "too deep"
                                         << "数据格式无法识别";
    QTest::newRow("a member of another kind") << "wrong kind"
                                              << "数据格式无法识别";
    QTest::newRow("status 500") << "server error"
                                << "网络异常";
}

void TestFilePage::unreadableListingSaysSo()
{
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    const QList<OssModelItems> rootItems = page->fileItems();
    // Arms five failing replies on the given endpoint. For "wrong kind" the body is valid JSON in
    // which files is an object, sent through failNext; every other fault goes through armFailure.
    const auto arm = [&c, &fault](const QString &path) {
        if (fault == QLatin1String("wrong kind"))
            c.files->failNext(path, 5, sim::Failure::rawBody("application/json", R"({"files":{},"success":true})"));
        else
            armFailure(c.files.service(), path, 5, fault);
    };

    // The first half breaks folder listing. The double-click is raw because no filesLoaded signal
    // is expected.
    arm(QStringLiteral("api/getFile"));
    QListView *view = page->view();
    const QModelIndex projects = view->model()->index(FileConsole::rowOf(page, QStringLiteral("projects")), 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(projects).center());
    QTRY_VERIFY_WITH_TIMEOUT(toastTitles().contains(notice), 10000);
    QCOMPARE(page->folderPath(), QString());
    QCOMPARE(page->fileItems(), rootItems);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileCount"))->text(),
             QStringLiteral("共%1项").arg(rootItems.size()));
    // Removes the listing failures before the download half arms its own on a different endpoint.
    c.files->clearFailures();

    for (InfoToast *toast : InfoToast::shownToasts())
        toast->hide();
    // A folder download first asks api/getDownloadFiles for its entries, so that is the request
    // made to fail.
    arm(QStringLiteral("api/getDownloadFiles"));
    QTemporaryDir dir;
    // Any save dialog is answered with "p" inside a temporary folder. That folder must still be
    // empty at the end.
    FilePickers::setSavePicker([&](const QString &, const QString &, FilePickers::Answer answer) {
        answer(dir.filePath(QStringLiteral("p")));
    });
    QSignalSpy finished(page, &FilePage::transfersFinished);
    FrameFixture::choose(FileConsole::openEntryMenu(page, QStringLiteral("projects")), QStringLiteral("entryDownload"));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
    QVERIFY2(toastTitles().contains(notice), qPrintable(toastTitles().join(QLatin1Char('|'))));
    // No file content is requested once the download listing fails.
    QCOMPARE(c.files->requestsTo(QStringLiteral("api/downlodFile")).size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestFilePage::sortMenu_data()
{
    // Each row gives the object name of the menu action, the label text expected afterwards, and
    // the order fragment of the query. Changing one key keeps the other at its default, so
    // sortTitle stays desc and sortAsc stays on modifyTime.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("query");
    QTest::newRow("name") << "sortTitle"
                          << "按照名称降序"
                          << "order=desc&orderType=title";
    QTest::newRow("size") << "sortSize"
                          << "按照文档大小降序"
                          << "order=desc&orderType=size";
    QTest::newRow("ascending") << "sortAsc"
                               << "按照修改时间升序"
                               << "order=asc&orderType=modifyTime";
}

void TestFilePage::sortMenu()
{
    QFETCH(QString, entry);
    QFETCH(QString, label);
    QFETCH(QString, query);
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    QWidget *control = page->findChild<QWidget *>(QStringLiteral("fileSortControl"));
    QTest::mousePress(control, Qt::RightButton, {}, control->rect().center()); // any button opens it
    QMenu *menu = FrameFixture::popup(QStringLiteral("fileSortMenu"));
    QVERIFY(menu);
    // The defaults are modifyTime and descending, matching the label checked in
    // opensRootAndMovesBetweenFolders.
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("sortModifyTime"))->isChecked());
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("sortDesc"))->isChecked());
    QSignalSpy loaded(page, &FilePage::filesLoaded);
    FrameFixture::choose(menu, entry);
    QVERIFY(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    // The order fragment must sit between folderName=& and &uid=, so the choice triggers a new
    // root listing.
    QVERIFY(c.listings().last().query.startsWith(QStringLiteral("folderName=&") + query + QStringLiteral("&uid=")));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fileOrderLabel"))->text(), label);
}

void TestFilePage::viewSwitchAndAddMenu()
{
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    auto *viewSwitch = page->findChild<QToolButton *>(QStringLiteral("fileViewSwitch"));
    // Each click flips the view: the first gives grid (IconMode), the second gives list (ListMode)
    // again.
    QTest::mouseClick(viewSwitch, Qt::LeftButton);
    QVERIFY(page->isGridView());
    QCOMPARE(page->view()->viewMode(), QListView::IconMode);
    QTest::mouseClick(viewSwitch, Qt::LeftButton);
    QCOMPARE(page->view()->viewMode(), QListView::ListMode);

    // The add menu opens for the primary button alone.
    QWidget *add = page->findChild<QWidget *>(QStringLiteral("fileAddButton"));
    // A right-button press opens no add menu; the press is released before the left-button press.
    QTest::mousePress(add, Qt::RightButton, {}, add->rect().center());
    QVERIFY(!FrameFixture::popup(QStringLiteral("fileAddMenu")));
    QTest::mouseRelease(add, Qt::RightButton, {}, add->rect().center());
    QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
    QMenu *menu = FrameFixture::popup(QStringLiteral("fileAddMenu"));
    QVERIFY(menu);
    QStringList texts;
    // Some entries are QWidgetActions whose text lives in a QLabel default widget. Reading both
    // kinds gives the six texts in menu order.
    for (QAction *action : menu->actions()) {
        auto *widgetAction = qobject_cast<QWidgetAction *>(action);
        texts << (widgetAction ? qobject_cast<QLabel *>(widgetAction->defaultWidget())->text() : action->text());
    }
    QCOMPARE(texts, (QStringList{"添加文件", "上传文件", "上传文件夹", "添加到相博", "上传照片视频", "照片文件夹"}));
    // Choosing photoFolder closes the menu and sends nothing: the only recorded request is the
    // opening listing.
    FrameFixture::choose(menu, QStringLiteral("photoFolder"));
    QVERIFY(!FrameFixture::popup(QStringLiteral("fileAddMenu")));
    QCOMPARE(c.files->requests().size(), 1); // the first listing only
}

void TestFilePage::entryMenu()
{
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    QMenu *menu = FileConsole::openEntryMenu(page, QStringLiteral("readme.txt"));
    QVERIFY(menu);
    // The entry menu is 200 pixels wide and has six actions.
    QCOMPARE(menu->width(), 200);
    QCOMPARE(menu->actions().size(), 6);
    // Rename closes the menu and shows the not-available notice as the newest toast.
    FrameFixture::choose(menu, QStringLiteral("entryRename"));
    QVERIFY(!FrameFixture::popup(QStringLiteral("fileEntryMenu")));
    const QString notWorking = QStringLiteral("此功能未未开通，请自己按照所学知识完善");
    QCOMPARE(toastTitles().constLast(), notWorking);

    // "删除" shows the notice and leaves the menu open, in the grid as in the list.
    QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("fileViewSwitch")), Qt::LeftButton);
    menu = FileConsole::openEntryMenu(page, QStringLiteral("readme.txt"));
    QVERIFY(menu);
    const int shown = int(InfoToast::shownToasts().size());
    // Delete is a QWidgetAction, so the click goes to its label widget. That raises exactly one
    // more toast, and the same menu stays open until it is closed here.
    auto *remove = qobject_cast<QWidgetAction *>(menu->findChild<QAction *>(QStringLiteral("entryDelete")));
    QWidget *label = remove->defaultWidget();
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    QCOMPARE(int(InfoToast::shownToasts().size()), shown + 1);
    QCOMPARE(FrameFixture::popup(QStringLiteral("fileEntryMenu")), menu);
    menu->close();
}

void TestFilePage::downloadFileAndFollowNotice()
{
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saved.txt"));
    QString proposed;
    // The picker checks the dialog title, records the proposed file name, and answers with a path
    // whose name differs from the remote one.
    FilePickers::setSavePicker([&](const QString &title, const QString &name, FilePickers::Answer answer) {
        QCOMPARE(title, QStringLiteral("请选择保存文件目录"));
        proposed = name;
        answer(target);
    });
    QSignalSpy finished(page, &FilePage::transfersFinished);
    QMenu *menu = FileConsole::openEntryMenu(page, QStringLiteral("readme.txt"));
    FrameFixture::choose(menu, QStringLiteral("entryDownload"));
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    // The name proposed to the dialog is the entry title, not the local target name.
    QCOMPARE(proposed, QStringLiteral("readme.txt"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("welcome to the simulated file service\n"));
    // The newest record in the shared provider keeps the remote name as dst, not the local path,
    // and is marked done.
    const TransfersModel &record = TransfersProvider::instance().transfers().constLast();
    QCOMPARE(record.dst, QStringLiteral("readme.txt"));
    QVERIFY(record.done);

    // The loop keeps the last toast with this title, so an older matching notice does not win.
    InfoToast *notice = nullptr;
    for (InfoToast *toast : InfoToast::shownToasts()) {
        if (toast->title() == QStringLiteral("已添加一项到下载列表"))
            notice = toast;
    }
    QVERIFY(notice);
    QCOMPARE(notice->actionText(), QStringLiteral("点击查看"));
    // The notice's action button leads to the transfer list page.
    auto *action = notice->findChild<QPushButton *>();
    QVERIFY(action);
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(router().location(), QStringLiteral("/transferList"));
    auto *list = qobject_cast<TransferListPage *>(router().frame()->content());
    QVERIFY(list);
    // flush() applies pending provider changes, which the model otherwise delivers later (see
    // transferListRepaintsOnlyChangedRows). After it, the rows match the provider's transfer
    // count.
    list->model()->flush();
    QCOMPARE(list->model()->rowCount(), int(TransfersProvider::instance().transfers().size()));
}

void TestFilePage::downloadFolderStaysInChosenFolder_data()
{
    // Each row names a Hostile mode of the simulator. It is stored as int and cast back in the
    // test.
    QTest::addColumn<int>("hostile");
    QTest::newRow("parent segment") << int(SimFileService::Hostile::ParentSegment);
    QTest::newRow("absolute") << int(SimFileService::Hostile::AbsolutePath);
    QTest::newRow("drive letter") << int(SimFileService::Hostile::DriveLetter);
    QTest::newRow("backslash") << int(SimFileService::Hostile::Backslash);
}

void TestFilePage::downloadFolderStaysInChosenFolder()
{
    QFETCH(int, hostile);
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    QVERIFY(FileConsole::doubleClick(page, QStringLiteral("projects")));
    // The mode is set only after projects is listed, so the listing used for navigation is normal.
    c.files->setHostile(SimFileService::Hostile(hostile));
    QTemporaryDir outer;
    const QString chosenDir = outer.filePath(QStringLiteral("D"));
    QVERIFY(QDir().mkpath(chosenDir));
    // The chosen path for folder 2024 is D/2024, and every downloaded path must stay under it.
    FilePickers::setSavePicker([&](const QString &, const QString &, FilePickers::Answer answer) {
        answer(chosenDir + QStringLiteral("/2024"));
    });
    QSignalSpy finished(page, &FilePage::transfersFinished);
    // downloadEntry is called by row, without the entry menu.
    page->downloadEntry(FileConsole::rowOf(page, QStringLiteral("2024")));
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));

    // projects/2024/q1/report.txt lands in D/2024/q1/report.txt; nothing else leaves D.
    QFile report(chosenDir + QStringLiteral("/2024/q1/report.txt"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QCOMPARE(report.readAll(), QByteArray("quarterly report\n"));
    // figures.zip also arrives under D, beside report.txt.
    QVERIFY(QFileInfo::exists(chosenDir + QStringLiteral("/2024/q1/figures.zip")));
    // The outer temporary folder holds only D, so nothing was written beside it. The fixed path
    // outside is checked as well.
    QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("D")});
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escaped.txt")));
    // In each mode, the notice counts one skipped path.
    QVERIFY(toastTitles().contains(QStringLiteral("已跳过 1 个不安全的路径")));
}

// A listed folder whose name or path is not plain is refused before any request: opening it asks
// for no listing, downloading it for no download listing, and nothing is written.
void TestFilePage::unsafeFolderEntriesSendNothing()
{
    FileConsole c;
    // The mode is set before the page opens, so the root listing itself contains the odd folder
    // names.
    c.files->setHostile(SimFileService::Hostile::UnsafeFolders);
    FilePage *page = c.open();
    QVERIFY(page);
    // Request count after the opening listing. Neither opening nor downloading the entries below
    // may add to it.
    const qsizetype sent = c.files->requests().size();
    const QString unsafe = QStringLiteral("已跳过 1 个不安全的路径");
    QTemporaryDir outer;
    const QString chosenDir = outer.filePath(QStringLiteral("D"));
    QVERIFY(QDir().mkpath(chosenDir));
    FilePickers::setSavePicker([&](const QString &, const QString &, FilePickers::Answer answer) {
        answer(chosenDir + QStringLiteral("/x"));
    });

    // The names "..", "x/../.." and "outside" each get a double-click, then a download from the
    // entry menu. Toasts are hidden before each step.
    for (const QString &title : {QStringLiteral(".."), QStringLiteral("x/../.."), QStringLiteral("outside")}) {
        const int row = FileConsole::rowOf(page, title);
        QVERIFY2(row >= 0, qPrintable(title));
        for (InfoToast *toast : InfoToast::shownToasts())
            toast->hide();
        QListView *view = page->view();
        const QModelIndex entry = view->model()->index(row, 0);
        view->scrollTo(entry);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        QTRY_VERIFY2_WITH_TIMEOUT(toastTitles().contains(unsafe), qPrintable(title), 10000);
        // The page stays at the root after the refused open.
        QCOMPARE(page->folderPath(), QString());

        for (InfoToast *toast : InfoToast::shownToasts())
            toast->hide();
        QSignalSpy finished(page, &FilePage::transfersFinished);
        FrameFixture::choose(FileConsole::openEntryMenu(page, title), QStringLiteral("entryDownload"));
        // transfersFinished fires even though nothing was sent, which tells the test the refusal
        // is complete.
        QTRY_VERIFY2_WITH_TIMEOUT(!finished.isEmpty(), qPrintable(title), 10000);
        QVERIFY2(toastTitles().contains(unsafe), qPrintable(title));
    }
    QCOMPARE(c.files->requests().size(), sent);
    QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("D")});
    // D stays empty: the chosen D/x is never created.
    QCOMPARE(QDir(chosenDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A download is listed from its headers on with its progress, not when it ends: while the service
// holds the body after a part, the transfer list shows that part.
void TestFilePage::runningDownloadListedFromItsStart_data()
{
    // Bytes of body sent before the stall, and the percent expected while stalled. For example,
    // 512 × 100 / 2048 = 25, and 0 bytes gives 0.
    QTest::addColumn<qint64>("sentBefore");
    QTest::addColumn<int>("percent");
    QTest::newRow("512 of 2,048 bytes") << qint64(512) << 25;
    QTest::newRow("the headers alone") << qint64(0) << 0;
}

void TestFilePage::runningDownloadListedFromItsStart()
{
    QFETCH(qint64, sentBefore);
    QFETCH(int, percent);
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    // The download is started from inside projects/2024/q1, which holds the 2,048-byte
    // figures.zip.
    QVERIFY(FileConsole::openPath(page, {QStringLiteral("projects"), QStringLiteral("2024"), QStringLiteral("q1")}));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("figures.zip"));
    FilePickers::setSavePicker([&](const QString &, const QString &, FilePickers::Answer answer) { answer(target); });
    // The simulator sends this many body bytes after the headers of the next download, then holds
    // the rest until releaseStalled().
    c.files->stallNextDownload(sentBefore);
    FrameFixture::choose(FileConsole::openEntryMenu(page, QStringLiteral("figures.zip")),
                         QStringLiteral("entryDownload"));

    // The notice leads to the list, where the running download shows what has arrived.
    QPushButton *look = nullptr;
    // The lambda runs again on every retry of the macro. It keeps the button of the last visible
    // notice with this title and reports whether one was found.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&look] {
            for (InfoToast *toast : InfoToast::shownToasts()) {
                if (toast->title() == QStringLiteral("已添加一项到下载列表") && toast->isVisible())
                    look = toast->findChild<QPushButton *>();
            }
            return look != nullptr;
        }(),
        10000);
    QTest::mouseClick(look, Qt::LeftButton);
    auto *list = qobject_cast<TransferListPage *>(router().frame()->content());
    QVERIFY(list);
    // Rows show the remote path from the service root, not the local target.
    const QString dst = QStringLiteral("projects/2024/q1/figures.zip");
    // Returns the PercentRole of the row whose display text is dst, or -1 while no such row
    // exists.
    const auto shown = [list, &dst] {
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            const QModelIndex row = list->model()->index(i);
            if (row.data().toString() == dst)
                return row.data(TransferListModel::PercentRole).toInt();
        }
        return -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shown(), percent, 10000);
    // While stalled, the target path does not exist yet.
    QVERIFY(!QFileInfo::exists(target)); // still running

    // Once the body is released, the row reaches 100 and the local file grows to its full 2,048
    // bytes.
    c.files->releaseStalled();
    QTRY_COMPARE_WITH_TIMEOUT(shown(), 100, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(target).size() == 2048, 10000);
}

void TestFilePage::uploadFolderSendsRelativePathsAndFollowsNoLink()
{
    FileConsole c;
    FilePage *page = c.open();
    QVERIFY(page);
    QVERIFY(FileConsole::doubleClick(page, QStringLiteral("projects")));

    // pics/2024/p.jpg and pics/sub/b.txt, a link out of the folder, a link back into it (a loop), a
    // dangling link, and links inside it to a folder and to a file (sorted before what they lead to).
    QTemporaryDir outer;
    const QString pics = outer.filePath(QStringLiteral("pics"));
    QVERIFY(QDir().mkpath(pics + QStringLiteral("/2024")));
    QVERIFY(QDir().mkpath(pics + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(outer.filePath(QStringLiteral("secret"))));
    for (const char *name : {"2024/p.jpg", "sub/b.txt"}) {
        QFile file(pics + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // link-inside points to sub, and 0-alias.jpg points to 2024/p.jpg. As the names sort, both
    // come before the entries they lead to.
    QVERIFY(QFile::link(pics + QStringLiteral("/sub"), pics + QStringLiteral("/link-inside")));
    QVERIFY(QFile::link(pics + QStringLiteral("/2024/p.jpg"), pics + QStringLiteral("/0-alias.jpg")));
    QFile secret(outer.filePath(QStringLiteral("secret/key.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();
    // out leads to the secret folder outside pics, loop leads back to pics itself, and dangling
    // leads to a path that does not exist.
    QVERIFY(QFile::link(outer.filePath(QStringLiteral("secret")), pics + QStringLiteral("/out")));
    QVERIFY(QFile::link(pics, pics + QStringLiteral("/2024/loop")));
    QVERIFY(QFile::link(outer.filePath(QStringLiteral("gone")), pics + QStringLiteral("/dangling")));

    // The folder picker answers with pics. The add menu's uploadFolder action starts the upload.
    FilePickers::setOpenFolderPicker([&](FilePickers::Answer answer) { answer(pics); });
    QSignalSpy finished(page, &FilePage::transfersFinished);
    QWidget *add = page->findChild<QWidget *>(QStringLiteral("fileAddButton"));
    QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
    FrameFixture::choose(FrameFixture::popup(QStringLiteral("fileAddMenu")), QStringLiteral("uploadFolder"));
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));

    QStringList dsts;
    for (const sim::RecordedRequest &r : c.files->requestsTo(QStringLiteral("api/uploadFile"))) {
        const QByteArray body = r.body;
        // The search text `name="dst"` followed by two CRLFs is 14 characters long, so adding 14
        // skips past it to the field value. The value runs up to the next CRLF in the multipart
        // body.
        const qsizetype at = body.indexOf("name=\"dst\"\r\n\r\n") + 14;
        dsts << QString::fromUtf8(body.mid(at, body.indexOf("\r\n", at) - at));
    }
    // Only the two regular files are uploaded, in this order. Each dst is the current folder,
    // projects, followed by the picked folder's name and the file's path inside it; no link
    // produces an upload.
    QCOMPARE(dsts,
             (QStringList{QStringLiteral("projects/pics/2024/p.jpg"), QStringLiteral("projects/pics/sub/b.txt")}));
    QVERIFY(QFileInfo::exists(c.files->rootPath() + QStringLiteral("/projects/pics/2024/p.jpg")));
    QVERIFY(QFileInfo::exists(c.files->rootPath() + QStringLiteral("/projects/pics/sub/b.txt")));
    // Some toast must report two skipped paths.
    QVERIFY(toastTitles().contains(QStringLiteral("已跳过 2 个不安全的路径")));
    // The folder is loaded again.
    QVERIFY(QTest::qWaitFor([page] { return FileConsole::rowOf(page, QStringLiteral("pics")) >= 0; }, 10000));
}

void TestFilePage::refusedUploadNamesFile_data()
{
    // The notice keeps the file name as it is in both languages; only the prefix is translated.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("notice");
    QTest::newRow("chinese") << "zh"
                             << "上传失败：月报.txt";
    QTest::newRow("english") << "en"
                             << "Upload failed: 月报.txt";
}

void TestFilePage::refusedUploadNamesFile()
{
    QFETCH(QString, language);
    QFETCH(QString, notice);
    FileConsole c;
    // The language is switched after init and after the fixture is built, so the page opens in the
    // row's language.
    Localization::instance().switchLanguage(language, false);
    FilePage *page = c.open();
    QVERIFY(page);
    QTemporaryDir dir;
    // An empty local file with a non-ASCII name; the open-file picker answers with it.
    const QString local = dir.filePath(QStringLiteral("月报.txt"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A wrong salt makes the service refuse the upload.
    FileServiceSettings wrong = FileServiceSettings::current();
    wrong.salt = QStringLiteral("wrong");
    FileServiceSettings::setCurrent(wrong);
    FilePickers::setOpenFilePicker([&](FilePickers::Answer answer) { answer(local); });
    QSignalSpy finished(page, &FilePage::transfersFinished);
    page->uploadOneFile();
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    // The upload is still announced as added to the upload list before it is refused.
    QVERIFY(toastTitles().contains(QStringLiteral("已添加一项到上传列表")));
    QVERIFY2(toastTitles().contains(notice), qPrintable(toastTitles().join(QLatin1Char('|'))));
    // The only listing is the opening one: a refused upload does not reload the folder.
    QCOMPARE(c.listings().size(), 1); // a refused upload does not reload
}

void TestFilePage::transferListShowsProgress_data()
{
    // Each row gives bytes done and total, the dst shown, the percent and fraction expected, and
    // the icon name. For example, 2 of 3 gives fraction 2/3 and percent 67, rounded up from 66.67.
    // The row with 0 of 0 still shows 100, while percent(0, 0, false) below gives 0, so a zero
    // total alone does not give 100.
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("dst");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("icon");
    QTest::newRow("a quarter") << qint64(512) << qint64(2048) << "a/b.zip" << 25 << 0.25 << "images/file_zip.svg";
    QTest::newRow("done") << qint64(7) << qint64(7) << "notes.txt" << 100 << 1.0 << "images/file_text.svg";
    QTest::newRow("empty file done") << qint64(0) << qint64(0) << "LICENSE" << 100 << 1.0 << "images/file_folder.svg";
    QTest::newRow("rounded") << qint64(2) << qint64(3) << "x.bin" << 67 << 2.0 / 3 << "images/file_generic.svg";
}

void TestFilePage::transferListShowsProgress()
{
    QFETCH(qint64, count);
    QFETCH(qint64, total);
    QFETCH(QString, dst);
    QFETCH(int, percent);
    QFETCH(double, fraction);
    QFETCH(QString, icon);
    // A local provider starts empty, so none of the transfers made by other tests appear here.
    TransfersProvider transfers;
    TransferListModel model(transfers);
    QCOMPARE(model.rowCount(), 0);
    // make takes the total before the count, the reverse of the data columns.
    transfers.updateData(TransfersModel::make(dst, total, count, TransfersModel::Download));
    // The new record shows as a row only after flush().
    model.flush();
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex row = model.index(0);
    QCOMPARE(row.data().toString(), dst);
    QCOMPARE(row.data(TransferListModel::PercentRole).toInt(), percent);
    QCOMPARE(row.data(TransferListModel::FractionRole).toDouble(), fraction);
    QCOMPARE(row.data(TransferListModel::IconNameRole).toString(), icon);
    QCOMPARE(TransferListModel::percent(0, 0, false), 0);
    // The date of the first report, local, without leading zeros.
    QCOMPARE(TransferListModel::getDate(QDateTime(QDate(2024, 3, 5), QTime(23, 59)).toMSecsSinceEpoch()),
             QStringLiteral("2024-3-5"));
}

void TestFilePage::transferListRepaintsOnlyChangedRows()
{
    TransfersProvider transfers;
    // Fifty uploads, f0 to f49, each at 0 of 100, are added before the model exists, so the model
    // starts with them as rows 0 to 49.
    for (int i = 0; i < 50; ++i)
        transfers.updateData(TransfersModel::make(QStringLiteral("f%1").arg(i), 100, 0, TransfersModel::Upload));
    TransferListModel model(transfers);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // f7 is reported ten times, up to 100 of 100, and then one new transfer is added, all before
    // the event loop runs.
    for (int step = 1; step <= 10; ++step)
        transfers.updateData(TransfersModel::make(QStringLiteral("f7"), 100, step * 10, TransfersModel::Upload));
    transfers.updateData(TransfersModel::make(QStringLiteral("new"), 100, 0, TransfersModel::Upload));
    QCOMPARE(changed.size(), 0); // nothing before the frame
    // The ten updates to f7 reach the model as a single dataChanged that covers row 7 alone. The
    // new transfer arrives as one insert, giving 51 rows.
    QVERIFY(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 7);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 7);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.rowCount(), 51);
    QCOMPARE(model.index(7).data(TransferListModel::PercentRole).toInt(), 100);
}

// Runs each private slot as a test function, with init before each one, and with data rows where a
// _data function exists.
QTEST_MAIN(TestFilePage)
#include "tst_file_page.moc"
