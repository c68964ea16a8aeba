/*
 * Reads once from sysfs whether the kernel gives transparent huge pages on request, and their
 * size. It advises ranges with madvise and checks whether an advised block really came as a huge
 * page. Off Linux, every answer is 0 or false.
 */
#include "huge_pages.h"

#if defined(__linux__)
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace HugePages {

#if defined(__linux__)

namespace {

size_t readSize()
{
    char mode[64] = {};
    if (FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re")) {
        const size_t read = std::fread(mode, 1, sizeof mode - 1, file);
        std::fclose(file);
        mode[read] = 0;
    }
    // The bracketed word marks the active mode. An unreadable file leaves mode empty, so the
    // answer is 0.
    if (!std::strstr(mode, "[always]") && !std::strstr(mode, "[madvise]"))
        return 0;
    unsigned long size = 0;
    if (FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "re")) {
        if (std::fscanf(file, "%lu", &size) != 1)
            size = 0;
        std::fclose(file);
    }
    const long page = sysconf(_SC_PAGESIZE);
    // The size must be a power of two above the base page, e.g. 2097152 against 4096.
    return page > 0 && size > size_t(page) && (size & (size - 1)) == 0 ? size_t(size) : 0;
}

} // namespace

size_t size()
{
    static const size_t huge = readSize();
    return huge;
}

bool advise(void *begin, size_t bytes)
{
    return madvise(begin, bytes, MADV_HUGEPAGE) == 0;
}

bool given(void *at)
{
    const long page = sysconf(_SC_PAGESIZE);
    char *const first = static_cast<char *>(at);
    unsigned char present = 0;
    // Made present as if written, without writing: the heap's room holds the allocator's headers.
    return page > 0 && madvise(first, size_t(page), MADV_POPULATE_WRITE) == 0 &&
           mincore(first + page, size_t(page), &present) == 0 && (present & 1);
}

#else

size_t size()
{
    return 0;
}

bool advise(void *, size_t)
{
    return false;
}

bool given(void *)
{
    return false;
}

#endif

} // namespace HugePages
