// The client's seams as the shell fills them: the save dialog, the error notice and the logout
// after a failed token refresh.
#include "desktop/save_file_dialog.h"
#include "info_toast/info_toast.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net_test_helpers.h"
#include "root/my_app.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "test_support.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using json = nlohmann::ordered_json;

// A file the tests serve beside the back end's routes.
constexpr Endpoint testFile{"test/file", RequestKind::Read};

class TstClientShell : public QObject
{
    Q_OBJECT

private:
    static QFileDialog *openSaveDialog()
    {
        QFileDialog *found = nullptr;
        waitUntil([&found] {
            found = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return found && found->objectName() == QLatin1String(SaveFileDialog::objectName);
        });
        return found;
    }

    static void addFileRoute(SimBackend &backend)
    {
        backend->addRoute(
            "GET", QStringLiteral("test/file/{x}"),
            [](const sim::RouteContext &) {
                sim::SimReply r = sim::SimReply::raw(200, "application/octet-stream", "sheet-bytes");
                r.headers.append(
                    qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"report.xlsx\"")));
                return r;
            },
            false);
    }

    static InfoToast *toastSaying(const QString &text)
    {
        const QList<InfoToast *> toasts = InfoToast::shownToasts();
        for (InfoToast *toast : toasts) {
            if (toast->title() == text)
                return toast;
        }
        return nullptr;
    }

private Q_SLOTS:
    void saveDialogSavesWhereTheUserChooses()
    {
        TempStore store;
        SimBackend backend;
        addFileRoute(backend);
        SaveFileDialog::install();
        QTemporaryDir dest;
        bool ended = false;
        DioUtils::getInstance().downloadFile(json::object(), Endpoints::siteUrl(testFile, 1),
                                             [&ended] { ended = true; });
        QFileDialog *dialog = openSaveDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择保存文件目录"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->findChild<QLineEdit *>()->text(), QStringLiteral("report.xlsx"));
        const QString target = dest.filePath(QStringLiteral("chosen.xlsx"));
        // Typed into the name field and confirmed with Enter, as a user does.
        QLineEdit *name = dialog->findChild<QLineEdit *>();
        name->setText(target);
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(waitUntil([&ended] { return ended; }));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("sheet-bytes"));
    }

    void saveDialogCancel()
    {
        TempStore store;
        SimBackend backend;
        addFileRoute(backend);
        SaveFileDialog::install();
        bool ended = false;
        DioUtils::getInstance().downloadFile(json::object(), Endpoints::siteUrl(testFile, 1),
                                             [&ended] { ended = true; });
        QFileDialog *dialog = openSaveDialog();
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(waitUntil([&ended] { return ended; }));
    }

    // A save that fails after the dialog closed is told over the main window, where it stays for
    // its whole time: not over the dialog that is going away.
    void failedSaveIsShownOverTheMainWindow()
    {
        TempStore store;
        SimBackend backend;
        addFileRoute(backend);
        const auto pair = backend->issueTokens(QStringLiteral("admin"));
        Storage::setString(QStringLiteral("token"), pair.token);
        MyApp root;
        MainWindow *window = root.start();
        SaveFileDialog::install();
        QTemporaryDir dest;
        QFile blocker(dest.filePath(QStringLiteral("FILE")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        bool ended = false;
        DioUtils::getInstance().downloadFile(json::object(), Endpoints::siteUrl(testFile, 1),
                                             [&ended] { ended = true; });
        QPointer<QFileDialog> dialog = openSaveDialog();
        QVERIFY(dialog);
        QLineEdit *name = dialog->findChild<QLineEdit *>();
        QElapsedTimer sinceSave;
        sinceSave.start();
        name->setText(dest.filePath(QStringLiteral("FILE/report.xlsx")));
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(waitUntil([&ended] { return ended; }));
        QVERIFY(waitUntil([&dialog] { return dialog.isNull(); }));
        QPointer<InfoToast> toast = toastSaying(QStringLiteral("保存失败"));
        QVERIFY(toast);
        QCOMPARE(toast->window(), static_cast<QWidget *>(window));
        // Closing with the dialog would end the notice at once; on a loaded machine its own time may
        // also run out before we look, so what counts is that it never ended early. Its timer is a
        // coarse one, which may fire up to 5 % before its time.
        QVERIFY(waitUntil([&toast] { return !toast || toast->isClosing(); }));
        const qint64 shownFor = sinceSave.elapsed();
        QVERIFY2(shownFor >= InfoToast::errorDurationMs * 9 / 10, qPrintable(QString::number(shownFor) + " ms"));
    }

    // Where the settings cannot be written (their folder lies under a regular file, so no key can be
    // made there either), the login goes on: the run keeps the tokens in memory and nothing reaches
    // the disk.
    void unwritableSettingsStillLogIn()
    {
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
        MyApp root;
        MainWindow *window = root.start();
        QCOMPARE(router().location(), QStringLiteral("/login"));
        QFile blocker(store.dir() + QStringLiteral("/FILE"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Storage::setLocation(store.dir() + QStringLiteral("/FILE/store"));
        const auto back = qScopeGuard([&store] { Storage::setLocation(store.dir()); });

        auto *user = window->findChild<QLineEdit *>(QStringLiteral("loginUserField"));
        auto *password = window->findChild<QLineEdit *>(QStringLiteral("loginPasswordField"));
        auto *login = window->findChild<QPushButton *>(QStringLiteral("loginButton"));
        QVERIFY(user && password && login);
        QTest::keyClicks(user, QStringLiteral("admin"));
        QTest::keyClicks(password, QStringLiteral("zorvek-demo"));
        QTest::mouseClick(login, Qt::LeftButton);
        QVERIFY(waitUntil([] { return router().location() == QStringLiteral("/home"); }));
        QVERIFY(UserService::isLogin());
        // The pages load with the token the login handed out.
        QVERIFY(waitUntil([&backend] { return !backend->requestsTo(QStringLiteral("site/list/simple")).isEmpty(); }));
        const QByteArray bearer = "Bearer " + Storage::getString(QStringLiteral("token")).toUtf8();
        QVERIFY(bearer.size() > 7);
        QCOMPARE(backend->requestsTo(QStringLiteral("site/list/simple")).last().header("authorization"), bearer);
        const QByteArray token = bearer.mid(7);
        for (QDirIterator it(store.dir(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(token), qPrintable(file.fileName()));
        }
    }

    // The real root wires the logout: a failed refresh ends on the login page in the smaller window,
    // and a failed export shows the back end's message in an error notice.
    void rootWiresLogoutAndNotices()
    {
        TempStore store;
        SimBackend backend;
        const auto pair = backend->issueTokens(QStringLiteral("admin"));
        Storage::setString(QStringLiteral("token"), pair.token);
        Storage::setString(QStringLiteral("refresh_token"), pair.refreshToken);
        MyApp root;
        MainWindow *window = root.start();
        QCOMPARE(router().location(), QStringLiteral("/home"));

        backend->failNext(QStringLiteral("miner/list/export/.*"), 1,
                          sim::Failure::serverError(QStringLiteral("导出太多")));
        bool ended = false;
        DioUtils::getInstance().downloadFile(json::object(), Endpoints::siteUrl(Endpoints::minerListExport, 101),
                                             [&ended] { ended = true; });
        QVERIFY(waitUntil([&ended] { return ended; }));
        QVERIFY(waitUntil([window] {
            const auto labels = window->findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(),
                               [](QLabel *l) { return l->isVisible() && l->text() == QStringLiteral("导出太多"); });
        }));

        backend->expireAccessTokens();
        backend->failNext(QStringLiteral("auth/refresh"), 1, sim::Failure::unauthorized());
        DioUtils::getInstance().getRequest(Endpoints::url(Endpoints::siteListSimple), json(), window,
                                           [](const ResponseInfo &) {});
        QVERIFY(waitUntil([] { return router().location() == QLatin1String("/login"); }));
        QVERIFY(waitUntil([window] { return window->isVisible() && window->size() == WindowShell::afterLogoutSize; }));
        QCOMPARE(window->minimumSize(), WindowShell::afterLogoutSize);
        QCOMPARE(Storage::getString(QStringLiteral("token")), QString());
        QVERIFY(waitUntil([] { return !DioUtils::getInstance().refreshRunning(); }));
    }
};

QTEST_MAIN(TstClientShell)
#include "tst_client_shell.moc"
