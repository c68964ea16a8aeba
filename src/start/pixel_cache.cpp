#include "pixel_cache.h"

#include "huge_page_image.h"
#include "start_switches.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <link.h>
#include <sys/uio.h>
#endif

namespace {

constexpr char magic[8] = {'Z', 'V', 'K', 'P', 'I', 'X', '0', '1'};
constexpr int drawerSize = 32; // a SHA-256

// The head of a kept file; the rows of pixels follow it, nothing else.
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
static_assert(sizeof(Head) == 64);

QString &folder()
{
    static QString dir;
    return dir;
}

#if defined(Q_OS_LINUX)
// The GNU build id of the loaded object that holds this code: it changes whenever the code or the
// pictures built into it change.
struct BuildIdSearch
{
    ElfW(Addr) code = 0;
    QByteArray id;
};

int findBuildId(dl_phdr_info *info, size_t, void *data)
{
    auto *search = static_cast<BuildIdSearch *>(data);
    bool holdsCode = false;
    for (int i = 0; i < info->dlpi_phnum && !holdsCode; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
        holdsCode = segment.p_type == PT_LOAD && search->code >= start && search->code < start + segment.p_memsz;
    }
    if (!holdsCode)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE)
            continue;
        const size_t align = segment.p_align > 4 ? segment.p_align : 4;
        const auto padded = [align](size_t n) { return (n + align - 1) / align * align; };
        const char *at = reinterpret_cast<const char *>(info->dlpi_addr + segment.p_vaddr);
        const char *end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto *note = reinterpret_cast<const ElfW(Nhdr) *>(at);
            const char *name = at + sizeof(ElfW(Nhdr));
            const char *desc = name + padded(note->n_namesz);
            if (desc + note->n_descsz > end)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                search->id = QByteArray(desc, qsizetype(note->n_descsz));
                return 1;
            }
            at = desc + padded(note->n_descsz);
        }
    }
    return 1;
}
#endif

QByteArray buildId()
{
#if defined(Q_OS_LINUX)
    BuildIdSearch search;
    search.code = reinterpret_cast<ElfW(Addr)>(&findBuildId);
    dl_iterate_phdr(&findBuildId, &search);
    return search.id;
#else
    return {};
#endif
}

// The file name of a picture of that name, pixel size and ratio.
QString fileName(const QString &name, const QSize &pixels, qreal ratio)
{
    return name + QLatin1Char('-') + QString::number(pixels.width()) + QLatin1Char('x') +
           QString::number(pixels.height()) + QLatin1Char('@') + QString::number(ratio) + QStringLiteral(".pixels");
}

// Whether head is the head of premultiplied ARGB32 pixels of that size and ratio, drawn by drawer.
bool fits(const Head &head, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    return drawer.size() == drawerSize && std::memcmp(head.magic, magic, sizeof magic) == 0 &&
           head.width == quint32(pixels.width()) && head.height == quint32(pixels.height()) &&
           head.bytesPerLine == quint32(pixels.width()) * 4 &&
           head.format == quint32(QImage::Format_ARGB32_Premultiplied) && head.ratio == ratio &&
           std::memcmp(head.drawer, drawer.constData(), drawerSize) == 0;
}

// A carried picture's whole file as the program holds it; empty where it holds none, or holds it
// compressed.
QByteArrayView carriedFile(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(resource.data()), resource.size());
}

// The carried file at path when it holds the pixels of that size and ratio drawn by drawer, whole;
// empty otherwise.
QByteArrayView carriedPixels(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    const QByteArrayView file = carriedFile(path);
    if (pixels.isEmpty() || file.size() != qsizetype(sizeof(Head)) + qsizetype(pixels.width()) * pixels.height() * 4)
        return {};
    Head head;
    std::memcpy(&head, file.data(), sizeof head);
    return fits(head, pixels, ratio, drawer) ? file : QByteArrayView();
}

// The kept file at path opened for reading, when it is a regular file of exactly that many bytes. It
// is opened without waiting: a pipe or a device in its place must not hold the start.
bool openKept(QFile &file, const QString &path, qint64 bytes)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat kept
    {
    };
    if (::fstat(fd, &kept) != 0 || !S_ISREG(kept.st_mode) || kept.st_size != bytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) && file.size() == bytes;
#endif
}

// The whole file in one read: its head into head, its pixels into pixels.
bool readAll(QFile &file, Head &head, uchar *pixels, qint64 pixelBytes)
{
#if defined(Q_OS_LINUX)
    iovec parts[2] = {{&head, sizeof head}, {pixels, size_t(pixelBytes)}};
    return ::readv(file.handle(), parts, 2) == qint64(sizeof head) + pixelBytes;
#else
    return file.read(reinterpret_cast<char *>(&head), sizeof head) == qint64(sizeof head) &&
           file.read(reinterpret_cast<char *>(pixels), pixelBytes) == pixelBytes;
#endif
}

} // namespace

void PixelCache::setLocation(const QString &dir)
{
    folder() = dir;
}

QString PixelCache::filePath(const QString &name, const QSize &pixels, qreal ratio)
{
    if (folder().isEmpty() || pixels.isEmpty())
        return {};
    return folder() + QLatin1Char('/') + fileName(name, pixels, ratio);
}

QByteArray PixelCache::drawnBy()
{
    static const QByteArray drawer = [] {
        const QByteArray id = buildId();
        if (id.isEmpty())
            return QByteArray();
        return QCryptographicHash::hash(id + '\0' + qVersion(), QCryptographicHash::Sha256);
    }();
    return drawer;
}

QImage PixelCache::read(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    if (path.isEmpty() || pixels.isEmpty() || drawer.size() != drawerSize)
        return {};
    // The read is the pixels' first write: in huge pages it takes two faults, not one a page.
    QImage image = HugePageImage::make(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const qint64 pixelBytes = image.sizeInBytes();
    QFile file;
    if (!openKept(file, path, qint64(sizeof(Head)) + pixelBytes))
        return {};
    Head head{};
    if (!readAll(file, head, image.bits(), pixelBytes))
        return {};
    if (!fits(head, pixels, ratio, drawer))
        return {};
    image.setDevicePixelRatio(ratio);
    return image;
}

bool PixelCache::write(const QString &path, const QImage &image, const QByteArray &drawer)
{
    if (path.isEmpty() || image.isNull() || drawer.size() != drawerSize)
        return false;
    const QImage pixels = image.convertedTo(QImage::Format_ARGB32_Premultiplied);
    Head head{};
    std::memcpy(head.magic, magic, sizeof magic);
    head.width = quint32(pixels.width());
    head.height = quint32(pixels.height());
    head.bytesPerLine = quint32(pixels.bytesPerLine());
    head.format = quint32(pixels.format());
    head.ratio = pixels.devicePixelRatio();
    std::memcpy(head.drawer, drawer.constData(), drawerSize);

    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    // Written aside under a name of this process, then put in place in one step.
    const QString aside = path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    QFile file(aside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written =
        file.write(reinterpret_cast<const char *>(&head), sizeof head) == qint64(sizeof head) &&
        file.write(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes()) == pixels.sizeInBytes();
    file.close();
    if (!written || file.error() != QFile::NoError ||
        std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(aside);
        return false;
    }
    return true;
}

QString PixelCache::carriedPath(const QString &name, const QSize &pixels, qreal ratio)
{
    return QStringLiteral(":/carried/") + fileName(name, pixels, ratio);
}

QByteArray PixelCache::carriedBy()
{
    static const QByteArray drawer =
        QCryptographicHash::hash(QByteArray("carried") + '\0' + qVersion(), QCryptographicHash::Sha256);
    return drawer;
}

bool PixelCache::carries(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    return !carriedPixels(path, pixels, ratio, drawer).isEmpty();
}

QImage PixelCache::readCarried(const QString &path, const QSize &pixels, qreal ratio, const QByteArray &drawer)
{
    const QByteArrayView file = carriedPixels(path, pixels, ratio, drawer);
    if (file.isEmpty())
        return {};
    // The copy is the pixels' first write: in huge pages it takes two faults, not one a page.
    QImage image = HugePageImage::make(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.sizeInBytes() != file.size() - qsizetype(sizeof(Head)))
        return {};
    const char *pixelsAt = file.data() + sizeof(Head);
    const size_t bytes = size_t(image.sizeInBytes());
#if defined(Q_OS_LINUX)
    // Copied by the kernel, as a kept file is read: the program's own first touch of each of the
    // module's pages would cost it a fault, and on a virtual machine another exit to the hypervisor.
    iovec to{image.bits(), bytes};
    iovec from{const_cast<char *>(pixelsAt), bytes};
    if (!StartSwitches::on("vm-copy") || process_vm_readv(getpid(), &to, 1, &from, 1, 0) != qint64(bytes))
#endif
        std::memcpy(image.bits(), pixelsAt, bytes);
    image.setDevicePixelRatio(ratio);
    return image;
}
