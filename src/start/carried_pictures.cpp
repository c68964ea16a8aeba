/*
 * Stores pictures as a 64-byte head followed by raw premultiplied ARGB32 rows, so a carried
 * resource can be copied straight into a QImage. write produces that form. Every read passes
 * through carriedPixels, which accepts a resource only when it is uncompressed, is exactly head
 * plus width×height×4 bytes long, and has a head matching the asked size, ratio, format and
 * drawer. A 100×50 picture thus needs a file of 64 + 20000 bytes.
 */
#include "carried_pictures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QResource>
#include <QtGlobal>

#include <cstring>

namespace {

constexpr char magic[8] = {'Z', 'V', 'K', 'P', 'I', 'X', '0', '1'};
constexpr int drawerSize = 32; // a SHA-256

// The head of a carried file; the rows of pixels follow it, nothing else.
struct Head
{
    char magic[8];
    quint32 width;
    quint32 height;
    quint32 bytesPerLine;
    quint32 format;
    double ratio;
    char drawer[drawerSize];
};
// The fields add up to 8 + 4×4 + 8 + 32 = 64 bytes with no padding, so the head is written and
// read as raw bytes.
static_assert(sizeof(Head) == 64);

// Whether head is the head of premultiplied ARGB32 pixels of that size and ratio, drawn by drawer.
bool fits(const Head &head, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    // Rows must be exactly width×4 bytes, so padded rows are refused; the ratio is compared as an
    // exact double.
    return drawer.size() == drawerSize && std::memcmp(head.magic, magic, sizeof magic) == 0 &&
           head.width == quint32(pixels.width()) && head.height == quint32(pixels.height()) &&
           head.bytesPerLine == quint32(pixels.width()) * 4 &&
           head.format == quint32(QImage::Format_ARGB32_Premultiplied) && head.ratio == ratio &&
           std::memcmp(head.drawer, drawer.constData(), drawerSize) == 0;
}

// The carried file at path when it holds the pixels of that size and ratio drawn by drawer, whole and
// uncompressed; empty otherwise.
QByteArrayView carriedPixels(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    const QResource resource(path);
    // The data of a compressed resource is not the stored bytes themselves, so it is refused.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || pixels.isEmpty())
        return {};
    const QByteArrayView file(reinterpret_cast<const char *>(resource.data()), resource.size());
    // The size is checked before the head is copied, so a short file is never read past its end.
    if (file.size() != qsizetype(sizeof(Head)) + qsizetype(pixels.width()) * pixels.height() * 4)
        return {};
    Head head;
    // Copied into a local Head rather than cast, since the resource's bytes need not be aligned
    // for its fields.
    std::memcpy(&head, file.data(), sizeof head);
    return fits(head, pixels, ratio, drawer) ? file : QByteArrayView();
}

} // namespace

QString CarriedPictures::path(const QString &name, const QSize &pixels, qreal ratio)
{
    return QStringLiteral(":/carried/") + name + QLatin1Char('-') + QString::number(pixels.width()) +
           QLatin1Char('x') + QString::number(pixels.height()) + QLatin1Char('@') + QString::number(ratio) +
           QStringLiteral(".pixels");
}

QByteArray CarriedPictures::drawnWith()
{
    // Depends only on the running Qt's version text, so pictures drawn under another Qt fail the
    // drawer check and are drawn instead.
    static const QByteArray drawer =
        QCryptographicHash::hash(QByteArray("carried") + '\0' + qVersion(), QCryptographicHash::Sha256);
    return drawer;
}

bool CarriedPictures::carries(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    return !carriedPixels(path, pixels, ratio, drawer).isEmpty();
}

QImage CarriedPictures::read(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    const QByteArrayView file = carriedPixels(path, pixels, ratio, drawer);
    if (file.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The pixel data is copied in one block, which needs the image's bytes to equal the file's
    // payload exactly.
    if (image.isNull() || image.sizeInBytes() != file.size() - qsizetype(sizeof(Head)))
        return {};
    std::memcpy(image.bits(), file.data() + sizeof(Head), size_t(image.sizeInBytes()));
    image.setDevicePixelRatio(ratio);
    return image;
}

bool CarriedPictures::write(const QString &file, const QImage &image, const QByteArray &drawer)
{
    if (image.isNull() || drawer.size() != drawerSize)
        return false;
    // Whatever format the caller passes, the rows become premultiplied ARGB32, the only format
    // fits accepts.
    const QImage pixels = image.convertedTo(QImage::Format_ARGB32_Premultiplied);
    Head head{};
    std::memcpy(head.magic, magic, sizeof magic);
    head.width = quint32(pixels.width());
    head.height = quint32(pixels.height());
    head.bytesPerLine = quint32(pixels.bytesPerLine());
    head.format = quint32(pixels.format());
    head.ratio = pixels.devicePixelRatio();
    std::memcpy(head.drawer, drawer.constData(), drawerSize);
    QFile out(file);
    // A failed or partial write leaves a file whose size no longer matches, so readers refuse it.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(reinterpret_cast<const char *>(&head), sizeof head) == qint64(sizeof head) &&
           out.write(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes()) == pixels.sizeInBytes() &&
           out.flush();
}
