#pragma once
// Transparent huge pages asked for by the program (MADV_HUGEPAGE): where the kernel gives them, the
// first write in each huge page takes one fault instead of one for every small page in it. Used by
// the UI thread's grown heap (heap_ahead.h).
//
// Advised huge pages may still not come: turned off for the process (prctl, inherited from the
// parent) or no huge page's worth of free memory at hand. given() tells, so that the caller can make
// the pages present ahead as it would without huge pages.

#include <cstddef>

namespace HugePages {

// The size of a huge page where the kernel gives them to a program that asks for them (madvise or
// always), else 0. Read once.
size_t size();
// Advises [begin, begin + bytes) as huge pages; false where the kernel refuses. Nothing in the range
// may have been written yet: a page already present keeps the huge page around it in small pages.
bool advise(void *begin, size_t bytes);
// Whether the advised huge page starting at `at` (aligned to size()) came as one. Makes its first
// small page present without changing its contents: the page after it is then present only in a
// huge page (or where it was present already, and then takes no fault either). False where the
// kernel cannot make pages present ahead (before Linux 5.14).
bool given(void *at);

} // namespace HugePages
