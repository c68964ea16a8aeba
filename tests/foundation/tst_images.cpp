// Every image name the code asks for has a picture behind it.
#include "ui/app_images.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <thread>

class TestImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNameUsedRenders();
    void unknownNameIsNull();
    void pictureDrawnHereIsThePixmapsPicture_data();
    void pictureDrawnHereIsThePixmapsPicture();
};

void TestImages::everyNameUsedRenders()
{
    static const QRegularExpression literal(
        QStringLiteral(R"re("((?:images|assets)/[A-Za-z0-9_\-./]+\.(?:png|ico|svg|jpg|gif))")re"));
    QSet<QString> names;
    QDirIterator it(QStringLiteral(ZORVEK_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : literal.globalMatch(text))
            names.insert(match.captured(1));
    }
    for (const QString &name : std::as_const(names)) {
        const QPixmap pixmap = AppImages::pixmap(name, QSize(32, 32));
        QVERIFY2(!pixmap.isNull(), qPrintable(name + " has no picture"));
        QVERIFY2(!AppImages::icon(name).isNull(), qPrintable(name));
    }
    // Every kept source renders too, whether or not code names it yet.
    for (const QString &name : AppImages::names())
        QVERIFY2(!AppImages::pixmap(name + ".png", QSize(24, 24)).isNull(), qPrintable(name));
}

void TestImages::unknownNameIsNull()
{
    QVERIFY(AppImages::pixmap(QStringLiteral("images/does_not_exist.png"), QSize(16, 16)).isNull());
    QVERIFY(!AppImages::exists(QStringLiteral("images/does_not_exist.png")));
}

void TestImages::pictureDrawnHereIsThePixmapsPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("login window") << QSize(1206, 720);
    QTest::newRow("odd size") << QSize(301, 181);
    QTest::newRow("one row") << QSize(40, 1);
}

// A picture drawn on a worker is the one the UI thread's pixmap shows, pixel for pixel.
void TestImages::pictureDrawnHereIsThePixmapsPicture()
{
    QFETCH(QSize, size);
    const QString name = QStringLiteral("images/login_bgd.png");
    QImage drawnHere;
    std::thread([&] { drawnHere = AppImages::drawHere(name, size, 1.0); }).join();
    // The pixmap of an opaque picture is held without its alpha channel.
    QCOMPARE(drawnHere, AppImages::pixmap(name, size).toImage().convertedTo(drawnHere.format()));
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
