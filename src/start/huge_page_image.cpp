/*
 * Makes images whose pixels sit in a block aligned to a huge page and advised for transparent huge
 * pages. It falls back to a plain QImage when huge pages are off, the "image-hugepages" switch is
 * off, the image is under a megabyte, the row is too wide for an int, or allocation fails. The
 * image frees the block through freeBlock.
 */
#include "huge_page_image.h"

#include "huge_pages.h"
#include "start_switches.h"

#include <cstdlib>
#include <limits>

namespace {

// Smaller images would gain little and could take twice their size.
constexpr qsizetype smallestImage = 1024 * 1024;

void freeBlock(void *block)
{
    std::free(block);
}

} // namespace

QImage HugePageImage::make(const QSize &size, QImage::Format format, bool *inHugePages)
{
    if (inHugePages)
        *inHugePages = false;
    const qsizetype hugePage = qsizetype(HugePages::size());
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (hugePage == 0 || size.isEmpty() || depth <= 0 || !StartSwitches::on("image-hugepages"))
        return QImage(size, format);
    // Rows as QImage lays them out: whole 32-bit words.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes < smallestImage)
        return QImage(size, format);
    // Example with 2 MB huge pages: 3,000,000 bytes round up to 2 pages, 4,194,304 bytes.
    const qsizetype blockSize = (bytes + hugePage - 1) / hugePage * hugePage;
    void *block = std::aligned_alloc(size_t(hugePage), size_t(blockSize));
    if (!block)
        return QImage(size, format);
    const bool advised = HugePages::advise(block, size_t(blockSize));
    QImage image(static_cast<uchar *>(block), size.width(), size.height(), bytesPerLine, format, freeBlock, block);
    if (image.isNull()) {
        std::free(block);
        return QImage(size, format);
    }
    if (inHugePages)
        *inHugePages = advised && HugePages::given(block);
    return image;
}
