#pragma once
// Pictures kept between runs as raw pixels in the user's cache folder: a later start reads one file
// instead of drawing the picture again. A kept file is used only when this very build of the
// program, on the Qt it runs on, wrote it for the same pixel size and ratio; a file that is short,
// foreign or from another build is ignored, and the caller draws the picture as if none were kept.
//
// The program also carries a few pictures in the same form among its resources, drawn by its own
// code when it was built (carried/), so that even a first start draws none of them. A
// carried picture is used only on the Qt it was drawn with.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace PixelCache {

// The folder pictures are kept in; empty (the default) keeps none. The program sets the user's
// cache folder at start; tests set a folder of their own.
void setLocation(const QString &dir);

// The file a picture of that name, pixel size and ratio is kept in; empty when none is kept.
QString filePath(const QString &name, const QSize &pixels, qreal ratio);

// What drew the pixels: this build of the program and the Qt it runs on. Empty where a build
// cannot be told from another; nothing is then kept.
QByteArray drawnBy();

// The picture kept in path (premultiplied ARGB32), when it was written by drawnBy for that pixel
// size and ratio; a null image otherwise. Any thread.
QImage read(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer = drawnBy());
// Keeps the picture in path, replacing the file in one step, so a reader finds the old file or
// the whole new one. Any thread.
bool write(const QString &path, const QImage &image, const QByteArray &drawer = drawnBy());

// The resource a carried picture of that name, pixel size and ratio is in, whether or not the
// program carries it.
QString carriedPath(const QString &name, const QSize &pixels, qreal ratio);
// What drew the carried pictures: the Qt they were drawn with, the program's own code being built
// with them.
QByteArray carriedBy();
// Whether the program carries at path a picture drawn by drawer for that pixel size and ratio; it
// looks at the head only. Any thread.
bool carries(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer = carriedBy());
// That carried picture, copied out of the program; a null image where it carries none. Any thread.
QImage readCarried(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer = carriedBy());

} // namespace PixelCache
