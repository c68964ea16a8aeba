// The pages reached by route only: the shared counter, the fixed-text pages and the localisation
// demo with its language buttons, rows and log-out links.
#include "console_fixture.h"

#include "pages/demo/counter_pages.h"
#include "pages/demo/fixed_text_pages.h"
#include "pages/demo/settings_screen.h"
#include "provider/counter.h"

#include <QLabel>
#include <QPushButton>

// Each test builds its own ConsoleFixture and opens its page by route name.
class TestDemoPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counterSharedAcrossPages();
    void fixedTextRoutes_data();
    void fixedTextRoutes();
    void languageButtons_data();
    void languageButtons();
    void languageInUseDoesNothing();
    void rowsFollowTheLanguage();
    void logOutLink_data();
    void logOutLink();
};

// The photo and favourites pages drive one shared Counter, so clicks on either page raise the same
// count, and both pages show it after the same text prefix.
void TestDemoPages::counterSharedAcrossPages()
{
    ConsoleFixture f;
    auto *photo = f.openRoute<PhotoPage>(QStringLiteral("photo"));
    QVERIFY(photo);
    // The start count is read rather than assumed to be zero, so the checks hold whatever count
    // the shared instance already has.
    const int start = Counter::instance().count();
    QCOMPARE(photo->shownText(), QStringLiteral("PhotoPage--") + QString::number(start));

    auto *button = photo->findChild<QPushButton *>(QStringLiteral("counterIncrement"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("provider增加"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(photo->shownText(), QStringLiteral("PhotoPage--") + QString::number(start + 2));

    auto *favorites = f.openRoute<FavoritesPage>(QStringLiteral("favorites"));
    QVERIFY(favorites);
    // The favourites page still shows the PhotoPage prefix, with the count from the two clicks
    // made on the other page.
    QCOMPARE(favorites->shownText(), QStringLiteral("PhotoPage--") + QString::number(start + 2));
    QTest::mouseClick(favorites->findChild<QPushButton *>(QStringLiteral("counterIncrement")), Qt::LeftButton);
    QCOMPARE(Counter::instance().count(), start + 3);
    QCOMPARE(favorites->shownText(), QStringLiteral("PhotoPage--") + QString::number(start + 3));
    QCOMPARE(f.server().requests().size(), 0); // the demo pages ask the back end nothing
}

// Each row gives a route, the exact class the page must have and the centred label text; the last
// two rows show texts other than their class names.
void TestDemoPages::fixedTextRoutes_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pageClass");
    QTest::addColumn<QString>("text");
    QTest::newRow("myProfile") << "myProfile"
                               << "MyProfilePage"
                               << "MyProfilePage";
    QTest::newRow("recentlyPlayed") << "recentlyPlayed"
                                    << "RecentlyPlayedPage"
                                    << "RecentlyPlayedPage";
    QTest::newRow("recycle") << "recycle"
                             << "RecyclePage"
                             << "RecyclePage";
    QTest::newRow("subscribe") << "subscribe"
                               << "SubscribePage"
                               << "SubscribePage";
    QTest::newRow("password") << "password"
                              << "PasswordPage"
                              << "我是一个order页面";
    QTest::newRow("settings") << "settings"
                              << "SettingsPage"
                              << "我是一个setting页面";
}

void TestDemoPages::fixedTextRoutes()
{
    QFETCH(QString, route);
    QFETCH(QString, pageClass);
    QFETCH(QString, text);
    ConsoleFixture f;
    auto *page = f.openRoute<FixedTextPage>(route);
    QVERIFY(page);
    // The router's location is the route with a leading slash.
    QCOMPARE(router().location(), QLatin1Char('/') + route);
    // The meta object names the most derived class, so a plain FixedTextPage would fail here.
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
    auto *label = page->findChild<QLabel *>(QStringLiteral("fixedText"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // This passes when the label's alignment has any of the centring bits.
    QVERIFY(label->alignment() & Qt::AlignCenter);
    // Inside the frame: the frame keeps its menu while the page changes.
    QCOMPARE(ConsoleFixture::frame()->content(), page);
}

// Each row lists the buttons pressed in order, then the title, the locale row, the font row and
// the language code that the stored choice restores to.
void TestDemoPages::languageButtons_data()
{
    QTest::addColumn<QStringList>("presses"); // button object names, in order
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("afterRestart"); // language code after restore()
    QTest::newRow("English") << QStringList{"languageEnglish"} << "Localization"
                             << "en_US"
                             << "Font EN"
                             << "en";
    QTest::newRow("Khmer") << QStringList{"languageKhmer"} << "ការធ្វើមូលដ្ឋានីយកម្ម"
                           << "km_KH"
                           << "Font KM"
                           << "km";
    // Japanese is for this run only: a restart returns to the language chosen before.
    QTest::newRow("Japanese after Khmer") << QStringList{"languageKhmer", "languageJapanese"} << "ローカリゼーション"
                                          << "ja_JP"
                                          << "Font JA"
                                          << "km";
    // With only Japanese pressed nothing is stored, so restore() gives en rather than the
    // fixture's starting Chinese.
    QTest::newRow("Japanese, nothing stored") << QStringList{"languageJapanese"} << "ローカリゼーション"
                                              << "ja_JP"
                                              << "Font JA"
                                              << "en";
}

void TestDemoPages::languageButtons()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, title);
    QFETCH(QString, locale);
    QFETCH(QString, font);
    QFETCH(QString, afterRestart);
    ConsoleFixture f; // starts in Chinese, nothing stored
    auto *page = f.openRoute<SettingsScreen>(QStringLiteral("settingsscreen"));
    QVERIFY(page);
    // The fixture's starting language gives the title shown here before any press.
    QCOMPARE(page->title(), QStringLiteral("标题"));

    for (const QString &name : std::as_const(presses)) {
        auto *button = page->findChild<QPushButton *>(name);
        // The failure message names the missing button.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(page->title(), title);
    QCOMPARE(page->row(SettingsScreen::localeIdentifierRow)->value(), locale);
    QCOMPARE(page->row(SettingsScreen::fontFamilyRow)->value(), font);
    if (locale != QLatin1String("en_US")) {
        // The sample tables hold only the demo's two keys: every other label shows as missing.
        QCOMPARE(lz(QStringLiteral("Miners_Monitoring")), QStringLiteral("Miners_Monitoring not found"));
    }

    // restore() reloads the stored choice, which the last column predicts.
    Localization::instance().restore();
    QCOMPARE(Localization::instance().languageCode(), afterRestart);
}

// Pressing the language already in use must neither switch nor store anything: the stored key is
// removed first, so any write by the second press would bring it back.
void TestDemoPages::languageInUseDoesNothing()
{
    ConsoleFixture f;
    auto *page = f.openRoute<SettingsScreen>(QStringLiteral("settingsscreen"));
    QVERIFY(page);
    auto *english = page->findChild<QPushButton *>(QStringLiteral("languageEnglish"));
    QTest::mouseClick(english, Qt::LeftButton);
    // The first press, made from the starting language, does store a choice.
    const QString stored = Storage::getString(Localization::storageKey);
    QVERIFY(!stored.isEmpty());

    QSignalSpy switched(&Localization::instance(), &Localization::languageChanged);
    Storage::remove(Localization::storageKey);
    QTest::mouseClick(english, Qt::LeftButton);
    QCOMPARE(switched.count(), 0);
    QVERIFY(!Storage::contains(Localization::storageKey)); // nothing stored again
    // The page stays in English.
    QCOMPARE(page->title(), QStringLiteral("Localization"));
}

// Five settings rows are read in a fixed order after each language change; the plain format row
// keeps its value throughout.
void TestDemoPages::rowsFollowTheLanguage()
{
    ConsoleFixture f;
    auto *page = f.openRoute<SettingsScreen>(QStringLiteral("settingsscreen"));
    QVERIFY(page);
    const auto values = [page] {
        QStringList shown;
        for (const QString &title :
             {SettingsScreen::currentLanguageRow, SettingsScreen::fontFamilyRow, SettingsScreen::localeIdentifierRow,
              SettingsScreen::stringFormatRow, SettingsScreen::contextFormatRow}) {
            ItemWidget *row = page->row(title);
            // A missing row turns the whole result into one entry naming it, so the comparison
            // fails with that title in its message.
            if (!row)
                return QStringList{title + QStringLiteral(" missing")};
            shown << row->value();
        }
        return shown;
    };
    // Two sample names fill the plain format; they stay in every language.
    const QString plainFormat = values().at(3);
    // Index 3 in the list is the string format row.
    QVERIFY(plainFormat.startsWith(QLatin1String("Hello ")));
    QVERIFY(plainFormat.contains(QLatin1String(", this is me ")));
    // No %a placeholder may be left unfilled.
    QVERIFY(!plainFormat.contains(QLatin1String("%a")));

    // In the starting language, the last row puts the page title into the package sentence.
    QCOMPARE(values(),
             (QStringList{"简体中文", "Font ZH", "zh_ZH", plainFormat, "This is 标题 package, version LATEST."}));
    // After English every row but the plain format changes, and so does the title inside the
    // sentence.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("languageEnglish")), Qt::LeftButton);
    QCOMPARE(values(), (QStringList{"American English", "Font EN", "en_US", plainFormat,
                                    "This is Localization package, version LATEST."}));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("languageKhmer")), Qt::LeftButton);
    QCOMPARE(values(), (QStringList{"ខ្មែរ", "Font KM", "km_KH", plainFormat, "នេះគឺជាកញ្ចប់ការធ្វើមូលដ្ឋានីយកម្ម កំណែLATEST."}));
}

// There is one test row per settings row, named by its title.
void TestDemoPages::logOutLink_data()
{
    QTest::addColumn<QString>("row");
    for (const QString &title :
         {SettingsScreen::currentLanguageRow, SettingsScreen::fontFamilyRow, SettingsScreen::localeIdentifierRow,
          SettingsScreen::stringFormatRow, SettingsScreen::contextFormatRow})
        QTest::newRow(qPrintable(title)) << title;
}

// Every settings row's log-out link ends the session the same way: the user is sent to the login
// page outside the frame, both token keys are kept but emptied, every chunked copy is removed, the
// user name stays and the window keeps its size.
void TestDemoPages::logOutLink()
{
    QFETCH(QString, row);
    ConsoleFixture f;
    auto *page = f.openRoute<SettingsScreen>(QStringLiteral("settingsscreen"));
    QVERIFY(page);
    ItemWidget *item = page->row(row);
    QVERIFY(item);
    QCOMPARE(item->logOutLink()->text(), QStringLiteral("退出登录"));
    const QSize size = f.window->size();
    // What a login leaves: both tokens and their chunked copies, besides the other values.
    Storage::setString(PrefKeys::refreshToken, QStringLiteral("rt-live"));
    Storage::saveLargeString(QStringLiteral("at-0123456789-abcdefghij"), PrefKeys::largeToken);
    Storage::saveLargeString(QStringLiteral("rt-live"), PrefKeys::largeRefreshToken);
    Storage::setString(PrefKeys::userName, QStringLiteral("admin"));
    // Requests are cleared so that only what the log-out sends is counted at the end.
    f.server().clearRequests();

    QTest::mouseClick(item->logOutLink(), Qt::LeftButton);
    // QTRY_COMPARE waits, since the route change can come after the click returns.
    QTRY_COMPARE(router().location(), QStringLiteral("/login"));
    QCOMPARE(router().frame(), nullptr);
    QVERIFY(Storage::contains(PrefKeys::token));
    QCOMPARE(Storage::getString(PrefKeys::token), QString());
    QVERIFY(Storage::contains(PrefKeys::refreshToken));
    QCOMPARE(Storage::getString(PrefKeys::refreshToken), QString());
    // No key with the lar_ prefix may be left; a failure names the key.
    for (const QString &key : Storage::keys())
        QVERIFY2(!key.startsWith(QLatin1String("lar_")), qPrintable(key));
    QCOMPARE(Storage::getString(PrefKeys::userName), QStringLiteral("admin"));
    QVERIFY(!UserService::isLogin()); // a later start opens on the login page too
    QCOMPARE(f.window->size(), size);
    // Queued events run before the count, so a request that the log-out sends late would still
    // show up.
    QCoreApplication::processEvents();
    QCOMPARE(f.server().requests().size(), 0);
}

QTEST_MAIN(TestDemoPages)
#include "tst_demo_pages.moc"
