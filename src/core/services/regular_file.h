#pragma once

#include <QString>

// Checks on a path that should hold a regular file (the preferences, the token key, the installation's
// settings), made without opening anything there: opening a FIFO waits for a writer, for ever.
namespace RegularFile {

// What stands at path when it is neither absent nor a regular file nor a link to one, in words for a
// log line ("a FIFO", "a directory", "a device", "a loop of links", ...); otherwise the empty text.
QString whatElse(const QString &path);

// Renames path (a link itself, not what it leads to) to path + ".unusable-" and the time in
// milliseconds, in the same folder: the new name, or the empty text when it cannot be moved, with the
// reason in why.
QString moveAside(const QString &path, QString *why = nullptr);

// Whether a settings file of the installation may be read: present, and a regular file or a link to
// one. Anything else is ignored, said once per path in the log, and left where it is: the file belongs
// to the installation, not to the user.
bool readableInstallationFile(const QString &path);

} // namespace RegularFile
