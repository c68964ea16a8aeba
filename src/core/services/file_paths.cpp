/*
 * Turns file-service paths into local ones and local folders into service paths. A listed path is
 * accepted only when every segment is a plain name. Its local target is built from cleaned
 * segments and must still lie under the chosen base folder after normalising. In the other
 * direction, a local folder is walked breadth-first by canonical path. Entries that resolve
 * outside the root are refused and counted, and the files found are returned sorted, by the
 * relative names they were reached under.
 */
#include "services/file_paths.h"

#include "app/app_string.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace FilePaths {

QString extensionOf(const QString &path)
{
    // Last segment only, so a dot in a folder name never counts; a path ending in "/" gives an
    // empty segment and so no extension.
    const QString segment = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 or none at all gives no extension: ".profile" → dot 0 → empty, "a/x.tar.gz"
    // → ".gz".
    if (dot <= 0)
        return {};
    return segment.mid(dot);
}

bool isPlainRemotePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    QString body = path;
    // Only one trailing "/" is dropped: "a//" becomes "a/", whose split leaves an empty segment
    // and is refused below.
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    // Refuses "C:x" style paths, which have no backslash or leading "/" yet name a drive.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(body).hasMatch())
        return false;
    const QStringList segments = body.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

QString belowFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return path;
    const QString prefix = folder + QLatin1Char('/');
    // "folder/" alone gives empty too: with folder "docs", "docs/a.txt" → "a.txt", while "docs/"
    // and "docsx/a" → empty.
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return {};
    return path.mid(prefix.size());
}

QString cleanSegment(const QString &segment)
{
    return AppString::safeFileName(segment);
}

std::optional<QString> localTarget(const QString &baseDir, const QString &relative)
{
    QString body = relative;
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    // The trailing "/" is dropped before the check, so a folder entry gets a target like a file.
    if (baseDir.isEmpty() || body.isEmpty() || !isPlainRemotePath(body))
        return std::nullopt;
    // The base is made absolute and normalised so that the prefix test below compares like with
    // like.
    const QString base = QDir::cleanPath(QDir(baseDir).absolutePath());
    QString target = base;
    const QStringList segments = body.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        const QString clean = cleanSegment(segment);
        if (clean.isEmpty())
            return std::nullopt;
        target += QLatin1Char('/') + clean;
    }
    // Normalising after cleaning, then testing the prefix, keeps the target under base whatever
    // cleanSegment returned; the prefix ends in "/" so a sibling such as "/dataX" does not pass
    // for "/data".
    target = QDir::cleanPath(target);
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!target.startsWith(prefix))
        return std::nullopt;
    return target;
}

QString toServicePath(const QString &relativeLocalPath)
{
    return QDir::fromNativeSeparators(relativeLocalPath);
}

QStringList filesBelow(const QString &root, int *refused)
{
    int refusedCount = 0;
    QStringList files;
    // Empty when the root does not exist; the result is then an empty list with nothing refused.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty()) {
        if (refused)
            *refused = 0;
        return files;
    }
    const QString insidePrefix =
        canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    const auto inside = [&](const QString &canonical) {
        return canonical == canonicalRoot || canonical.startsWith(insidePrefix);
    };
    // Canonical folders already queued are kept, so a folder reachable twice is walked once.
    QSet<QString> visited{canonicalRoot};
    // (folder as walked, its path relative to root)
    QList<QPair<QString, QString>> pending{{root, QString()}};
    while (!pending.isEmpty()) {
        // Taking from the front makes the walk breadth-first; relative is the "/"-joined name path
        // from root.
        const auto [folder, relative] = pending.takeFirst();
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            // Built from names as walked, not from the canonical path, so a file is listed under
            // the name it has inside root.
            const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
            const QString canonical = entry.canonicalFilePath();
            // An empty canonical path (a broken link or vanished entry) or one outside root is
            // refused and counted.
            if (canonical.isEmpty() || !inside(canonical)) {
                ++refusedCount;
                continue;
            }
            // What a link inside the folder leads to is reached under its own name: the link itself
            // would send it a second time, or in its place.
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                if (!visited.contains(canonical)) {
                    visited.insert(canonical);
                    // The folder is queued by its walked path, so entries below it keep walked
                    // names.
                    pending.append({entry.absoluteFilePath(), path});
                }
            } else if (entry.isFile()) {
                files.append(path);
            }
        }
    }
    // Sorted because breadth-first order mixes depths.
    files.sort();
    if (refused)
        *refused = refusedCount;
    return files;
}

} // namespace FilePaths
