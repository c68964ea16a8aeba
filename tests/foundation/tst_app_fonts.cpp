// The font families asked for are kept to those installed, in their order; found ahead by the
// program's start-up, they are the same.
#include "shell/app_fonts.h"
#include "tuned_start.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

class TestAppFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void consoleFamiliesResolvedAhead();
    void keepsInstalledInOrder_data();
    void keepsInstalledInOrder();
    void agreesWithTheFontDatabase_data();
    void agreesWithTheFontDatabase();

private:
    QString m_first;
    QString m_second;
};

void TestAppFonts::initTestCase()
{
    const QStringList families = QFontDatabase::families();
    QVERIFY2(families.size() >= 2, "two installed font families are needed");
    m_first = families.at(0);
    m_second = families.at(1);
}

// The console's names are resolved on the configuration's thread before the application asks, and
// a worker keeps the answer for the first text; it is the one Qt's own family check gives.
void TestAppFonts::consoleFamiliesResolvedAhead()
{
    {
        const auto besideApplication = TunedStart::beforeApplication(0, nullptr);
    }
    TunedStart::install();
    QStringList expected;
    for (const QString &family : AppFonts::consoleFamilies()) {
        if (QFontDatabase::hasFamily(family))
            expected.append(family);
    }
    QVERIFY2(!expected.isEmpty(), "one of the console's families is needed");
    QCOMPARE(AppFonts::uiFamilies(), expected);
    QCOMPARE(TunedStart::findInstalled(AppFonts::consoleFamilies()), expected);
}

void TestAppFonts::keepsInstalledInOrder_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("expected");
    const QString missing = QStringLiteral("Zorvek Missing Face");
    // Placeholders: "1" and "2" stand for two installed families.
    QTest::newRow("missing first") << QStringList{missing, QStringLiteral("1")} << QStringList{QStringLiteral("1")};
    QTest::newRow("order kept") << QStringList{QStringLiteral("2"), missing, QStringLiteral("1")}
                                << QStringList{QStringLiteral("2"), QStringLiteral("1")};
    QTest::newRow("all installed") << QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                   << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    QTest::newRow("none installed") << QStringList{missing, QStringLiteral("Zorvek Other Missing")}
                                    << QStringList{missing, QStringLiteral("Zorvek Other Missing")};
}

void TestAppFonts::keepsInstalledInOrder()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, expected);
    const auto real = [this](QStringList list) {
        for (QString &family : list) {
            if (family == QLatin1String("1"))
                family = m_first;
            else if (family == QLatin1String("2"))
                family = m_second;
        }
        return list;
    };
    QCOMPARE(AppFonts::installed(real(asked)), real(expected));
    QCOMPARE(AppFonts::installed(real(asked)), real(expected)); // the kept answer
}

// Generic names and aliases resolve through the font configuration, where the start finds them ahead,
// as Qt's own check resolves them.
void TestAppFonts::agreesWithTheFontDatabase_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("installed") << QStringLiteral("1");
    QTest::newRow("other case") << QStringLiteral("1 lower");
    QTest::newRow("sans-serif") << QStringLiteral("sans-serif");
    QTest::newRow("serif") << QStringLiteral("serif");
    QTest::newRow("monospace") << QStringLiteral("monospace");
    QTest::newRow("metric alias") << QStringLiteral("Arial");
    QTest::newRow("Chinese name") << QStringLiteral("微软雅黑");
    QTest::newRow("missing") << QStringLiteral("Zorvek Missing Face");
    QTest::newRow("empty") << QString();
}

void TestAppFonts::agreesWithTheFontDatabase()
{
    QFETCH(QString, family);
    if (family == QLatin1String("1"))
        family = m_first;
    else if (family == QLatin1String("1 lower"))
        family = m_first.toLower();
    // A second installed family keeps the answer from falling back to everything asked.
    const QString anchor = family.compare(m_second, Qt::CaseInsensitive) == 0 ? m_first : m_second;
    const QStringList present = TunedStart::findInstalled({family, anchor});
    QCOMPARE(present.contains(family), QFontDatabase::hasFamily(family));
    QVERIFY(present.contains(anchor));
}

QTEST_MAIN(TestAppFonts)
#include "tst_app_fonts.moc"
