// A language switch re-translates the live views in place, and no built view shows a missing key.
#include "app/app_color.h"
#include "app/localization.h"
#include "label_walk.h"
#include "root/my_app.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Each test builds its own TempStore, SimBackend and MyApp, so stored values and the backend do
// not carry over between tests.
class TestLanguageViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginPageSwitchesInPlace();
    void noMissingKeyInBuiltViews_data();
    void noMissingKeyInBuiltViews();
    void noMissingKeyOnAnyRoute_data();
    void noMissingKeyOnAnyRoute();
    void themeFollowsTheMainColour();
    void storedLanguageRestoredAtStart();
};

void TestLanguageViews::loginPageSwitchesInPlace()
{
    TempStore store;
    SimBackend backend;
    MyApp root;
    MainWindow *window = root.start();
    auto *title = window->findChild<QLabel *>(QStringLiteral("loginTitle"));
    auto *user = window->findChild<QLineEdit *>(QStringLiteral("loginUserField"));
    QVERIFY(title && user);
    QPointer<QLabel> titlePtr = title;

    // The first opening of the login page switched to Chinese.
    QCOMPARE(Localization::instance().languageCode(), QStringLiteral("zh"));
    QCOMPARE(title->text(), QStringLiteral("登录"));
    user->setText(QStringLiteral("admin")); // state the switch must keep

    Localization::instance().switchLanguage(QStringLiteral("en"));
    // The QPointer is still non-null and findChild returns the same pointer. Together these show
    // the switch re-translated the existing label rather than rebuilding the page.
    QVERIFY(titlePtr); // the same label, not a rebuilt one
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("loginTitle")), title);
    QCOMPARE(title->text(), QStringLiteral("Login"));
    QCOMPARE(user->placeholderText(), QStringLiteral("user"));
    // Only translated strings change. Text the user typed survives the switch.
    QCOMPARE(user->text(), QStringLiteral("admin"));
}

void TestLanguageViews::noMissingKeyInBuiltViews_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("language");
    for (const char *language : {"zh", "en"}) {
        QTest::addRow("login page, %s", language) << false << QString::fromLatin1(language);
        // Four rows: the login page and the logged-in frame, each in both languages.
        QTest::addRow("frame, %s", language) << true << QString::fromLatin1(language);
    }
}

void TestLanguageViews::noMissingKeyInBuiltViews()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, language);
    TempStore store;
    SimBackend backend;
    Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
    // A token from the simulated backend is stored before start(), so MyApp opens the frame
    // instead of the login page.
    if (loggedIn)
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
    MyApp root;
    MainWindow *window = root.start();
    QTest::qWait(200); // let the first replies arrive and fill the views
    const QString other = language == QLatin1String("zh") ? QStringLiteral("en") : QStringLiteral("zh");
    Localization::instance().switchLanguage(other);
    // Switching to the other language and back runs two re-translations and ends in the row's
    // language. This checks texts set along the switch path, not only those set when the views
    // were built.
    Localization::instance().switchLanguage(language);
    QTest::qWait(200);
    // At least one visible text must be found. Otherwise an empty walk would pass the missing-key
    // check without testing anything.
    QVERIFY(!LabelWalk::visibleTexts(window).isEmpty());
    const QStringList missing = LabelWalk::notFound(window);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestLanguageViews::noMissingKeyOnAnyRoute_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << QStringLiteral("zh");
    QTest::newRow("en") << QStringLiteral("en");
}

void TestLanguageViews::noMissingKeyOnAnyRoute()
{
    QFETCH(QString, language);
    TempStore store;
    SimBackend backend;
    Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
    Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
    MyApp root;
    MainWindow *window = root.start();
    Localization::instance().switchLanguage(language);
    QStringList missing;
    for (const auto &route : router().shellRoutes()) {
        // Each shell route is opened in turn. Missing keys are tagged with the route name so a
        // failure shows which page holds them.
        router().goNamed(route.name);
        QTest::qWait(150); // the page's first replies fill it
        for (const QString &text : LabelWalk::notFound(window))
            missing << route.name + QStringLiteral(": ") + text;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestLanguageViews::themeFollowsTheMainColour()
{
    TempStore store;
    SimBackend backend;
    MyApp root;
    root.start();
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), AppColor::main());
    // The colour switch reaches the theme at the next language switch.
    AppColor::setMain(QColor::fromRgba(AppColor::blue));
    const QString other = Localization::instance().isEnglish() ? QStringLiteral("zh") : QStringLiteral("en");
    Localization::instance().switchLanguage(other);
    QCOMPARE(QApplication::palette().color(QPalette::Highlight).rgba(), AppColor::blue);
    AppColor::setMain(QColor::fromRgba(AppColor::green));
    // This leaves the main colour at green and applies it, so the palette does not stay blue after
    // this test.
    MyApp::applyTheme();
}

void TestLanguageViews::storedLanguageRestoredAtStart()
{
    TempStore store;
    SimBackend backend;
    Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
    Storage::setString(Localization::storageKey,
                       QStringLiteral(R"({"translator_language_code":"en","translator_country_code":"US",)"
                                      R"("translator_script_code":null})"));
    // The second argument is false. The test expects the stored English entry to survive, so this
    // switch must not overwrite it.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    MyApp root;
    MainWindow *window = root.start();
    // The identifier is built from the stored language and country codes: "en" and "US" give
    // en_US.
    QCOMPARE(Localization::instance().localeIdentifier(), QStringLiteral("en_US"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("loginTitle"))->text(), QStringLiteral("Login"));
}

QTEST_MAIN(TestLanguageViews)
#include "tst_language_views.moc"
