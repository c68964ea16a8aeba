#pragma once
// The console's font families and the font set-up that start-up does ahead, off the UI thread.

#include <QFont>
#include <QStringList>

namespace AppFonts {

// families kept to those installed here, in their order; all of them when none is. A family that
// is missing costs every text a search of the whole font set for a stand-in, so it is left out of
// the request; where it is installed it stays first. Answers are kept for the program's life; any
// thread may ask.
QStringList installed(const QStringList &families);

// The console's one type ("Microsoft YaHei", then the CJK and Latin stand-ins), kept to what is
// installed.
QStringList uiFamilies();
// The application font: those families at 14 px.
QFont applicationFont();
// The application font at another pixel size, for widgets whose text is larger or smaller.
QFont uiFont(int pixelSize);

// The system's font configuration, loaded while the application is made: from expectConfiguration()
// on, the font database waits for it; loadConfiguration() then loads it on the calling thread (one
// that has nothing of Qt to do meanwhile) and resolves there the console's family names as the
// font database will look them up. Each is called once, the first before the application exists.
void expectConfiguration();
void loadConfiguration();
// Once the application exists: finds on a worker thread, after the configuration, which of the
// console's families are installed. Asking fills Qt's font database, the largest step before the
// first text; uiFamilies() waits for the answer.
void startFindingFamilies();

} // namespace AppFonts
