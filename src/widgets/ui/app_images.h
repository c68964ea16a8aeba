#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <future>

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
    // Starts drawing the picture at that size on a worker thread, so that a later pixmap() of the
    // same name and size (a first paint, say) only takes what is not done yet.
    static void prepare(const QString &name, const QSize &size);
    // The image of a prepare() of that name and size still on its way or not yet taken, handed
    // over to the caller (the picture is then not kept here); an invalid future when there is none.
    static std::shared_future<QImage> takePrepared(const QString &name, const QSize &size);
    // The picture drawn on the calling thread, any thread, exactly as prepare() draws it; neither
    // kept nor looked up here. A null image when no such picture exists.
    static QImage drawHere(const QString &name, const QSize &size, qreal ratio);
    // Waits for the pictures still being drawn and drops them: the workers use Qt, so they end
    // before the application does.
    static void finishPrepared();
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
