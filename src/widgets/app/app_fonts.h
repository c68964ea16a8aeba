#pragma once
// The console's font families.

#include <QFont>
#include <QStringList>

namespace AppFonts {

// The console's one type, as asked for: "Microsoft YaHei", then the CJK and Latin stand-ins.
const QStringList &consoleFamilies();

// families kept to those installed here, in their order; all of them when none is. A family that
// is missing costs every text a search of the whole font set for a stand-in, so it is left out of
// the request; where it is installed it stays first. Answers are kept for the program's life; any
// thread may ask.
QStringList installed(const QStringList &families);

// The console's families kept to what is installed, as the start found them ahead or, where it did
// not, as found here once.
QStringList uiFamilies();
// The application font: those families at 14 px.
QFont applicationFont();
// The application font at another pixel size, for widgets whose text is larger or smaller.
QFont uiFont(int pixelSize);

} // namespace AppFonts
