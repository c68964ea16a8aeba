#pragma once
// The login page's background: the picture covering the page, and the card's shadow, glass and rim
// where the page puts its card. A file of its own, so that the tool that draws it while the program is
// built (src/start/carried) takes only what draws it.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace LoginBackground {

inline constexpr QSize cardSize{349, 395};
// The strip across the top of the page that moves the window.
inline constexpr int captionHeight = 40;
// The name the page asks the shell's picture hand-over for its background by (shell/picture_hand_over.h).
inline const QString name = QStringLiteral("login-background");

// Where the card stands on a page of that size: in the left part, centred from top to bottom.
QRect cardRect(const QSize &page);
// The whole background of a page of that size, drawn on the calling thread (any thread).
QImage draw(const QSize &pageSize, qreal ratio);

} // namespace LoginBackground
