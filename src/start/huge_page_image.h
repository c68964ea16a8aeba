#pragma once
// Images of a megabyte or more whose pixels the kernel may keep in 2 MB pages. Start-up writes a
// few window-sized images for the first time (the login page's background, read or drawn); in
// 4 KB pages each of them cost its thread a fault for every page, about 850 and 9 to 14 ms on a
// virtual machine, where in 2 MB pages it costs two.
//
// Where the kernel gives huge pages on request (huge_pages.h), the pixels lie in a block
// aligned to a huge page and rounded up to whole huge pages (at most one more resident per image),
// advised as huge pages; elsewhere the image is a plain QImage. Where advised huge pages do not
// come (turned off for the process, no 2 MB of free memory at hand) the block is an aligned
// allocation like any other, and make() says so. The image owns its block as any QImage owns its
// pixels: copies share it until one of them is written to, and the block is freed with the last
// of them.

#include <QImage>
#include <QSize>

namespace HugePageImage {

// An image of that size and format, its pixels not yet set, as QImage(size, format) gives one; a
// plain QImage where it would be smaller than a megabyte. *inHugePages, where given, tells whether
// the kernel gave its pixels huge pages; where not, each page takes a fault as any image's does.
QImage make(const QSize &size, QImage::Format format, bool *inHugePages = nullptr);

} // namespace HugePageImage
