#pragma once
// The console's font families and the font set-up that start-up can do ahead.

#include <QFont>
#include <QStringList>

namespace AppFonts {

// families kept to those installed here, in their order; all of them when none is. A family that
// is missing costs every text a search of the whole font set for a stand-in, so it is left out of
// the request; where it is installed it stays first. Answers are kept for the program's life.
QStringList installed(const QStringList &families);

// The console's own type ("Microsoft YaHei", then the CJK and Latin stand-ins), kept to what is
// installed: for widgets that set their font themselves.
QStringList uiFamilies();
// A font of those families at a pixel size.
QFont uiFont(int pixelSize);

// Loads the system's font configuration on a thread of its own while the application is made.
// Call it first in main(); waitForConfiguration() before the first text is measured.
void startLoadingConfiguration();
void waitForConfiguration();

} // namespace AppFonts
