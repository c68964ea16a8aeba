#pragma once

// A drop-down changes its choice by the wheel only once the operator has chosen to work with it:
// opened or focused by a click, or focused with the keyboard. Until then a wheel step over it
// goes to the panel beneath, which scrolls, so turning the wheel to scroll a form or a view never
// changes a value that passes under the pointer.
//
// The rule holds for every QComboBox of the program, painted subclasses included; the main window
// installs it once:
//
//     DropDownWheel::install();

class QComboBox;

namespace DropDownWheel {

// Watches the application's drop-downs from now on; calling it again does nothing.
void install();
// Whether the operator has chosen this drop-down, so that the wheel steps its choice.
bool takesWheel(const QComboBox *combo);

} // namespace DropDownWheel
