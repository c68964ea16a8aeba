#pragma once
// Memory that the UI thread writes for the first time, made present by a worker ahead of those writes:
// the window's backing store, which the first paint writes whole. Each page the UI thread finds
// missing costs it a fault, on a virtual machine about 14 us; made present from a worker, the same
// pages cost a fraction of that and the UI thread finds them ready.
//
// A virtual machine that keeps page tables of its own for each process (shadow paging) charges the
// first access to each page from the program another exit to the hypervisor, about 5 us, even when
// the kernel has made the page present: the worker also reads a byte of every page, which makes that
// entry too, and is cheap where there is no such cost.
//
// Nothing is done where the kernel cannot make pages present ahead (before Linux 5.14, elsewhere).

#include <cstddef>
#include <thread>

namespace PagesAhead {

// Makes the pages of [begin, begin + bytes) present on a worker of its own and leaves their contents
// as they are. The memory must stay mapped until that worker has been joined (returned; joined when
// destroyed).
std::jthread makePresent(const void *begin, size_t bytes);

} // namespace PagesAhead
