#pragma once

#include <QString>

// Text from the back end (or anything outside the program) on its way to a log line, a notice or
// a tool tip: bounded in length, one line in the log, never read as markup.
namespace SafeText {

inline constexpr int maxLogChars = 500;
inline constexpr int maxToolTipChars = 4000;

// One log line: control characters escaped ("\n", "\t", "\x1b", "\u2028" ...), at most maxChars
// characters of the result, cut with "…" on a character boundary.
QString logLine(const QString &text, int maxChars = maxLogChars);

// At most maxChars characters, cut on a character boundary with "…" appended when cut.
QString capped(const QString &text, int maxChars);

// A tool tip that shows text exactly as it stands ("&", "<b>", tabs and line breaks included),
// at most maxToolTipChars characters. Qt would read a tool tip that looks like HTML as rich text.
QString plainToolTip(const QString &text);

// The text of a menu entry or button label shown as it stands: "&" makes no mnemonic and a tab
// does not open the shortcut column (it shows as blanks), at most maxMenuChars characters.
inline constexpr int maxMenuChars = 200;
QString menuText(const QString &text);

// Puts logLine in front of the message handler in place, so every message of the program is
// written as one bounded line whatever text it carries. Called once at start.
void installLogFilter();

} // namespace SafeText
