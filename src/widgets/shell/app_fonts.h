#pragma once
// The console's font families.

#include <QFont>
#include <QStringList>

#include <functional>
#include <future>

namespace AppFonts {

// The console's one type, as asked for: "Microsoft YaHei", then the CJK and Latin stand-ins.
const QStringList &consoleFamilies();

// families kept to those installed here, in their order; all of them when none is. A family that
// is missing costs every text a search of the whole font set for a stand-in, so it is left out of
// the request; where it is installed it stays first. Answers are kept for the program's life; any
// thread may ask, and one that asks while another finds the answer waits for it.
QStringList installed(const QStringList &families);
// The rule of installed() for any look-up: families kept to those for which isInstalled(index in
// families) holds, in their order; all of them when none does.
QStringList keepInstalled(const QStringList &families, const std::function<bool(qsizetype)> &isInstalled);
// installed()'s look-up, kept nowhere: Qt's font database asked for each family.
QStringList askFontDatabase(const QStringList &families);
// Keeps the answer for families that a start finds ahead, on a worker, by a look-up of its own that
// answers as installed() does, where none is kept yet: whoever asks from now on waits for it.
void findAhead(const QStringList &families, std::shared_future<QStringList> answer);

// The console's families kept to what is installed.
QStringList uiFamilies();
// The application font: those families at 14 px.
QFont applicationFont();
// The application font at another pixel size, for widgets whose text is larger or smaller.
QFont uiFont(int pixelSize);

} // namespace AppFonts
