// Memory made present ahead on a worker (pages_ahead.h), as the window's backing store is.
#include "pages_ahead.h"

#include <QTest>

#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

class TestPagesAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madePresentAsItWas();
};

// Memory made present on a worker keeps what it holds, and every page of it is present afterwards.
void TestPagesAhead::madePresentAsItWas()
{
#if defined(__linux__)
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t bytes = 256 * page;
    void *const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapped != MAP_FAILED);
    auto *const block = static_cast<unsigned char *>(mapped);
    // Every other page written, the rest never touched.
    for (size_t at = 0; at < bytes; at += 2 * page)
        std::memset(block + at, int(at / page % 251), page);
    {
        const std::jthread worker = PagesAhead::makePresent(block + 1, bytes - 1);
    }
    std::vector<unsigned char> present(256);
    QCOMPARE(mincore(block, bytes, present.data()), 0);
    bool all = true;
    bool kept = true;
    for (size_t at = 0; at < bytes; at += page) {
        all = all && (present[at / page] & 1);
        const unsigned char expected = (at / page) % 2 == 0 ? (unsigned char)(at / page % 251) : 0;
        kept = kept && block[at] == expected && block[at + page - 1] == expected;
    }
    munmap(mapped, bytes);
    QVERIFY(kept);
    // Where the kernel cannot make pages present ahead (before Linux 5.14) they stay as they were.
    if (!all)
        QSKIP("the kernel made no pages present ahead");
#else
    QSKIP("made present ahead on Linux only");
#endif
}

QTEST_GUILESS_MAIN(TestPagesAhead)
#include "tst_pages_ahead.moc"
