/*
 * Maps the views' picture names to SVG resources under :/ and renders them to pixmaps. Parsed
 * renderers and drawn pixmaps are kept in function-static hashes. Renderers are keyed by source
 * path; pixmaps are keyed by name, size and device pixel ratio, so each size is rendered once.
 * tinted keeps its own cache built on pixmap, and drawHere parses a fresh renderer without using
 * either cache. icon wraps an engine that calls pixmap for each size and mode asked of it.
 */
#include "ui/app_images.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace {

// "images/app_loading.png" -> ":/images/app_loading.svg"
QString sourcePath(const QString &name)
{
    const QFileInfo info(name);
    QString dir = info.path();
    // A bare name with no directory falls into images/: "logo.png" maps to ":/images/logo.svg".
    if (dir == QLatin1String("."))
        dir = QStringLiteral("images");
    return QStringLiteral(":/") + dir + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".svg");
}

qreal devicePixelRatio()
{
    // Without a QGuiApplication the ratio is 1, so pictures are drawn at their nominal pixel size.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QString cacheKeyOf(const QString &name, const QSize &size, qreal ratio)
{
    // The ratio is part of the key, so a 24x24 picture drawn at ratio 2 (48x48 pixels) is cached
    // apart from its ratio 1 copy.
    return name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
           QLatin1Char('@') + QString::number(ratio);
}

QImage render(QSvgRenderer &renderer, const QSize &size, qreal ratio)
{
    // The image holds size times ratio pixels, so 24x24 at ratio 1.5 gives 36x36. Setting the
    // ratio afterwards makes it paint back at 24x24 logical pixels.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter's scope closes before the ratio is set, so painting is finished before the
        // image is changed and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// Parsed sources of the UI thread, each parsed once.
QSvgRenderer *parsed(const QString &source)
{
    // An invalid source stays in the hash too, so a broken file is parsed once and then yields
    // null each time.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(source);
    if (it == renderers.end())
        it = renderers.insert(source, std::make_shared<QSvgRenderer>(source));
    return it->get()->isValid() ? it->get() : nullptr;
}

// Pictures drawn, by cache key.
QHash<QString, QPixmap> &drawn()
{
    static QHash<QString, QPixmap> pixmaps;
    return pixmaps;
}

// An icon drawn at the sizes it is asked for, when it is asked for them: a tray icon that no tray
// shows costs nothing at start.
class PictureIconEngine : public QIconEngine
{
public:
    explicit PictureIconEngine(const QString &name) : m_name(name) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const QPixmap picture = AppImages::pixmap(m_name, size);
        // Normal and Active pixmaps are returned as drawn. Other modes such as Disabled are
        // derived by the style from the application palette, which needs a QApplication.
        if (mode == QIcon::Normal || mode == QIcon::Active || picture.isNull() || !qApp)
            return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        // These sizes are only advertised; pixmap draws any size it is asked for.
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine *clone() const override { return new PictureIconEngine(m_name); }
    QString key() const override { return QStringLiteral("zorvek-picture"); }

private:
    QString m_name;
};

} // namespace

bool AppImages::exists(const QString &name)
{
    return QFileInfo::exists(sourcePath(name));
}

QSizeF AppImages::defaultSize(const QString &name)
{
    const QString source = sourcePath(name);
    if (!QFileInfo::exists(source))
        return {};
    const QSvgRenderer *renderer = parsed(source);
    return renderer ? renderer->viewBoxF().size() : QSizeF();
}

QPixmap AppImages::pixmap(const QString &name, const QSize &size)
{
    QHash<QString, QPixmap> &cache = drawn();
    const qreal ratio = devicePixelRatio();
    const QString cacheKey = cacheKeyOf(name, size, ratio);
    // A cache hit needs no file check, so a picture once drawn is served from memory from then on.
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd())
        return *it;
    const QString source = sourcePath(name);
    // An empty size or a missing file gives a null pixmap that is not cached, so later calls check
    // the file again.
    if (size.isEmpty() || !QFileInfo::exists(source))
        return {};
    QSvgRenderer *renderer = parsed(source);
    if (!renderer)
        return {};
    const QPixmap pixmap = QPixmap::fromImage(render(*renderer, size, ratio));
    cache.insert(cacheKey, pixmap);
    return pixmap;
}

QImage AppImages::drawHere(const QString &name, const QSize &size, qreal ratio)
{
    const QString source = sourcePath(name);
    if (size.isEmpty() || !QFileInfo::exists(source))
        return {};
    QSvgRenderer renderer(source);
    return renderer.isValid() ? render(renderer, size, ratio) : QImage();
}

QPixmap AppImages::tinted(const QString &name, const QSize &size, const QColor &color)
{
    static QHash<QString, QPixmap> cache;
    // The colour goes into the key as #AARRGGBB, so the same shape in two alphas is kept twice.
    const QString cacheKey = name + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                             color.name(QColor::HexArgb);
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd())
        return *it;
    // pixmap hands back a shared copy of its cached entry. Painting on it detaches the data, so
    // the untinted cache entry stays as it was.
    QPixmap result = pixmap(name, size);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    // SourceIn keeps each pixel's alpha and replaces its colour, so antialiased edges stay soft
    // and every visible pixel takes the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), result.size()), color);
    painter.end();
    cache.insert(cacheKey, result);
    return result;
}

QIcon AppImages::icon(const QString &name)
{
    // A missing source gives a null QIcon rather than an engine that would draw nothing.
    if (!exists(name))
        return {};
    return QIcon(new PictureIconEngine(name));
}

QStringList AppImages::names()
{
    QStringList result;
    // Names come back without the .svg ending, for example "images/app_loading", which pixmap
    // accepts just as it accepts "images/app_loading.png".
    for (const QString &dir : {QStringLiteral("images"), QStringLiteral("assets")}) {
        const QStringList files = QDir(QStringLiteral(":/") + dir).entryList({QStringLiteral("*.svg")}, QDir::Files);
        for (const QString &file : files)
            result << dir + QLatin1Char('/') + QFileInfo(file).completeBaseName();
    }
    return result;
}
