// A picture made ahead reaches only the paint that asks for it by the same name, size and ratio, and
// only once; an ask that does not match leaves the offer for the one that does.
#include "shell/picture_hand_over.h"

#include <QColor>
#include <QImage>
#include <QTest>

class TestPictureHandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void handsOverOnlyWhatMatchesOnce_data();
    void handsOverOnlyWhatMatchesOnce();
};

void TestPictureHandOver::cleanup()
{
    PictureHandOver::clear();
}

void TestPictureHandOver::handsOverOnlyWhatMatchesOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("handed");
    // Offered: "background", 1206 x 720 at ratio 1.
    QTest::newRow("name, size and ratio") << QStringLiteral("background") << QSize(1206, 720) << 1.0 << true;
    QTest::newRow("another name") << QStringLiteral("backdrop") << QSize(1206, 720) << 1.0 << false;
    QTest::newRow("another width") << QStringLiteral("background") << QSize(1207, 720) << 1.0 << false;
    QTest::newRow("another height") << QStringLiteral("background") << QSize(1206, 719) << 1.0 << false;
    QTest::newRow("another ratio") << QStringLiteral("background") << QSize(1206, 720) << 2.0 << false;
}

void TestPictureHandOver::handsOverOnlyWhatMatchesOnce()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, handed);
    const QString offeredName = QStringLiteral("background");
    const QSize offeredSize(1206, 720);
    QImage made(offeredSize, QImage::Format_RGB32);
    made.fill(QColor(0x1A6D27));
    std::promise<QImage> making;
    making.set_value(made);
    PictureHandOver::offer(offeredName, offeredSize, 1.0, making.get_future().share());

    const QImage asked = PictureHandOver::take(name, size, ratio);
    QCOMPARE(asked, handed ? made : QImage());
    // Taken once: after a match nothing is left; after a mismatch the offer waits for its own ask.
    const QImage again = PictureHandOver::take(offeredName, offeredSize, 1.0);
    QCOMPARE(again, handed ? QImage() : made);
    QVERIFY(PictureHandOver::take(offeredName, offeredSize, 1.0).isNull());
}

QTEST_GUILESS_MAIN(TestPictureHandOver)
#include "tst_picture_hand_over.moc"
