#include "utils/heap_ahead.h"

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
    if (room + size_t(bytes) < size_t(growingThreshold)) {
        mallopt(M_MMAP_THRESHOLD, growingThreshold);
        if (void *block = malloc(room + size_t(bytes)))
            free(block);
    }
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    char *const end = static_cast<char *>(sbrk(0));
    // Another allocator (a sanitizer's, valgrind's) leaves the heap as it was.
    if (before == reinterpret_cast<char *>(-1) || end - before < bytes)
        return;
    // The whole free room, from its start, where the next blocks are taken.
    const long page = sysconf(_SC_PAGESIZE);
    char *const from = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(end - mallinfo2().keepcost) &
                                                ~uintptr_t(page - 1));
    // The room stays mapped while the worker reads it: the heap is not trimmed before finish(),
    // which joins the worker first.
    worker() = std::jthread([from, end] { makePresentRange(from, end); });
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
    mallopt(M_TRIM_THRESHOLD, 2 * largestHeapBlock);
#endif
}

} // namespace HeapAhead
