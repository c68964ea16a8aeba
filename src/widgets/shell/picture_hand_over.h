#pragma once
// Pictures made on another thread ahead of the paint that shows them, handed to that paint by name,
// size (device-independent pixels) and ratio. A page asks for its picture here before it draws it
// itself; whatever made one ahead offers it under the same name. Any thread.

#include <QImage>
#include <QSize>
#include <QString>

#include <future>

namespace PictureHandOver {

// Offers a picture being made (the future) under that name, size and ratio, in place of any offered
// before under the same name.
void offer(const QString &name, const QSize &size, qreal ratio, std::shared_future<QImage> picture);
// The picture offered under that name, size and ratio, waited for and handed over once; a null image
// where none was offered for that size and ratio.
QImage take(const QString &name, const QSize &size, qreal ratio);
// Waits for the pictures still being made and drops every offer.
void clear();

} // namespace PictureHandOver
