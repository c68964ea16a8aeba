// The font families asked for are kept to those installed, in their order.
#include "app/app_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

class TestAppFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keepsInstalledInOrder_data();
    void keepsInstalledInOrder();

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

QTEST_MAIN(TestAppFonts)
#include "tst_app_fonts.moc"
