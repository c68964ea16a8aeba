#pragma once

#include <QWidget>

// Overlays (notices, the loading dialog) drawn over a window as child widgets that cover it.
//
// They follow the window's size and stay above its other children in the order they were shown,
// also when a new page is put into the window after them.
namespace OverlayStack {

// The window an overlay for context goes over: the modal dialog open at this moment (so the
// overlay stays usable while the dialog blocks the rest), else context's window, else the main
// window. Null when there is none.
QWidget *hostFor(QWidget *context);

// Parents overlay to host, fits it to host and puts it above everything shown before it.
void add(QWidget *overlay, QWidget *host);
// Forgets the overlay (it is also forgotten when it is destroyed).
void remove(QWidget *overlay);

} // namespace OverlayStack
