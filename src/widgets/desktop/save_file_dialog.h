#pragma once

#include "net/dio_utils.h"

// The save dialog of the export download: a non-blocking QFileDialog over the program's window.
namespace SaveFileDialog {

// The object name of the open dialog, for tests that answer it.
inline constexpr auto objectName = "saveFileDialog";

// Where the dialog opens: the user's download folder, or the home folder when there is none.
QString startFolder();

// A DioUtils::SaveDialog that opens the dialog and reports the chosen path (empty on cancel).
DioUtils::SaveDialog dialog();

// Hands dialog() to the client. Start-up calls it once.
void install();

} // namespace SaveFileDialog
