// The login page, driven from its widgets against the simulated back end, inside the real
// application root so routing and window sizes are the program's own.
#include "app/localization.h"
#include "carried_pictures.h"
#include "info_toast/info_toast.h"
#include "net/dio_utils.h"
#include "pages/login_background.h"
#include "pages/login_page.h"
#include "root/my_app.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "start_switches.h"
#include "test_support.h"
#include "ui/app_images.h"
#include "widgets/window_buttons.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTest>


namespace {

const QString demoBody = QStringLiteral(R"({"username":"admin","password":"zorvek-demo"})");

// A started console on the login page, with its back end.
struct Console
{
    explicit Console(bool firstStartDone = true)
    {
        if (firstStartDone)
            Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
        window = root.start();
    }

    LoginPage *page() const { return qobject_cast<LoginPage *>(window->view()); }
    QLineEdit *userField() const { return page()->findChild<QLineEdit *>(QStringLiteral("loginUserField")); }
    QLineEdit *passwordField() const { return page()->findChild<QLineEdit *>(QStringLiteral("loginPasswordField")); }
    QPushButton *loginButton() const { return page()->findChild<QPushButton *>(QStringLiteral("loginButton")); }

    void type(const QString &user, const QString &password) const
    {
        typeInto(userField(), user);
        typeInto(passwordField(), password);
    }

    // Latin text key by key; other text as an input method commits it.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(field, &commit);
            }
        }
    }

    TempStore store; // declared first: the store outlives the console
    SimBackend backend;
    MyApp root;
    MainWindow *window = nullptr;
};

// Within its life the program carries no pictures, as for a size or ratio it has none drawn for:
// what is shown is drawn at start.
struct NothingCarried
{
    NothingCarried();
    ~NothingCarried();
};

// The login page as a start shows it.
QImage shownAtStart()
{
    Console console;
    return console.page()->grab().toImage();
}

InfoToast *lastToast()
{
    const QList<InfoToast *> toasts = InfoToast::shownToasts();
    return toasts.isEmpty() ? nullptr : toasts.last();
}

// The value saved in pieces under key, put together again.
QString joinedPieces(const QString &key)
{
    const int count = Storage::getInt(key + QStringLiteral("_count"), -1);
    QString joined;
    for (int i = 0; i < count; ++i)
        joined += Storage::getString(key + QLatin1Char('_') + QString::number(i));
    return count < 0 ? QStringLiteral("<no count>") : joined;
}

} // namespace

// The carried pictures, registered as the program registers them (by functions of the global
// namespace).
static void dropCarriedPictures()
{
    Q_CLEANUP_RESOURCE(zorvek_carried);
}

static void registerCarriedPictures()
{
    Q_INIT_RESOURCE(zorvek_carried);
}

NothingCarried::NothingCarried()
{
    dropCarriedPictures();
}

NothingCarried::~NothingCarried()
{
    registerCarriedPictures();
}

class TestLoginPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyFieldSendsNothing_data();
    void emptyFieldSendsNothing();
    void refusedLoginShowsBackendMessage_data();
    void refusedLoginShowsBackendMessage();
    void successStoresTokensAndOpensHome();
    void replyWithoutTokensIsAnError_data();
    void replyWithoutTokensIsAnError();
    void secondPressWhilePendingSendsNothing();
    void enterDoesNothing();
    void firstStartIsChineseLaterChoiceKept();
    void passwordShownAsBullets();
    void backgroundCoversThePage();
    void backgroundDrawnAheadIsTheOneDrawnOnPaint();
    void carriedBackgroundIsTheOneDrawnHere();
    void firstStartShowsTheCarriedBackground();
    void captionMovesTheWindow();
    void followsLanguageAndColour();
};

void TestLoginPage::init()
{
    // Each test starts from the program's own default language.
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
}

void TestLoginPage::cleanup()
{
    // The dashboard's own requests must not outlive the test's back end.
    DioUtils::getInstance().cancelAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLoginPage::emptyFieldSendsNothing_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << ""
                                << "";
    QTest::newRow("no password") << "admin"
                                 << "";
    QTest::newRow("no user name") << ""
                                  << "zorvek-demo";
}

void TestLoginPage::emptyFieldSendsNothing()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    Console console;
    QVERIFY(console.page());
    console.type(user, password);
    QTest::mouseClick(console.loginButton(), Qt::LeftButton);

    InfoToast *toast = lastToast();
    QVERIFY(toast);
    QCOMPARE(toast->kind(), InfoToast::Kind::Error);
    QCOMPARE(toast->title(), QStringLiteral("手机号/验证码不能为空"));
    QVERIFY(!console.page()->isLoginPending());
    QTest::qWait(100); // a request, had one been started, would have reached the back end by now
    QVERIFY(console.backend->requestsTo(QStringLiteral("auth/login")).isEmpty());
    QCOMPARE(router().location(), QStringLiteral("/login"));
    // What was typed stays.
    QCOMPARE(console.userField()->text(), user);
    QCOMPARE(console.passwordField()->text(), password);
}

void TestLoginPage::refusedLoginShowsBackendMessage_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("body");
    QTest::newRow("wrong password") << "admin"
                                    << "guess"
                                    << R"({"username":"admin","password":"guess"})";
    QTest::newRow("unknown user") << "operator 7"
                                  << "zorvek-demo"
                                  << R"({"username":"operator 7","password":"zorvek-demo"})";
    QTest::newRow("quotes and chinese") << "管理员\"x"
                                        << "pa\\ss"
                                        << R"({"username":"管理员\"x","password":"pa\\ss"})";
}

void TestLoginPage::refusedLoginShowsBackendMessage()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, body);
    Console console;
    console.type(user, password);
    QTest::mouseClick(console.loginButton(), Qt::LeftButton);

    QTRY_VERIFY(lastToast());
    QCOMPARE(lastToast()->kind(), InfoToast::Kind::Error);
    QCOMPARE(lastToast()->title(), QStringLiteral("账号或密码错误"));
    QCOMPARE(recordedBodies(console.backend.server(), QStringLiteral("auth/login")), QStringList{body});

    // Nothing stored, the page stays with what was typed.
    QVERIFY(!UserService::isLogin());
    QVERIFY(!Storage::contains(QStringLiteral("refresh_token")));
    QVERIFY(!Storage::contains(QStringLiteral("user_name")));
    QVERIFY(!Storage::contains(QStringLiteral("lar_token_count")));
    QCOMPARE(router().location(), QStringLiteral("/login"));
    QCOMPARE(console.window->view(), console.page());
    QCOMPARE(console.userField()->text(), user);
    QCOMPARE(console.passwordField()->text(), password);
    QVERIFY(!console.page()->isLoginPending());
}

void TestLoginPage::successStoresTokensAndOpensHome()
{
    Console console;
    // As after a logout, so the reset to the working size shows.
    WindowShell::applySize(console.window, WindowShell::afterLogoutSize);
    QCOMPARE(console.userField()->text(), QString());

    console.type(QStringLiteral("admin"), QStringLiteral("zorvek-demo"));
    QTest::mouseClick(console.loginButton(), Qt::LeftButton);
    QTRY_COMPARE(router().location(), QStringLiteral("/home"));

    QCOMPARE(recordedBodies(console.backend.server(), QStringLiteral("auth/login")), QStringList{demoBody});

    // The five values: the pieces of both tokens, the user name, the refresh token, the token.
    const QString token = Storage::getString(QStringLiteral("token"));
    const QString refreshToken = Storage::getString(QStringLiteral("refresh_token"));
    QVERIFY(console.backend->tokenValid(token));
    QVERIFY(!refreshToken.isEmpty());
    QVERIFY(refreshToken != token);
    QCOMPARE(joinedPieces(QStringLiteral("lar_token")), token);
    QCOMPARE(joinedPieces(QStringLiteral("lar_refresh_token")), refreshToken);
    QCOMPARE(Storage::getInt(QStringLiteral("lar_token_count")), int((token.size() + 9) / 10));
    QCOMPARE(Storage::getString(QStringLiteral("user_name")), QStringLiteral("admin"));
    QVERIFY(UserService::isLogin());

    // The dashboard inside the navigation frame, the window at its working size, centred.
    QVERIFY(router().frame());
    QCOMPARE(console.window->view(), router().frame());
    QCOMPARE(console.window->size(), QSize(1206, 720));
    QCOMPARE(console.window->minimumSize(), QSize(1206, 720));
    QVERIFY(console.window->isVisible());
    QCOMPARE(console.window->geometry().center(), console.window->screen()->availableGeometry().center());

    // The next opening of the page (after a logout) brings the user name back.
    Storage::setString(QStringLiteral("token"), QString());
    router().goNamed(QStringLiteral("login"));
    QVERIFY(console.page());
    QCOMPARE(console.userField()->text(), QStringLiteral("admin"));
    QCOMPARE(console.page()->typedUserName(), QStringLiteral("admin"));
    QCOMPARE(console.passwordField()->text(), QString());
}

void TestLoginPage::replyWithoutTokensIsAnError_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no refresh token") << QByteArray(R"({"code":0,"message":"success","data":{"token":"t-1"}})");
    QTest::newRow("no token") << QByteArray(R"({"code":0,"message":"success","data":{"refresh_token":"r-1"}})");
    QTest::newRow("token not text") << QByteArray(
        R"({"code":0,"message":"success","data":{"token":12345,"refresh_token":"r-1"}})");
    QTest::newRow("refresh token null") << QByteArray(
        R"({"code":0,"message":"success","data":{"token":"t-1","refresh_token":null}})");
    QTest::newRow("no data") << QByteArray(R"({"code":0,"message":"success"})");
    QTest::newRow("data a list") << QByteArray(R"({"code":0,"message":"success","data":["t-1","r-1"]})");
}

void TestLoginPage::replyWithoutTokensIsAnError()
{
    QFETCH(QByteArray, reply);
    Console console;
    console.backend->failNext(QStringLiteral("auth/login"), 1, sim::Failure::rawBody("application/json", reply, 200));
    console.type(QStringLiteral("admin"), QStringLiteral("zorvek-demo"));
    QTest::mouseClick(console.loginButton(), Qt::LeftButton);

    QTRY_VERIFY(lastToast());
    QCOMPARE(lastToast()->kind(), InfoToast::Kind::Error);
    QCOMPARE(lastToast()->title(), QStringLiteral("未知错误"));
    QVERIFY(!Storage::contains(QStringLiteral("token")));
    QVERIFY(!Storage::contains(QStringLiteral("refresh_token")));
    QVERIFY(!Storage::contains(QStringLiteral("lar_token_count")));
    QVERIFY(!Storage::contains(QStringLiteral("lar_refresh_token_count")));
    QVERIFY(!Storage::contains(QStringLiteral("user_name")));
    QCOMPARE(router().location(), QStringLiteral("/login"));
    QVERIFY(!console.page()->isLoginPending());
}

void TestLoginPage::secondPressWhilePendingSendsNothing()
{
    Console console;
    console.backend->failNext(QStringLiteral("auth/login"), 1, sim::Failure::delay(300));
    console.type(QStringLiteral("admin"), QStringLiteral("zorvek-demo"));
    QTest::mouseClick(console.loginButton(), Qt::LeftButton);
    QVERIFY(console.page()->isLoginPending());
    QTest::mouseClick(console.loginButton(), Qt::LeftButton);
    QTRY_COMPARE(router().location(), QStringLiteral("/home"));
    console.backend.drain();
    QCOMPARE(recordedBodies(console.backend.server(), QStringLiteral("auth/login")), QStringList{demoBody});
}

void TestLoginPage::enterDoesNothing()
{
    Console console;
    console.type(QStringLiteral("admin"), QStringLiteral("zorvek-demo"));
    console.passwordField()->setFocus();
    for (QWidget *target :
         {static_cast<QWidget *>(console.userField()), static_cast<QWidget *>(console.passwordField()),
          static_cast<QWidget *>(console.loginButton()), static_cast<QWidget *>(console.page())}) {
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    QVERIFY(!console.page()->isLoginPending());
    QTest::qWait(100);
    QVERIFY(console.backend->requestsTo(QStringLiteral("auth/login")).isEmpty());
    QCOMPARE(router().location(), QStringLiteral("/login"));
}

void TestLoginPage::firstStartIsChineseLaterChoiceKept()
{
    TempStore store;
    SimBackend backend;
    {
        MyApp root;
        MainWindow *window = root.start();
        auto *page = qobject_cast<LoginPage *>(window->view());
        QVERIFY(page);
        QCOMPARE(Localization::instance().localeIdentifier(), QStringLiteral("zh_ZH"));
        // Nothing is written before the first frame; both first-start values are on disk once it is out.
        QVERIFY(!QFile::exists(Storage::filePath()));
        const auto written = [] {
            QFile onDisk(Storage::filePath());
            return onDisk.open(QIODevice::ReadOnly) ? onDisk.readAll() : QByteArray();
        };
        QTRY_VERIFY2(written().contains("app_first=") && written().contains("translator_locale_key="),
                     written().constData());
        QCOMPARE(Storage::getString(QStringLiteral("app_first")), QStringLiteral(" 1"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("loginTitle"))->text(), QStringLiteral("登录"));
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("loginButton"))->text(), QStringLiteral("登录"));
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("loginUserField"))->placeholderText(),
                 QStringLiteral("用户名"));

        // Later the operator picks English (the title bar's switch).
        Localization::instance().switchLanguage(QStringLiteral("en"));
    }
    // The next start reads everything back from disk and keeps English.
    Storage::reset();
    Localization::instance().switchLanguage(QStringLiteral("zh"), false); // forget the in-memory choice
    MyApp root;
    MainWindow *window = root.start();
    auto *page = qobject_cast<LoginPage *>(window->view());
    QVERIFY(page);
    QCOMPARE(Localization::instance().localeIdentifier(), QStringLiteral("en_US"));
    QCOMPARE(Storage::getString(QStringLiteral("app_first")), QStringLiteral(" 1"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("loginTitle"))->text(), QStringLiteral("Login"));
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("loginPasswordField"))->placeholderText(),
             QStringLiteral("password"));
}

void TestLoginPage::passwordShownAsBullets()
{
    Console console;
    QLineEdit *field = console.passwordField();
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field), 0x2022);
    console.type(QString(), QStringLiteral("secret"));
    QCOMPARE(field->displayText(), QString(6, QChar(0x2022)));
    QCOMPARE(console.page()->typedPassword(), QStringLiteral("secret"));
}

// The picture fills the page at the window's size; the card shows it through its glass, lighter,
// and casts its shadow below.
void TestLoginPage::backgroundCoversThePage()
{
    Console console;
    LoginPage *page = console.page();
    QCOMPARE(page->size(), WindowShell::loggedOutStartSize);
    const QImage shown = page->grab().toImage();
    const QImage picture = AppImages::pixmap(QStringLiteral("images/login_bgd.png"), page->size()).toImage();
    QCOMPARE(picture.size(), page->size());
    const QRect card = page->findChild<QWidget *>(QStringLiteral("loginCard"))->geometry();
    const auto lightness = [](const QImage &image, QPoint at) { return image.pixelColor(at).lightness(); };

    const QPoint open(page->width() - 20, page->height() - 20); // far from the card
    QCOMPARE(shown.pixelColor(open), picture.pixelColor(open));
    const QPoint glass = card.topLeft() + QPoint(20, 20); // above the title, no control there
    QVERIFY(lightness(shown, glass) > lightness(picture, glass));
    const QPoint shadow(card.center().x(), card.bottom() + 10);
    QVERIFY(lightness(shown, shadow) < lightness(picture, shadow));

    // A repaint shows the same.
    QCOMPARE(page->grab().toImage(), shown);
}

// Start-up draws the background on worker threads before the first paint; after a resize the
// page draws it itself. Both show the same page.
void TestLoginPage::backgroundDrawnAheadIsTheOneDrawnOnPaint()
{
    Console console;
    LoginPage *page = console.page();
    QCOMPARE(page->size(), WindowShell::loggedOutStartSize);
    const QImage ahead = page->grab().toImage();
    page->resize(page->size() + QSize(10, 10));
    page->grab();
    page->resize(WindowShell::loggedOutStartSize);
    QCOMPARE(page->grab().toImage(), ahead);
}

// The program carries the background of its first window size, drawn by the same code as a start
// draws it; it is only used on the Qt it was drawn with, and for that size.
void TestLoginPage::carriedBackgroundIsTheOneDrawnHere()
{
    const QSize size = WindowShell::loggedOutStartSize;
    const QString path = CarriedPictures::path(LoginBackground::name, size, 1.0);
    QVERIFY(CarriedPictures::carries(path, size, 1.0));
    const QImage carried = CarriedPictures::read(path, size, 1.0);
    const QImage drawn = LoginBackground::draw(size, 1.0);
    QCOMPARE(carried, drawn);

    const QByteArray anotherQt = QCryptographicHash::hash("carried another Qt", QCryptographicHash::Sha256);
    QVERIFY(!CarriedPictures::carries(path, size, 1.0, anotherQt));
    QVERIFY(CarriedPictures::read(path, size, 1.0, anotherQt).isNull());
    QVERIFY(!CarriedPictures::carries(path, size + QSize(2, 2), 1.0));
    QVERIFY(!CarriedPictures::carries(CarriedPictures::path(LoginBackground::name, size * 2, 2.0), size * 2, 2.0));
}

// A first start shows the carried background, the same as one that draws it.
void TestLoginPage::firstStartShowsTheCarriedBackground()
{
    if (!StartSwitches::on("carried"))
        QSKIP("the plain start draws the background on paint");
    const QImage shown = shownAtStart();
    NothingCarried nothingCarried;
    QCOMPARE(shownAtStart(), shown);
}

void TestLoginPage::captionMovesTheWindow()
{
    Console console;
    auto *caption = console.page()->findChild<WindowDragArea *>(QStringLiteral("loginCaption"));
    QVERIFY(caption);
    QVERIFY(caption->geometry().top() == 0 && caption->width() == console.page()->width());
    // The buttons sit at its right end.
    auto *buttons = caption->findChild<WindowButtons *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->geometry().right(), caption->width() - 1);

    // No window manager here: the caption moves the window itself.
    const QPoint start = console.window->pos();
    const QPoint grab(300, 15);
    const QPoint grabGlobal = caption->mapToGlobal(grab);
    QMouseEvent press(QEvent::MouseButtonPress, grab, grabGlobal, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &press);
    QVERIFY(caption->isMovingManually());
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(40, 25), grabGlobal + QPoint(40, 25), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grab + QPoint(40, 25), grabGlobal + QPoint(40, 25), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &release);
    QCOMPARE(console.window->pos(), start + QPoint(40, 25));
    QVERIFY(!caption->isMovingManually());
}

void TestLoginPage::followsLanguageAndColour()
{
    Console console;
    console.type(QStringLiteral("admin"), QStringLiteral("pw"));
    auto *forgot = console.page()->findChild<QPushButton *>(QStringLiteral("loginForgotButton"));
    QVERIFY(forgot);
    QCOMPARE(forgot->text(), QStringLiteral("Forgot password?"));
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    QCOMPARE(forgot->text(), QStringLiteral("忘记密码？"));
    QCOMPARE(console.loginButton()->text(), QStringLiteral("登录"));
    // Texts change in place; what was typed stays.
    QCOMPARE(console.userField()->text(), QStringLiteral("admin"));
    QCOMPARE(console.page()->typedPassword(), QStringLiteral("pw"));

    // The forgot link has no action.
    QTest::mouseClick(forgot, Qt::LeftButton);
    QCOMPARE(router().location(), QStringLiteral("/login"));
    QVERIFY(InfoToast::shownToasts().isEmpty());
}

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
