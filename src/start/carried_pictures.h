#pragma once
// Pictures the program carries among its resources as raw pixels, drawn by its own code while it was
// built (carried/), so that a start copies them instead of drawing them. A carried picture is used
// only on the Qt it was drawn with, and only for the pixel size and ratio it was drawn at; otherwise
// the caller draws the picture as if none were carried.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace CarriedPictures {

// The resource a picture of that name, pixel size and ratio is carried in, whether or not the program
// carries it.
QString path(const QString &name, const QSize &pixels, qreal ratio);
// What drew the carried pictures: the Qt they were drawn with, the program's own code being built with
// them.
QByteArray drawnWith();
// Whether the program carries at path a picture drawn by drawer for that pixel size and ratio; it looks
// at the head only. Any thread.
bool carries(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer = drawnWith());
// That carried picture, copied out of the program; a null image where it carries none. Any thread.
QImage read(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer = drawnWith());
// Writes a picture to file in the form the program carries it, drawn by drawer (the drawing tool).
bool write(const QString &file, const QImage &image, const QByteArray &drawer = drawnWith());

} // namespace CarriedPictures
