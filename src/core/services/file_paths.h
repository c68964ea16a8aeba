#pragma once

// Paths of the file service and where its entries may land on the local disk.
//
// Listed paths come from a server and are data: a path is used only when each of its segments is a
// plain name, and its local target is cleaned segment by segment and must stay below the folder the
// user chose.

#include <QString>
#include <QStringList>

#include <optional>

namespace FilePaths {

// The extension of a path's last segment: from its last "." on, the dot included; empty when the
// segment has no "." after its first character (".profile", "README") and for a folder path ending
// in "/".
QString extensionOf(const QString &path);

// Whether every segment of a listed path is a plain name: not empty, not "." or "..", no backslash,
// no drive letter, no leading "/". One final "/" (a folder) is allowed.
bool isPlainRemotePath(const QString &path);

// The part of a listed path below the shown folder: the path itself at the root, else the path
// without "folder/". Empty when the path does not lie below the folder.
QString belowFolder(const QString &path, const QString &folder);

// One segment made safe to create on the local disk, as the client cleans every file name from
// outside (AppString::safeFileName); empty when nothing usable is left.
QString cleanSegment(const QString &segment);

// The local path of `relative` ("b/c/x.txt", "/"-separated, plain segments) under baseDir, each
// segment cleaned; nothing when a segment cleans to nothing or the result would leave baseDir.
std::optional<QString> localTarget(const QString &baseDir, const QString &relative);

// A relative local path with "/" separators, as the service expects it.
QString toServicePath(const QString &relativeLocalPath);

// Every file below a local folder, to any depth, as "/"-separated paths relative to it, sorted.
// No link is followed: a link that leads out of the folder (or nowhere) is counted in `refused`, a
// link that stays inside is skipped, since what it leads to is listed under its own path.
QStringList filesBelow(const QString &root, int *refused);

} // namespace FilePaths
