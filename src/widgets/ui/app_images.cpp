#include "ui/app_images.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// "images/app_loading.png" -> ":/images/app_loading.svg"
QString sourcePath(const QString &name)
{
    const QFileInfo info(name);
    QString dir = info.path();
    if (dir == QLatin1String("."))
        dir = QStringLiteral("images");
    return QStringLiteral(":/") + dir + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".svg");
}

qreal devicePixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

bool AppImages::exists(const QString &name)
{
    return QFileInfo::exists(sourcePath(name));
}

QSizeF AppImages::defaultSize(const QString &name)
{
    static QHash<QString, QSizeF> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    const QString source = sourcePath(name);
    if (!QFileInfo::exists(source))
        return {};
    QSvgRenderer renderer(source);
    const QSizeF size = renderer.isValid() ? renderer.viewBoxF().size() : QSizeF();
    cache.insert(name, size);
    return size;
}

QPixmap AppImages::pixmap(const QString &name, const QSize &size)
{
    static QHash<QString, QPixmap> cache;
    const qreal ratio = devicePixelRatio();
    const QString cacheKey = name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                             QString::number(size.height()) + QLatin1Char('@') + QString::number(ratio);
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd())
        return *it;
    const QString source = sourcePath(name);
    if (size.isEmpty() || !QFileInfo::exists(source))
        return {};
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(cacheKey, pixmap);
    return pixmap;
}

QPixmap AppImages::tinted(const QString &name, const QSize &size, const QColor &color)
{
    static QHash<QString, QPixmap> cache;
    const QString cacheKey = name + QString::number(size.width()) + QLatin1Char('x') +
                             QString::number(size.height()) + color.name(QColor::HexArgb);
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd())
        return *it;
    QPixmap result = pixmap(name, size);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), result.size()), color);
    painter.end();
    cache.insert(cacheKey, result);
    return result;
}

QIcon AppImages::icon(const QString &name)
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QPixmap p = pixmap(name, QSize(side, side));
        if (!p.isNull())
            icon.addPixmap(p);
    }
    return icon;
}

QStringList AppImages::names()
{
    QStringList result;
    for (const QString &dir : {QStringLiteral("images"), QStringLiteral("assets")}) {
        const QStringList files = QDir(QStringLiteral(":/") + dir).entryList({QStringLiteral("*.svg")}, QDir::Files);
        for (const QString &file : files)
            result << dir + QLatin1Char('/') + QFileInfo(file).completeBaseName();
    }
    return result;
}
