#include "heap_ahead.h"

#include "huge_pages.h"
#include "start_switches.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define ZORVEK_HEAP_AHEAD 1
#endif

namespace HeapAhead {

namespace {

#ifdef ZORVEK_HEAP_AHEAD
// Setting any of glibc's thresholds stops it adjusting them by itself; finish() leaves them where
// that adjustment would put them once a block of start-up's largest size is freed.
constexpr int largestHeapBlock = 1024 * 1024;
constexpr int growingThreshold = 16 * 1024 * 1024;
constexpr int keptRoomUntilFinish = 64 * 1024 * 1024;

// Joined at exit when no first frame came.
std::jthread &worker()
{
    static std::jthread populating;
    return populating;
}

bool &started()
{
    static bool once = false;
    return once;
}

// Holds the start of the grown room below its first huge page until finish(), so that start-up's
// blocks come from the huge pages.
void *&headBlock()
{
    static void *block = nullptr;
    return block;
}

// In steps, lowest first, so that the UI thread, which takes the heap from its low end, finds the
// first pages ready soonest, and its own mappings (a font file, a large image) never wait long for
// the address space. Each byte read lies in the range: a sanitizer sees only what was asked for.
void makePresentRange(const char *begin, const char *end)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    constexpr uintptr_t step = 512 * 1024;
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t last = reinterpret_cast<uintptr_t>(end);
    for (uintptr_t at = first & ~(page - 1); at < last; at += step) {
        const uintptr_t stepEnd = std::min(last, at + step);
        if (madvise(reinterpret_cast<void *>(at), stepEnd - at, MADV_POPULATE_WRITE) != 0)
            return; // an older kernel
        for (uintptr_t byte = std::max(at, first); byte < stepEnd; byte = (byte & ~(page - 1)) + page)
            (void)__atomic_load_n(reinterpret_cast<const char *>(byte), __ATOMIC_RELAXED);
    }
}
#endif

} // namespace

void start(long bytes)
{
#ifdef ZORVEK_HEAP_AHEAD
    if (started() || bytes <= 0)
        return;
    started() = true;
    // Kept until finish(): the grown room is never trimmed, and blocks of up to 1 MB (a font's
    // shaping tables) come from it instead of being mapped each on its own.
    mallopt(M_TRIM_THRESHOLD, keptRoomUntilFinish);
    // One block just larger than the free room at the heap's end makes the heap grow; freed, it
    // leaves the whole room at the end.
    char *const before = static_cast<char *>(sbrk(0));
    const size_t room = mallinfo2().keepcost;
    // With huge pages the block ends on a huge page's boundary, where the allocator writes the
    // header of the room left after it: a page written before huge pages are asked for keeps the
    // 2 MB around it in small pages.
    const uintptr_t huge = StartSwitches::on("heap-hugepages") ? HugePages::size() : 0;
    const uintptr_t hugeEnd = huge ? (reinterpret_cast<uintptr_t>(before) + size_t(bytes) + huge - 1) & ~(huge - 1) : 0;
    const size_t block =
        huge ? room + (hugeEnd - reinterpret_cast<uintptr_t>(before)) - sizeof(size_t) : room + size_t(bytes);
    bool endsOnHugePage = false;
    mallopt(M_MMAP_THRESHOLD, growingThreshold);
    if (block < size_t(growingThreshold)) {
        if (void *growing = malloc(block)) {
            endsOnHugePage =
                huge && static_cast<char *>(sbrk(0)) - mallinfo2().keepcost == reinterpret_cast<char *>(hugeEnd);
            free(growing);
        }
    }
    char *const end = static_cast<char *>(sbrk(0));
    // The whole free room, from its start, where the next blocks are taken.
    char *const roomStart = end - mallinfo2().keepcost;
    const uintptr_t hugeBegin = (reinterpret_cast<uintptr_t>(roomStart) + huge - 1) & ~(huge - 1);
    // Another allocator (a sanitizer's, valgrind's) leaves the heap as it was.
    const bool grown = before != reinterpret_cast<char *>(-1) && end - before >= bytes;
    // In huge pages the UI thread's first write in each 2 MB takes one fault instead of 512, and
    // pages never written take no memory: no worker is needed.
    if (grown && endsOnHugePage && hugeBegin < hugeEnd &&
        HugePages::advise(reinterpret_cast<void *>(hugeBegin), hugeEnd - hugeBegin)) {
        // The room below the first huge page is held until finish(), so that start-up's blocks come
        // from the huge pages; taken from elsewhere (a free block that fitted), it is let go at once.
        if (const size_t below = hugeBegin - reinterpret_cast<uintptr_t>(roomStart); below > 0) {
            void *const head = malloc(below - sizeof(size_t));
            if (end - mallinfo2().keepcost == reinterpret_cast<char *>(hugeBegin))
                headBlock() = head;
            else
                free(head);
        }
        // Where they did not come (turned off for the process, no 2 MB of free memory at hand), each
        // small page would cost the UI thread a fault.
        if (HugePages::given(reinterpret_cast<void *>(hugeBegin))) {
            mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
            return;
        }
        // Small pages after all: the room is made present as without huge pages.
        free(headBlock());
        headBlock() = nullptr;
    }
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    if (!grown)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    char *const from = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(roomStart) & ~uintptr_t(page - 1));
    // As much as was asked for, where the room was grown to a huge page's boundary for nothing.
    char *const to = huge ? std::min(end, before + bytes) : end;
    // The room stays mapped while the worker reads it: the heap is not trimmed before finish(),
    // which joins the worker first.
    worker() = std::jthread([from, to] { makePresentRange(from, to); });
#else
    (void)bytes;
#endif
}

std::jthread populate(const void *begin, size_t bytes)
{
#ifdef ZORVEK_HEAP_AHEAD
    if (bytes > 0)
        return std::jthread([begin, bytes] { makePresent(begin, bytes); });
#else
    (void)begin;
    (void)bytes;
#endif
    return {};
}

void makePresent(const void *begin, size_t bytes)
{
#ifdef ZORVEK_HEAP_AHEAD
    const char *const from = static_cast<const char *>(begin);
    makePresentRange(from, from + bytes);
#else
    (void)begin;
    (void)bytes;
#endif
}

void finish()
{
#ifdef ZORVEK_HEAP_AHEAD
    if (worker().joinable())
        worker().join();
    if (!started())
        return;
    free(headBlock());
    headBlock() = nullptr;
    mallopt(M_TRIM_THRESHOLD, 2 * largestHeapBlock);
#endif
}

} // namespace HeapAhead
