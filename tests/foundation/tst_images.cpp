// Every image name the code asks for has a picture behind it.
#include "ui/app_images.h"

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

class TestImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNameUsedRenders();
    void unknownNameIsNull();
    void pictureInBandsIsTheDrawnOne_data();
    void pictureInBandsIsTheDrawnOne();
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

void TestImages::pictureInBandsIsTheDrawnOne_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("login window") << QSize(1206, 720);
    QTest::newRow("rows not a multiple of the bands") << QSize(301, 181);
    QTest::newRow("fewer rows than bands") << QSize(40, 1);
}

// A picture drawn in bands is the picture drawn in one go, every row in its place.
void TestImages::pictureInBandsIsTheDrawnOne()
{
    QFETCH(QSize, size);
    const QString name = QStringLiteral("images/login_bgd.png");
    const QImage prepared = AppImages::drawHere(name, size, 1.0);

    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QSvgRenderer renderer(QStringLiteral(":/images/login_bgd.svg"));
        QVERIFY(renderer.isValid());
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QCOMPARE(prepared.size(), drawn.size());
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(prepared.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int d = qMax(qMax(qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x]))),
                               qMax(qAbs(qBlue(a[x]) - qBlue(b[x])), qAbs(qAlpha(a[x]) - qAlpha(b[x]))));
            worst = qMax(worst, d);
        }
    }
    // Rounding where the bands meet may differ by a step; a shifted or missing band does not.
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a pixel differs by %1").arg(worst)));
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
