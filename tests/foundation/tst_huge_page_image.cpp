// An image whose pixels lie in a block of our own behaves as an image that owns its pixels: laid
// out as QImage lays them out, drawn the same, shared by copies until one is written to, and freed
// once, with the last image or pixmap that holds it (the sanitizers report a block freed twice,
// used after it was freed, or never freed).
#include "huge_page_image.h"
#include "huge_pages.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <cstdlib>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

namespace {

// A picture with edges and gradients, so that a misplaced row or byte shows.
void drawInto(QImage &image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor(20, 120, 220, 200));
    gradient.setColorAt(1, QColor(240, 90, 30, 255));
    painter.setBrush(gradient);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QRectF(image.rect()).adjusted(5.5, 7.5, -11.5, -3.5));
}

} // namespace

class TestHugePageImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysWhenNoHugePagesCame();
    void checkKeepsWhatIsWritten();
    void behavesAsAnOwnedImage_data();
    void behavesAsAnOwnedImage();
    void pixmapKeepsThePixels();
};

// Where the process may have no huge pages the image says so, and its callers make its pages present
// ahead as before. First, before any freed block of this size could be handed out again.
void TestHugePageImage::saysWhenNoHugePagesCame()
{
#if defined(Q_OS_LINUX)
    QCOMPARE(prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
    bool inHugePages = true;
    const QImage image = HugePageImage::make(QSize(1206, 720), QImage::Format_ARGB32_Premultiplied, &inHugePages);
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    QCOMPARE(image.size(), QSize(1206, 720));
    QVERIFY(!inHugePages);
#else
    QSKIP("huge pages are asked for on Linux only");
#endif
}

// The check makes the first page present without writing to it: in the heap's room that page holds
// the allocator's header of the free room.
void TestHugePageImage::checkKeepsWhatIsWritten()
{
    const size_t hugePage = HugePages::size();
    if (hugePage == 0)
        QSKIP("the kernel gives no huge pages on request here");
    void *const block = std::aligned_alloc(hugePage, hugePage);
    QVERIFY(block);
    HugePages::advise(block, hugePage);
    const char header[] = "the room's header";
    std::memcpy(block, header, sizeof header);
    HugePages::given(block);
    const bool kept = std::memcmp(block, header, sizeof header) == 0;
    std::free(block);
    QVERIFY(kept);
}

void TestHugePageImage::behavesAsAnOwnedImage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("login window") << QSize(1206, 720) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("rows padded to whole words") << QSize(999, 500) << QImage::Format_RGB888;
    QTest::newRow("exactly two huge pages") << QSize(1024, 1024) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("smaller than a megabyte") << QSize(300, 200) << QImage::Format_ARGB32_Premultiplied;
}

void TestHugePageImage::behavesAsAnOwnedImage()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    const QImage plain(size, format);
    QImage image = HugePageImage::make(size, format);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), format);
    QCOMPARE(image.bytesPerLine(), plain.bytesPerLine());
    QCOMPARE(image.sizeInBytes(), plain.sizeInBytes());
    const uchar *block = image.constBits();
    if (const quintptr hugePage = HugePages::size(); hugePage > 0 && image.sizeInBytes() >= 1024 * 1024)
        QCOMPARE(quintptr(block) % hugePage, quintptr(0));

    // Its only holder writes into the block itself.
    QCOMPARE(image.bits(), block);
    drawInto(image);
    QImage expected = plain;
    drawInto(expected);
    QCOMPARE(image, expected);

    // A copy shares the block until it is written to; then it draws on pixels of its own.
    QImage copy = image;
    QCOMPARE(copy.constBits(), block);
    copy.fill(Qt::white);
    QVERIFY(copy.constBits() != block);
    QCOMPARE(image, expected);
    QCOMPARE(image.constBits(), block);
}

// A pixmap made from the image holds its pixels after the image is gone.
void TestHugePageImage::pixmapKeepsThePixels()
{
    QImage image = HugePageImage::make(QSize(1206, 720), QImage::Format_ARGB32_Premultiplied);
    drawInto(image);
    const QImage expected = image.copy();
    QPixmap pixmap = QPixmap::fromImage(image, Qt::NoOpaqueDetection);
    image = QImage();
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

QTEST_MAIN(TestHugePageImage)
#include "tst_huge_page_image.moc"
