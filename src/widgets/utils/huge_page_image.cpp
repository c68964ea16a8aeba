#include "utils/huge_page_image.h"

#include <QtGlobal>

#include <cstdlib>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The size of a huge page made of page tables' middle level: x86-64's, and arm64's with 4 KB pages.
constexpr qsizetype hugePage = 2 * 1024 * 1024;
// Smaller images would gain little and could take twice their size.
constexpr qsizetype smallestImage = 1024 * 1024;

void freeBlock(void *block)
{
    std::free(block);
}

#if defined(Q_OS_LINUX)
// Whether the block's pages come without a fault each: once its first byte is written, the page
// after it is present only where the kernel gave a huge page (or the allocator reused pages).
bool givenHugePage(uchar *block)
{
    const long page = sysconf(_SC_PAGESIZE);
    *static_cast<volatile uchar *>(block) = 0;
    unsigned char present = 0;
    return page > 0 && page < hugePage && mincore(block + page, size_t(page), &present) == 0 && (present & 1);
}
#endif

} // namespace

QImage HugePageImage::make(const QSize &size, QImage::Format format, bool *inHugePages)
{
    if (inHugePages)
        *inHugePages = false;
#if defined(Q_OS_LINUX)
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return QImage(size, format);
    // Rows as QImage lays them out: whole 32-bit words.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes < smallestImage)
        return QImage(size, format);
    const qsizetype blockSize = (bytes + hugePage - 1) / hugePage * hugePage;
    void *block = std::aligned_alloc(size_t(hugePage), size_t(blockSize));
    if (!block)
        return QImage(size, format);
    // Not an error where the kernel has no huge pages: the block is then as any other.
    const bool advised = madvise(block, size_t(blockSize), MADV_HUGEPAGE) == 0;
    QImage image(static_cast<uchar *>(block), size.width(), size.height(), bytesPerLine, format, freeBlock, block);
    if (image.isNull()) {
        std::free(block);
        return QImage(size, format);
    }
    if (inHugePages)
        *inHugePages = advised && givenHugePage(static_cast<uchar *>(block));
    return image;
#else
    return QImage(size, format);
#endif
}
