#pragma once

// The words shown for the back end's value codes, the same in the cells, the filter tags and the
// value lists of the header: network state, fan state and work modes with their levels.

#include <QString>

namespace ValueWords {

// "空" / "Empty": an empty value in a tag or a value list.
QString emptyWord(bool isChinese);
// "s" is the good state of the network and the fans; anything else is the bad one.
bool isGood(const QString &code);
// "在线" / "Online" for "s", else "掉线" / "Offline".
QString networkWord(const QString &code);
// "正常" / "Normal" for "s", else "异常" / "Abnormal".
QString fanWord(const QString &code, bool isChinese);
// "0" normal, "1" sleep, "3" low power; any other code is a level ("21.5档"; an empty code reads
// as the empty word).
QString workModeWord(const QString &code, bool isChinese);

} // namespace ValueWords
