#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// Our pictures, asked for by the names the views use ("images/app_loading.png",
// "assets/app_icon.ico"). Each is drawn from an SVG source kept in the repository, so a name
// renders sharp at any size. A source is parsed once and each size drawn once; paints take the
// drawn pixmap.
class AppImages
{
public:
    AppImages() = delete;

    // The picture of that name at the given size in device-independent pixels; a null pixmap
    // when no such picture exists.
    static QPixmap pixmap(const QString &name, const QSize &size);
    // The picture drawn on the calling thread, any thread, as pixmap() draws it; neither kept nor
    // looked up here. A null image when no such picture exists.
    static QImage drawHere(const QString &name, const QSize &size, qreal ratio);
    // The same picture tinted in one colour (icons drawn in the main colour or grey).
    static QPixmap tinted(const QString &name, const QSize &size, const QColor &color);
    static QIcon icon(const QString &name);
    // The picture's own size, whose aspect ratio a view keeps when it scales the picture to a
    // width; empty when no such picture exists.
    static QSizeF defaultSize(const QString &name);
    // Whether a source exists for the name.
    static bool exists(const QString &name);
    // Every name a source is kept for.
    static QStringList names();
};
