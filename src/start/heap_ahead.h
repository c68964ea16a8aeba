#pragma once
// Memory that start-up writes for the first time, made present ahead of those writes: the UI
// thread's heap, grown once, the window's backing store and the login page's background pictures.
//
// Building the first page (widgets, style sheets, font engines, their shaping tables) grows the
// UI thread's heap by a few megabytes, a page at a time, and every new page costs that thread a
// fault; on a virtual machine a fault costs about 14 us, so the faults were a large part of the
// first page's time. Made present from a worker, the same pages cost a fraction of that and the
// UI thread finds them ready. Until finish() the allocator keeps the grown room and takes blocks
// of up to 1 MB from it instead of mapping each on its own; finish() hands the room back.
//
// A virtual machine that keeps page tables of its own for each process (shadow paging) charges the
// first access to each page from the program another exit to the hypervisor, about 5 us, even when
// the kernel has made the page present: the worker also reads a byte of every page, which makes
// that entry too, and is cheap where there is no such cost.
//
// Where the kernel gives transparent huge pages to a program that asks (huge_pages.h), the
// heap's room is grown to whole huge pages and nothing is made present ahead: the UI thread's first
// write in each 2 MB takes one fault, and pages never written take no memory. The room below the
// first of them is held until finish(), so that start-up's blocks come from the huge pages. Where
// the advised huge pages do not come, the room is made present from a worker as without them.
//
// The heap is left alone where the allocator is not glibc's heap (sanitizers, valgrind); nothing is
// done where the kernel cannot make pages present ahead.

#include <cstddef>
#include <thread>

namespace HeapAhead {

// Grows the calling thread's heap by that many bytes (to whole huge pages where there are) and,
// without huge pages, starts making them present. Call it on the UI thread, before the first page
// is built; once.
void start(long bytes);
// Makes the pages of [begin, begin + bytes) present the same way, on a worker of its own, and
// leaves their contents as they are. The memory must stay mapped until that worker has been
// joined (returned; joined when destroyed).
std::jthread populate(const void *begin, size_t bytes);
// The same on the calling thread, for a thread that would otherwise wait before its first writes
// there.
void makePresent(const void *begin, size_t bytes);
// After the first frame: waits for the heap's worker, lets go of the room held below the huge
// pages and lets the allocator give back what start-up left unused.
void finish();

} // namespace HeapAhead
