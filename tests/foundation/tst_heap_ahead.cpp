// The heap grown ahead of the first page (heap_ahead.h), with glibc's own allocator: this program is
// built without the sanitizers, which bring an allocator of their own that the heap is left to.
#include "heap_ahead.h"
#include "huge_pages.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

class TestHeapAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hugePageCheckKeepsWhatIsWritten();
    void madePresentAsItWas();
    void grownRoomKeptUntilTheFirstFrame();
};

// The huge-page check makes the first page present without writing to it: in the heap's room that
// page holds the allocator's header of the free room.
void TestHeapAhead::hugePageCheckKeepsWhatIsWritten()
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

// Memory made present on a worker keeps what it holds, and every page of it is present afterwards.
void TestHeapAhead::madePresentAsItWas()
{
#if defined(__GLIBC__) && defined(__linux__)
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t bytes = 256 * page;
    void *const mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapped != MAP_FAILED);
    auto *const block = static_cast<unsigned char *>(mapped);
    // Every other page written, the rest never touched.
    for (size_t at = 0; at < bytes; at += 2 * page)
        std::memset(block + at, int(at / page % 251), page);
    {
        const std::jthread worker = HeapAhead::populate(block + 1, bytes - 1);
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
    QSKIP("made present ahead on Linux with glibc only");
#endif
}

// Grown once at start, the heap keeps its room until the first frame, however much is freed meanwhile;
// after it the room left unused goes back to the system.
void TestHeapAhead::grownRoomKeptUntilTheFirstFrame()
{
#if defined(__GLIBC__) && defined(__linux__)
    if (mallinfo2().arena == 0)
        QSKIP("the allocator is not glibc's own (valgrind)");
    constexpr long grown = 6 * 1024 * 1024;
    char *const before = static_cast<char *>(sbrk(0));
    HeapAhead::start(grown);
    char *const end = static_cast<char *>(sbrk(0));
    QVERIFY2(end - before >= grown, "the heap did not grow");
    HeapAhead::start(grown); // once only
    QVERIFY(static_cast<char *>(sbrk(0)) == end);
    // A large block taken and freed, as a face's shaping tables are.
    const auto takeAndFree = [] {
        const std::unique_ptr<char[]> block(new char[512 * 1024]);
        std::memset(block.get(), 1, 512 * 1024);
    };
    takeAndFree();
    QVERIFY(static_cast<char *>(sbrk(0)) == end);
    HeapAhead::finish();
    takeAndFree();
    QVERIFY(static_cast<char *>(sbrk(0)) < end);
#else
    QSKIP("the heap is grown ahead on Linux with glibc only");
#endif
}

QTEST_GUILESS_MAIN(TestHeapAhead)
#include "tst_heap_ahead.moc"
