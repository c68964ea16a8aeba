#include "pages_ahead.h"

#if defined(__linux__)
#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace PagesAhead {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)

namespace {

// In steps, lowest first, so that the first pages are ready soonest and the UI thread's own mappings
// never wait long for the address space. Each byte read lies in the range: a sanitizer sees only what
// was asked for.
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

} // namespace

std::jthread makePresent(const void *begin, size_t bytes)
{
    if (bytes == 0)
        return {};
    const char *const from = static_cast<const char *>(begin);
    return std::jthread([from, bytes] { makePresentRange(from, from + bytes); });
}

#else

std::jthread makePresent(const void *, size_t)
{
    return {};
}

#endif

} // namespace PagesAhead
