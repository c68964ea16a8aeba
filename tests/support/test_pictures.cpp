/*
 * Finds a folder for each program's kept pictures, saves and removes PNGs there under names made
 * fit for files, and compares two images pixel by pixel. folderPath works the folder out once per
 * process: from ZORVEK_TEST_PICTURES, else from the build tree found upwards from the program,
 * else from the temp folder. folder() creates the folder before keep writes into it, while forget
 * only uses the path. compare fills a Difference, and describe turns it into one line of text.
 */
#include "test_pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace TestPictures {

namespace {

// The build tree a program lies in: the first folder upwards that holds CMake's cache.
QString buildTree()
{
    // Climbs from the program's folder; cdUp fails at the root, which ends the search with an
    // empty path.
    for (QDir dir(QCoreApplication::applicationDirPath());;) {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
        if (!dir.cdUp())
            return {};
    }
}

// A name as a file name: a test's data tag may hold spaces, slashes and any script.
QString fileName(const QString &name)
{
    QString file = name;
    for (QChar &c : file) {
        // Only ASCII letters and digits, '-', '_' and '.' survive, so "a b/ü" becomes "a_b__.png";
        // different tags can therefore share one file.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    }
    return file + QStringLiteral(".png");
}

QString folderPath()
{
    // Worked out once, so a change to the environment variable after the first call is not seen.
    static const QString path = [] {
        QString root = qEnvironmentVariable("ZORVEK_TEST_PICTURES");
        if (root.isEmpty()) {
            const QString tree = buildTree();
            // Outside a build tree the pictures stay in the test's own folder.
            root = tree.isEmpty() ? QDir::tempPath() : tree + QStringLiteral("/test-pictures");
        }
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        return QDir(root).absoluteFilePath(program.isEmpty() ? QStringLiteral("test") : program);
    }();
    return path;
}

} // namespace

QString folder()
{
    QDir().mkpath(folderPath());
    return folderPath();
}

QString keep(const QImage &picture, const QString &name)
{
    const QString path = QDir(folder()).filePath(fileName(name));
    // Removing first means a failed save leaves no earlier picture behind under this name.
    QFile::remove(path);
    return !picture.isNull() && picture.save(path, "PNG") ? path : QString();
}

void forget(const QString &name)
{
    QFile::remove(QDir(folderPath()).filePath(fileName(name)));
}

bool looking()
{
    return qEnvironmentVariableIntValue("ZORVEK_SHOTS") != 0;
}

bool look(const QPixmap &picture, const QString &name)
{
    return !looking() || !keep(picture.toImage(), name).isEmpty();
}

QString Difference::describe() const
{
    if (pixels == 0)
        return QStringLiteral("no pixel differs");
    // Only compare's size mismatch gives differing pixels with a null picture; box then holds the
    // shown size.
    if (picture.isNull())
        return QStringLiteral("the picture shown is %1 × %2, not the size expected").arg(box.width()).arg(box.height());
    return QStringLiteral("%1 %2, in a %3 × %4 box at (%5, %6); largest step: red %7, green %8, blue %9")
        .arg(pixels)
        .arg(pixels == 1 ? QStringLiteral("pixel differs") : QStringLiteral("pixels differ"))
        .arg(box.width())
        .arg(box.height())
        .arg(box.left())
        .arg(box.top())
        .arg(steps[0])
        .arg(steps[1])
        .arg(steps[2]);
}

Difference compare(const QImage &expected, const QImage &shown)
{
    Difference difference;
    if (expected.size() != shown.size()) {
        // Every pixel of the larger extent counts: expected 10 × 20 and shown 12 × 15 give 12 × 20
        // = 240 pixels.
        difference.pixels =
            qint64(std::max(expected.width(), shown.width())) * std::max(expected.height(), shown.height());
        difference.box = QRect(QPoint(0, 0), shown.size());
        return difference;
    }
    // Converting drops alpha and lets each scan line be read as a QRgb array.
    const QImage a = expected.convertToFormat(QImage::Format_RGB32);
    const QImage b = shown.convertToFormat(QImage::Format_RGB32);
    QImage picture(b.size(), QImage::Format_RGB32);
    // The box starts empty, with left past the right edge and right at -1, and grows around each
    // differing pixel.
    int left = b.width(), top = b.height(), right = -1, bottom = -1;
    for (int y = 0; y < b.height(); ++y) {
        const auto *was = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *now = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < b.width(); ++x) {
            const int red = std::abs(qRed(was[x]) - qRed(now[x]));
            const int green = std::abs(qGreen(was[x]) - qGreen(now[x]));
            const int blue = std::abs(qBlue(was[x]) - qBlue(now[x]));
            if (red == 0 && green == 0 && blue == 0) {
                // A quarter of the shown picture over white: where a difference lies is seen at once.
                const auto faded = [](int channel) { return 255 - (255 - channel) / 4; };
                out[x] = qRgb(faded(qRed(now[x])), faded(qGreen(now[x])), faded(qBlue(now[x])));
                continue;
            }
            out[x] = qRgb(255, 0, 0);
            ++difference.pixels;
            difference.steps[0] = std::max(difference.steps[0], red);
            difference.steps[1] = std::max(difference.steps[1], green);
            difference.steps[2] = std::max(difference.steps[2], blue);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (difference.pixels == 0)
        return difference;
    // A QRect built from two points includes both corners, so one differing pixel at (5, 5) gives
    // a 1 × 1 box.
    difference.box = QRect(QPoint(left, top), QPoint(right, bottom));
    // A frame a little outside the box finds even a single pixel.
    QPainter painter(&picture);
    painter.setPen(QColor(0, 90, 255));
    painter.drawRect(difference.box.adjusted(-3, -3, 2, 2));
    painter.end();
    difference.picture = picture;
    return difference;
}

} // namespace TestPictures
