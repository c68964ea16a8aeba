// Lookup rules, the formatted lookup, the language test, the switch and the stored choice.
#include "app/localization.h"
#include "services/storage.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

#include "net/json_instance.h"

namespace {

// The storage key under which the service keeps the chosen language; tests read, write and remove
// it directly to check what a switch stored.
const QString key = Localization::storageKey;

// Puts the service back to a first start: nothing stored, English.
void freshStart()
{
    // With the key gone, restore has nothing to read and falls back to English, as
    // firstStartIsEnglish checks.
    Storage::remove(key);
    Localization::instance().restore();
}

} // namespace

// The tests share the one Localization instance. Each test that changes the language first resets
// it with freshStart, or switches explicitly, and holds a TempStore while it does so.
class TestLocalization : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tables();
    void everyChineseKeyHasEnglish();
    void partTexts_data();
    void partTexts();
    void lookupFallback();
    void format_data();
    void format();
    void firstStartIsEnglish();
    void switchStoresAndRestores();
    void sameCodeDoesNothing();
    void unknownCodeRefused();
    void sampleLanguages();
    void unusableStoredChoice_data();
    void unusableStoredChoice();
};

// Tables come in a fixed order: index 0 Chinese, 1 English, 2 Khmer, 3 Japanese. The other tests
// rely on indices 0 and 1.
void TestLocalization::tables()
{
    const auto &tables = Localization::instance().tables();
    QCOMPARE(tables.size(), 4);
    const QStringList codes = {"zh", "en", "km", "ja"};
    const QStringList countries = {"ZH", "US", "KH", "JP"};
    const QStringList fonts = {"Font ZH", "Font EN", "Font KM", "Font JA"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tables[i].languageCode, codes[i]);
        QCOMPARE(tables[i].countryCode, countries[i]);
        QCOMPARE(tables[i].fontFamily, fonts[i]);
    }
    // The 339 keys the console started with; pages add their own after them.
    QVERIFY(tables[0].entries.size() >= 339);
    // Khmer and Japanese are two-entry sample tables, not full translations.
    QCOMPARE(tables[2].entries.size(), 2);
    QCOMPARE(tables[3].entries.size(), 2);
    QCOMPARE(tables[0].entries.first().first, QStringLiteral("Login"));
    // Index 338 is the 339th entry, the last of the starting keys.
    QCOMPARE(tables[0].entries.at(338).first, QStringLiteral("thisIs"));
    // No key twice, no empty text.
    for (const auto &table : tables) {
        // seen is rebuilt per table: the same key in two tables is expected, but twice in one
        // table is not.
        QSet<QString> seen;
        for (const auto &[k, text] : table.entries) {
            // The message names the language and key so a failure points at the offending entry.
            QVERIFY2(!seen.contains(k), qPrintable(table.languageCode + ": " + k));
            seen.insert(k);
            QVERIFY2(!text.isEmpty(), qPrintable(table.languageCode + ": " + k));
        }
    }
}

void TestLocalization::everyChineseKeyHasEnglish()
{
    const auto &tables = Localization::instance().tables();
    QStringList chineseKeys, englishKeys;
    for (const auto &entry : tables[0].entries)
        chineseKeys << entry.first;
    for (const auto &entry : tables[1].entries)
        englishKeys << entry.first;
    // Lists are compared, not sets, so the two tables must be parallel: equal length, same keys,
    // same order.
    QCOMPARE(englishKeys, chineseKeys); // same keys, same order

    // The report columns keep distinct header texts in English: they key the report's row maps.
    const QStringList reportColumns = {"Statistical_Date",
                                       "sub_account",
                                       "Model",
                                       "Hash_Rate_THS",
                                       "Customer",
                                       "Hosted_Quantity",
                                       "On_Shelf_Quantity",
                                       "Mining_Pool_Online_Count",
                                       "Mining_Pool_24H_HashRatePHS",
                                       "Hosted_Online_Rate",
                                       "Online_Rate",
                                       "Hash_Rate_Efficiency",
                                       "Pending_Removal",
                                       "Total_Removal_Quantity",
                                       "On_Site_Repair",
                                       "Mail_In_Repair",
                                       "Pending_Repair",
                                       "Scrap_Count",
                                       "Pending_OnShelf",
                                       "Todays_On_Shelf",
                                       "Todays_Removal",
                                       "Site_Slot_Total_Slots",
                                       "Site_Slot_Available_Slots",
                                       "Reporter"};
    // Both Chinese (0) and English (1) are checked.
    for (int t = 0; t < 2; ++t) {
        // insert never overwrites here, because tables() has already checked that no key repeats.
        QHash<QString, QString> texts;
        for (const auto &[k, text] : tables[t].entries)
            texts.insert(k, text);
        QSet<QString> headers;
        for (const QString &column : reportColumns) {
            QVERIFY2(texts.contains(column), qPrintable(column));
            // Within one language no two report columns may share a header text; a repeat fails on
            // the second column that uses it.
            QVERIFY2(!headers.contains(texts.value(column)), qPrintable(texts.value(column)));
            headers.insert(texts.value(column));
        }
    }
}

// Lookups return the stored text verbatim, so these rows fix texts exactly, blanks included. The
// key " Runtime" with its leading blank is a key of its own. The Chinese table holds English text
// for "thisIs".
void TestLocalization::partTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("menu") << "Miners_Monitoring"
                          << "矿机监控"
                          << "Miners";
    QTest::newRow("trailing blank") << "Pools_Config"
                                    << "矿池配置"
                                    << "Pools ";
    QTest::newRow("leading blank") << "Work_Mode"
                                   << "工作模式"
                                   << " Work Mode";
    QTest::newRow("doubled blank") << "Configure_Pool"
                                   << "配置矿池"
                                   << "Configure  Pool";
    QTest::newRow("key with blank") << " Runtime"
                                    << "运行时间"
                                    << "Runtime";
    QTest::newRow("placeholder") << "Selected_units"
                                 << "已选中(%a台)"
                                 << "Selected (%a units)";
    QTest::newRow("title") << "title"
                           << "标题"
                           << "Localization";
    QTest::newRow("thisIs") << "thisIs"
                            << "This is %a package, version %a."
                            << "This is %a package, version %a.";
    QTest::newRow("minutes") << "minutes"
                             << "分钟"
                             << " minutes";
    QTest::newRow("event type") << "Power_Outage"
                                << "断电"
                                << "Power Outage";
    // The C++ literal "\\n" yields a backslash followed by n, two characters, so the expected
    // Chinese text contains those rather than a line break.
    QTest::newRow("backslash n kept") << "Total_load/QK_managed_load(MW)"
                                      << "总负荷/QK托管\\n  负荷(MW):"
                                      << "Total load/QK manage load(MW):";
}

// Each row switches to Chinese and then to English, checking the same key in both. Switching
// stores the choice, so the TempStore is held across both switches.
void TestLocalization::partTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    TempStore store;
    auto &l = Localization::instance();
    l.switchLanguage(QStringLiteral("zh"));
    QCOMPARE(lz(key), chinese);
    l.switchLanguage(QStringLiteral("en"));
    QCOMPARE(lz(key), english);
}

// A missing key yields the key followed by " not found". An empty key therefore yields " not
// found" with its leading blank. contains tells a real entry from a fallback.
void TestLocalization::lookupFallback()
{
    TempStore store;
    freshStart();
    QCOMPARE(lz(QStringLiteral("No_Such_Key")), QStringLiteral("No_Such_Key not found"));
    QCOMPARE(lz(QString()), QStringLiteral(" not found"));
    QVERIFY(!Localization::instance().contains(QStringLiteral("No_Such_Key")));
    QVERIFY(Localization::instance().contains(QStringLiteral("Login")));
}

// Each %a is replaced by the next argument, from left to right. Surplus arguments are dropped, and
// a %a with no argument left stays as it is. A missing key yields the bare key, unlike lz's " not
// found" form. An argument that is itself a key is looked up first.
void TestLocalization::format_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zh count") << "zh"
                              << "Selected_units" << QStringList{"12"} << "已选中(12台)";
    QTest::newRow("en count") << "en"
                              << "Selected_units" << QStringList{"12"} << "Selected (12 units)";
    // "Clear" is a key, so it is translated to "清空" before being placed in the Chinese Total_items
    // text, giving "清空条".
    QTest::newRow("argument is a key") << "zh"
                                       << "Total_items" << QStringList{"Clear"} << "清空条";
    QTest::newRow("missing key gives bare key") << "zh"
                                                << "No_Such_Key" << QStringList{"1"} << "No_Such_Key";
    QTest::newRow("two placeholders") << "en"
                                      << "thisIs" << QStringList{"zorvek", "1.0"}
                                      << "This is zorvek package, version 1.0.";
    QTest::newRow("surplus arguments") << "en"
                                       << "Total_items" << QStringList{"3", "4"} << "3 items";
    QTest::newRow("placeholder without argument") << "en"
                                                  << "thisIs" << QStringList{"x"} << "This is x package, version %a.";
    QTest::newRow("no arguments") << "en"
                                  << "Total_items" << QStringList{} << "%a items";
    // Replaced text is not scanned again: the first %a becomes "%a" from the arguments, and the
    // next %a in the template takes "2".
    QTest::newRow("argument holding a placeholder")
        << "en"
        << "thisIs" << QStringList{"%a", "2"} << "This is %a package, version 2.";
}

// The row's language is switched to before format runs, so format reads that language's table.
void TestLocalization::format()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    TempStore store;
    Localization::instance().switchLanguage(language);
    QCOMPARE(Localization::instance().format(key, args), expected);
}

// The locale identifier joins the language and country codes with an underscore: "en" and "US"
// give "en_US".
void TestLocalization::firstStartIsEnglish()
{
    TempStore store;
    freshStart();
    auto &l = Localization::instance();
    QCOMPARE(l.languageCode(), QStringLiteral("en"));
    QCOMPARE(l.localeIdentifier(), QStringLiteral("en_US"));
    QVERIFY(l.isEnglish());
    QCOMPARE(lz(QStringLiteral("Login")), QStringLiteral("Login"));
    QVERIFY(!Storage::contains(key)); // nothing is written until a switch
}

// A switch emits languageChanged once and stores a JSON object with the language code, the country
// code and a null script code.
void TestLocalization::switchStoresAndRestores()
{
    TempStore store;
    freshStart();
    auto &l = Localization::instance();
    QSignalSpy changed(&l, &Localization::languageChanged);
    l.switchLanguage(QStringLiteral("zh"));
    QCOMPARE(changed.count(), 1);
    // "zh" and the Chinese table's country code "ZH" give "zh_ZH".
    QCOMPARE(l.localeIdentifier(), QStringLiteral("zh_ZH"));
    QVERIFY(!l.isEnglish());
    QCOMPARE(lz(QStringLiteral("Login")), QStringLiteral("登录"));
    QCOMPARE(Storage::getString(key),
             QStringLiteral(
                 R"({"translator_language_code":"zh","translator_country_code":"ZH","translator_script_code":null})"));

    // A later run restores Chinese before anything is looked up.
    l.switchLanguage(QStringLiteral("en"), false);
    // The switch to English above passed false, so storage still holds Chinese; restore reads it
    // back and Chinese lookups return.
    l.restore();
    QCOMPARE(l.languageCode(), QStringLiteral("zh"));
    QCOMPARE(l.countryCode(), QStringLiteral("ZH"));
    QCOMPARE(lz(QStringLiteral("Login")), QStringLiteral("登录"));
}

// freshStart leaves English active, so switching to "en" again emits nothing and stores nothing.
void TestLocalization::sameCodeDoesNothing()
{
    TempStore store;
    freshStart();
    auto &l = Localization::instance();
    QSignalSpy changed(&l, &Localization::languageChanged);
    l.switchLanguage(QStringLiteral("en"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!Storage::contains(key));
}

// ignoreMessage also makes the test fail if the warning is not printed, so the refusal must warn.
// The language, the signal and the storage all stay untouched.
void TestLocalization::unknownCodeRefused()
{
    TempStore store;
    freshStart();
    auto &l = Localization::instance();
    QSignalSpy changed(&l, &Localization::languageChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no table for language"));
    l.switchLanguage(QStringLiteral("fr"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(l.languageCode(), QStringLiteral("en"));
    QVERIFY(!Storage::contains(key));
}

// Starts from Chinese so that Khmer replaces a stored non-English choice.
void TestLocalization::sampleLanguages()
{
    TempStore store;
    freshStart();
    auto &l = Localization::instance();
    l.switchLanguage(QStringLiteral("zh"));

    // Khmer is stored: working labels fall back, the language test counts it as Chinese.
    l.switchLanguage(QStringLiteral("km"));
    QCOMPARE(l.localeIdentifier(), QStringLiteral("km_KH"));
    QVERIFY(!l.isEnglish());
    // The Khmer table has no "Login", so the lookup falls back instead of using another language's
    // text.
    QCOMPARE(lz(QStringLiteral("Login")), QStringLiteral("Login not found"));
    QCOMPARE(l.format(QStringLiteral("thisIs"), {"a", "b"}), QStringLiteral("នេះគឺជាកញ្ចប់a កំណែb."));
    QCOMPARE(l.fontFamily(), QStringLiteral("Font KM"));
    l.restore();
    // The Khmer switch was stored, so restore brings Khmer back.
    QCOMPARE(l.languageCode(), QStringLiteral("km"));

    // Japanese is not stored: a restart returns to Khmer.
    l.switchLanguage(QStringLiteral("ja"), false);
    // "title" is one of the Japanese table's two entries.
    QCOMPARE(lz(QStringLiteral("title")), QStringLiteral("ローカリゼーション"));
    l.restore();
    QCOMPARE(l.languageCode(), QStringLiteral("km"));
}

// Four stored values that restore must refuse: text that is not JSON, a JSON array, an unknown
// language code, and a code that is not a string.
void TestLocalization::unusableStoredChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("not json") << "zh";
    QTest::newRow("not an object") << "[\"zh\"]";
    QTest::newRow("unknown language") << R"({"translator_language_code":"fr","translator_country_code":"FR"})";
    QTest::newRow("language not text") << R"({"translator_language_code":1})";
}

// Chinese is made current without storing it. Ending in English then proves restore reset the
// language rather than keeping the current one. Each row's raw value is written over the key, and
// the warning is required.
void TestLocalization::unusableStoredChoice()
{
    QFETCH(QString, stored);
    TempStore store;
    auto &l = Localization::instance();
    l.switchLanguage(QStringLiteral("zh"), false);
    Storage::setString(key, stored);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored language is not usable"));
    l.restore();
    QCOMPARE(l.languageCode(), QStringLiteral("en"));
}

// No widgets are used, so a guiless application is enough.
QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
