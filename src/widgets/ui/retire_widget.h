#pragma once

class QWidget;

// Takes a widget that is being replaced out of its parent at once (out of sight, out of the layout,
// the focus chain and every lookup by name) and deletes it once control is back in the event loop.
// Rows, tags, chips and segments are replaced from inside their own click (a row's remove icon, a
// tag's cancel icon), and Qt's code still reads the sender after its handlers return, so it must not
// be freed before then.
void retireWidget(QWidget *widget);
