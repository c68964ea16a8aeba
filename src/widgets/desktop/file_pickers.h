#pragma once

#include <QString>

#include <functional>

// The file page's three pickers: where to save a download, one file to upload, one folder to
// upload. Each is non-blocking and answers once, with the chosen path or an empty text when the
// user cancels. Tests put their own answers in place.
namespace FilePickers {

using Answer = std::function<void(const QString &path)>;
// title, proposed name, answer
using SavePicker = std::function<void(const QString &, const QString &, Answer)>;
using OpenPicker = std::function<void(Answer)>;

inline constexpr auto openFileObjectName = "openFileDialog";
inline constexpr auto openFolderObjectName = "openFolderDialog";

void saveFile(const QString &title, const QString &proposedName, Answer answer);
void openFile(Answer answer);
void openFolder(Answer answer);

// Replace the pickers; an empty function restores the program's own dialog.
void setSavePicker(SavePicker picker);
void setOpenFilePicker(OpenPicker picker);
void setOpenFolderPicker(OpenPicker picker);

} // namespace FilePickers
