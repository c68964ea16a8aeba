#pragma once

#include <QRgb>

// The colours of the dialogs, one place for every dialog family.
namespace DialogPalette {

inline constexpr QRgb textColor = 0xFF333333;
// The red "*" of a required field and the red notes.
inline constexpr QRgb requiredColor = 0xFFFD6A5E;
inline constexpr QRgb noteColor = requiredColor;
inline constexpr QRgb borderColor = 0xFFC4C4C4;
inline constexpr QRgb hintColor = 0xFF999999;
inline constexpr QRgb dividerColor = 0xFFE5E5E5;
inline constexpr QRgb cancelBorderColor = 0xFF999999;
inline constexpr QRgb cancelTextColor = 0xFF666666;
// The dimmed window behind an open dialog: black at 54 %.
inline constexpr int barrierAlpha = 138;

} // namespace DialogPalette
