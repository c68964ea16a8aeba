#pragma once

class QWidget;

// The console's top-level window for what opens over it (file dialogs, overlays) without knowing
// the shell: the shell registers it once at start. Null before that, and in tests without one.
namespace ShellWindow {

QWidget *window();
void setWindow(QWidget *window);

} // namespace ShellWindow
