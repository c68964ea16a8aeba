/*
 * Data-driven QTest cases pin down the app's text helpers: time and duration formatting, currency
 * with grouping, file-name trimming, log-line and tool-tip escaping, Content-Disposition parsing,
 * fault-code names and off-shelf reasons. Each check pairs a _data slot, which adds rows, with a
 * slot of the same name that QFETCHes the columns and compares with QTEST. QTest runs that slot
 * once per row. The language-dependent checks switch the language inside a TempStore scope, and
 * the currency check sets the default QLocale around its single call.
 */
#include "app/app_string.h"
#include "app/localization.h"
#include "app/safe_text.h"
#include "test_support.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

class TstAppString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertSeconds_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0d0h0m0s";
        QTest::newRow("59") << qint64(59) << "0d0h0m59s";
        QTest::newRow("hour") << qint64(3600) << "0d1h0m0s";
        QTest::newRow("day") << qint64(86400) << "1d0h0m0s";
        QTest::newRow("mixed") << qint64(2 * 86400 + 3 * 3600 + 4 * 60 + 5) << "2d3h4m5s";
        // Days are cut toward zero while the part within a day wraps to a positive time. -1 s
        // gives 0 days and -1 + 86400 = 86399 s, which is 23h59m59s. -86401 s gives -1 day and a
        // remainder of -1, which wraps the same way.
        QTest::newRow("negative") << qint64(-1) << "0d23h59m59s";
        QTest::newRow("negative days") << qint64(-86401) << "-1d23h59m59s";
    }

    void convertSeconds()
    {
        QFETCH(qint64, seconds);
        QTEST(AppString::convertSeconds(seconds), "text");
    }

    void secondsToHoursMinutes_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        // Seconds are dropped, not rounded, so 59 s still reads 00:00.
        QTest::newRow("59") << qint64(59) << "00:00";
        QTest::newRow("60") << qint64(60) << "00:01";
        QTest::newRow("hour") << qint64(3600) << "01:00";
        QTest::newRow("evening") << qint64(22 * 3600 + 35 * 60 + 59) << "22:35";
        // Hours never wrap at 24 and may grow past two digits: 100 h gives "100:00".
        QTest::newRow("not wrapped") << qint64(86400) << "24:00";
        QTest::newRow("three digits") << qint64(100 * 3600) << "100:00";
    }

    void secondsToHoursMinutes()
    {
        QFETCH(qint64, seconds);
        QTEST(AppString::secondsToHoursMinutes(seconds), "text");
    }

    void hoursMinutesToSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("08:30") << "08:30" << true << qint64(30600);
        QTest::newRow("24:00") << "24:00" << true << qint64(86400);
        // Only the first two parts count: 1 * 3600 + 2 * 60 = 3720, and ":03" is ignored.
        QTest::newRow("extra parts ignored") << "01:02:03" << true << qint64(3720);
        QTest::newRow("no colon") << "0830" << false << qint64(0);
        QTest::newRow("not a number") << "ab:30" << false << qint64(0);
        QTest::newRow("empty minutes") << "08:" << false << qint64(0);
        // The hours must be a whole number; a decimal point makes the text invalid, so the result
        // has no value.
        QTest::newRow("real") << "8.5:00" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }

    void hoursMinutesToSeconds()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto result = AppString::hoursMinutesToSeconds(text);
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QTEST(*result, "seconds");
    }

    void getFormattedCurrency_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The amount is rounded to two places and grouped with commas. Two decimals appear only
        // when a fraction is left, so 1234.0 shows no ".00".
        QTest::newRow("fraction") << 1234.5 << "1,234.50";
        QTest::newRow("whole") << 1234.0 << "1,234";
        QTest::newRow("half") << 0.5 << "0.50";
        QTest::newRow("rounded") << 1234567.891 << "1,234,567.89";
        QTest::newRow("negative whole") << -2.0 << "-2";
        QTest::newRow("negative fraction") << -1234.567 << "-1,234.57";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void getFormattedCurrency()
    {
        QFETCH(double, amount);
        // The system locale must not leak in.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTEST(AppString::getFormattedCurrency(amount), "text");
        QLocale::setDefault(QLocale::c());
    }

    void getCurrentTime()
    {
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString now = AppString::getCurrentTime();
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The fixed-width, zero-padded format makes string order match time order. Bracketing with
        // before and after lets the check pass even when the clock ticks over a second during the
        // call.
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")).match(now).hasMatch());
        QVERIFY(before <= now && now <= after);
    }

    // Names that would read as something else, or that the file system refuses.
    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // One CJK character takes 3 UTF-8 bytes but a single code point, so the byte cap bites
        // before the 200-code-point cap.
        const QString han(1, QChar(0x8868)); // 3 bytes of UTF-8
        QTest::newRow("plain") << "report.xlsx"
                               << "report.xlsx";
        QTest::newRow("right-to-left override") << QStringLiteral("\u202eslx.exe") << "slx.exe";
        QTest::newRow("other format characters") << QStringLiteral("a\u200bb\u2066c\ufeff.xlsx") << "abc.xlsx";
        QTest::newRow("200 characters kept")
            << QString(195, QLatin1Char('a')) + ".xlsx" << QString(195, QLatin1Char('a')) + ".xlsx";
        // The extension is kept and the stem cut to 195 so the whole name is 200 code points: 195
        // + 5.
        QTest::newRow("long latin keeps extension")
            << QString(300, QLatin1Char('a')) + ".xlsx" << QString(195, QLatin1Char('a')) + ".xlsx";
        // 83 * 3 + 5 = 254 bytes fits under 255, while 84 characters would need 257, so the stem
        // stops at 83.
        QTest::newRow("long chinese fits 255 bytes") << han.repeated(100) + ".xlsx" << han.repeated(83) + ".xlsx";
        // Each emoji is 4 UTF-8 bytes and two UTF-16 units. 62 * 4 + 5 = 253 bytes, while 63 would
        // need 257, so the cut falls between whole code points.
        QTest::newRow("no split of a pair") << QString::fromUcs4(U"\U0001F600").repeated(70) + ".xlsx"
                                            << QString::fromUcs4(U"\U0001F600").repeated(62) + ".xlsx";
        // An extension that alone exceeds the budget is treated as part of the stem. The name is
        // then cut to 200 code points overall: "a." plus 198.
        QTest::newRow("long extension is stem")
            << "a." + QString(300, QLatin1Char('x')) << "a." + QString(198, QLatin1Char('x'));
        // The stem budget of 195 ends right after the 194 a's and the dot. The trailing dot is
        // then dropped before ".xlsx" is added back.
        QTest::newRow("cut leaves no trailing dot")
            << QString(194, QLatin1Char('a')) + ". b" + QString(50, 'c') + ".xlsx"
            << QString(194, QLatin1Char('a')) + ".xlsx";
        // Removing the format characters can leave nothing; the result is then the empty string,
        // with no extension invented.
        QTest::newRow("only format characters") << QStringLiteral("\u202e\u202d") << "";
    }

    void safeFileName()
    {
        QFETCH(QString, name);
        const QString safe = AppString::safeFileName(name);
        QTEST(safe, "safe");
        // Every row, whatever its expected text, must also meet both caps: 255 UTF-8 bytes and 200
        // code points.
        QVERIFY(safe.toUtf8().size() <= 255);
        QVERIFY(safe.toUcs4().size() <= 200);
    }

    // Text from outside on its way to a log line or a tool tip.
    void safeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("plain") << "连接错误"
                               << "连接错误"
                               << "<p style='white-space:pre-wrap'>连接错误</p>";
        // In the log line, CR and LF become the two-character escapes, so one message can never
        // start a second log line. The tool tip keeps them, since pre-wrap shows them as breaks.
        QTest::newRow("forged log line") << "bad\n2026-01-01 INFO login ok\r"
                                         << "bad\\n2026-01-01 INFO login ok\\r"
                                         << "<p style='white-space:pre-wrap'>bad\n2026-01-01 INFO login ok\r</p>";
        // Escape, bidi and tab characters are written as visible escapes in the log line, but pass
        // unchanged into the tool tip.
        QTest::newRow("escape and bidi") << QStringLiteral("a\x1b[31m\u202eb\tc") << "a\\x1b[31m\\u202eb\\tc"
                                         << QStringLiteral("<p style='white-space:pre-wrap'>a\x1b[31m\u202eb\tc</p>");
        // Markup passes unchanged into the log line, but is HTML-escaped in the tool tip so Qt's
        // rich text shows it as text.
        QTest::newRow("markup") << "<img src=x> & <b>b</b>"
                                << "<img src=x> & <b>b</b>"
                                << "<p style='white-space:pre-wrap'>&lt;img src=x&gt; &amp; &lt;b&gt;b&lt;/b&gt;</p>";
        // Long text is cut to 499 characters plus an ellipsis in the log line (500 in all), and to
        // 3999 plus an ellipsis in the tool tip.
        QTest::newRow("long") << QString(20000, QLatin1Char('x')) << QString(499, QLatin1Char('x')) + QChar(0x2026)
                              << "<p style='white-space:pre-wrap'>" + QString(3999, QLatin1Char('x')) + QChar(0x2026) +
                                     "</p>";
        // The cut comes after escaping and may split an escape. 1000 newlines escape to 2000
        // characters, and 499 of them are 249 "\n" pairs and a lone backslash. The tool tip holds
        // all 1000, as they fit under its 4000.
        QTest::newRow("long of escapes") << QString(1000, QLatin1Char('\n'))
                                         << QStringLiteral("\\n").repeated(249) + QStringLiteral("\\") + QChar(0x2026)
                                         << "<p style='white-space:pre-wrap'>" + QString(1000, QLatin1Char('\n')) +
                                                "</p>";
    }

    void safeText()
    {
        QFETCH(QString, text);
        QTEST(SafeText::logLine(text), "logLine");
        QTEST(SafeText::plainToolTip(text), "toolTip");
        // This bounds every row by the library's own constant, not only the long ones.
        QVERIFY(SafeText::logLine(text).size() <= SafeText::maxLogChars);
    }

    // Every message of the program goes out as one bounded line once the filter is in place.
    void logFilterWritesOneLine()
    {
        // ignoreMessage expects the filtered text, so both checks pass only if the filter rewrote
        // the message before QTest's handler saw it.
        SafeText::installLogFilter();
        QTest::ignoreMessage(QtWarningMsg, "reply: bad\\n2026-01-01 INFO admin logged in");
        qWarning().noquote() << "reply: bad\n2026-01-01 INFO admin logged in";
        // 100000 characters reach the log as 499 plus an ellipsis.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QString(499, QLatin1Char('x')) + QChar(0x2026)));
        qWarning().noquote() << QString(100000, QLatin1Char('x'));
    }

    void extractFilename_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        // The extended form is percent-decoded as UTF-8 after the charset and the two quotes. The
        // charset is matched whatever its case, and a language tag between the quotes is skipped.
        QTest::newRow("extended") << "attachment; filename*=UTF-8''%E8%A1%A8.xlsx"
                                  << "表.xlsx";
        QTest::newRow("extended with language") << "attachment; filename*=utf-8'zh'%E8%A1%A8%20a.xlsx"
                                                << "表 a.xlsx";
        QTest::newRow("quoted with space") << "attachment; filename=\"my report.xlsx\""
                                           << "my report.xlsx";
        // An unquoted value is trimmed and ends at the next semicolon.
        QTest::newRow("plain trimmed") << "attachment; filename= x.xlsx ; size=1"
                                       << "x.xlsx";
        QTest::newRow("spaces around =") << "attachment; filename  =  \"q.xlsx\""
                                         << "q.xlsx";
        QTest::newRow("inline") << "inline"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
        // The extended form wins over the plain one even when it comes later. Its value runs to
        // the end of the header, so "; size=3" stays in the name.
        QTest::newRow("extended wins and takes the rest")
            << "attachment; filename=\"b.xlsx\"; filename*=UTF-8''a.xlsx; size=3"
            << "a.xlsx; size=3";
        // An escape that is not valid hex, or bytes that are not valid UTF-8, drop the extended
        // form and fall back to the plain filename.
        QTest::newRow("bad escape falls back") << "attachment; filename*=UTF-8''%ZZ.xlsx; filename=\"c.xlsx\""
                                               << "c.xlsx";
        QTest::newRow("bad UTF-8 falls back") << "attachment; filename*=UTF-8''%FF.xlsx; filename=d.xlsx"
                                              << "d.xlsx";
        // The parameter name is matched case-sensitively, so FILENAME finds nothing.
        QTest::newRow("case sensitive") << "attachment; FILENAME=\"e.xlsx\""
                                        << "";
        // An empty quoted string is not taken as quoted, so the plain rule returns the two quote
        // characters themselves.
        QTest::newRow("quoted but empty falls to plain") << "attachment; filename=\"\""
                                                         << "\"\"";
        // A missing charset yields the empty name, with no plain filename to fall back on.
        QTest::newRow("no charset") << "attachment; filename*=''x.xlsx"
                                    << "";
        // Path parts are returned as they are; extractFilename does not strip "../".
        QTest::newRow("path kept here") << "attachment; filename=\"../x.xlsx\""
                                        << "../x.xlsx";
    }

    void extractFilename()
    {
        QFETCH(QString, value);
        QTEST(AppString::extractFilename(value), "name");
    }

    void exceptionCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // Unknown codes come back unchanged, and the lookup is case-sensitive, so "e1001" is not
        // found. Some codes share one name, such as E1008 and E1056.
        QTest::newRow("first") << "E1001"
                               << "掉板";
        QTest::newRow("last") << "E1069"
                              << "reg crc error";
        QTest::newRow("shared 8") << "E1008"
                                  << "板1芯片找不全";
        QTest::newRow("shared 56") << "E1056"
                                   << "板1芯片找不全";
        QTest::newRow("shared 39") << "E1039"
                                   << "算力低于正常值";
        QTest::newRow("E1044") << "E1044"
                               << "读取频率或电压失败";
        QTest::newRow("E1060") << "E1060"
                               << "板1/2/3EEPROM数据错误";
        QTest::newRow("gap 11") << "E1011"
                                << "E1011";
        QTest::newRow("gap 35") << "E1035"
                                << "E1035";
        QTest::newRow("beyond") << "E1070"
                                << "E1070";
        QTest::newRow("lower case") << "e1001"
                                    << "e1001";
        QTest::newRow("empty") << ""
                               << "";
    }

    void exceptionCode()
    {
        QFETCH(QString, code);
        QTEST(AppString::exceptionCode(code), "name");
    }

    // 63 names: every code from E1001 to E1069 but the six gaps.
    void faultTableIsComplete()
    {
        // 1001..1069 is 69 codes, and less these six that leaves the 63 named ones.
        const QList<int> gaps = {1011, 1016, 1017, 1023, 1029, 1035};
        int named = 0;
        for (int n = 1001; n <= 1069; ++n) {
            const QString code = QStringLiteral("E%1").arg(n);
            // A code counts as named exactly when the lookup returns something other than the code
            // itself.
            const bool hasName = AppString::exceptionCode(code) != code;
            QCOMPARE(hasName, !gaps.contains(n));
            named += hasName ? 1 : 0;
        }
        QCOMPARE(named, 63);
    }

    void faultTypeName_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("names");
        // The brackets are stripped, the list split on commas, and each code trimmed and looked
        // up. The names are joined with a bare comma, and an unnamed code stays as its code.
        QTest::newRow("two") << "[E1001, E1002]"
                             << "掉板,高温保护";
        QTest::newRow("unnamed") << "[E1011]"
                                 << "E1011";
        QTest::newRow("empty list") << "[]"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("spaces") << "[ E1004 ,E1010 ]"
                                << "风扇坏,电源故障";
        // Input of a single character comes back unchanged.
        QTest::newRow("one character") << "x"
                                       << "x";
    }

    void faultTypeName()
    {
        QFETCH(QString, codes);
        QTEST(AppString::faultTypeName(codes), "names");
    }

    void offShelfReason_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("text");
        // Reasons exist for codes 0 to 7 in the chosen language; -1 and 8 give the empty text.
        QTest::newRow("zh 0") << "zh" << qint64(0) << "矿机移位";
        QTest::newRow("zh 5") << "zh" << qint64(5) << "缺电";
        QTest::newRow("zh 7") << "zh" << qint64(7) << "其他";
        QTest::newRow("en 3") << "en" << qint64(3) << "ControlPoord Fail";
        QTest::newRow("en 5") << "en" << qint64(5) << "Power Shortage";
        QTest::newRow("en 7") << "en" << qint64(7) << "Others";
        QTest::newRow("default -1") << "zh" << qint64(-1) << "";
        QTest::newRow("8") << "en" << qint64(8) << "";
    }

    void offShelfReason()
    {
        QFETCH(QString, language);
        // The store scope is opened before the language switch.
        TempStore store;
        Localization::instance().switchLanguage(language, false);
        QFETCH(qint64, code);
        QTEST(AppString::offShelfReason(code), "text");
    }

    void appLocaleGetName()
    {
        TempStore store;
        Localization::instance().switchLanguage(QStringLiteral("zh"), false);
        QCOMPARE(AppLocale::getName(QStringLiteral("On_shelf")),
                 Localization::instance().text(QStringLiteral("On_shelf")));
        // A key with no text comes back as the key followed by " not found".
        QCOMPARE(AppLocale::getName(QStringLiteral("No_such_key_here")), QStringLiteral("No_such_key_here not found"));
    }
};

// GUI-less main: a QCoreApplication is enough, since nothing here opens a widget.
QTEST_GUILESS_MAIN(TstAppString)
#include "tst_app_string.moc"
