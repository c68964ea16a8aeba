/*
 * Hand-painted caption buttons for a frameless window, and a strip for dragging it. WindowButtons
 * lays out minimise, maximise-or-restore and close, and sends their clicks to the top-level
 * window. It keeps the middle button's symbol and spoken name in step with the window's maximised
 * state through its WindowWatch, its own events and each toggle. WindowDragArea hands a left press
 * to the window system's move; if that is refused, it moves the window itself from the press
 * through the mouse moves until release, keeping the offset measured at the press.
 */
#include "widgets/window_buttons.h"

#include "app/localization.h"
#include "ui/accessible_names.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <cmath>

WindowButton::WindowButton(Kind kind, const WindowButtonColors &colors, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind), m_colors(colors)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size is fixed at the hint, 46 × 32.
    setFixedSize(sizeHint());
    switch (kind) {
    case Kind::Minimize:
        setObjectName(QStringLiteral("windowMinimizeButton"));
        break;
    case Kind::MaximizeRestore:
        setObjectName(QStringLiteral("windowMaximizeButton"));
        break;
    case Kind::Close:
        setObjectName(QStringLiteral("windowCloseButton"));
        break;
    }
    // Read by what it does, in the current language.
    AccessibleNames::follow(this, [this] { return spokenName(); });
}

QString WindowButton::spokenName() const
{
    switch (m_kind) {
    case Kind::Minimize:
        return lz(QStringLiteral("Minimize"));
    case Kind::MaximizeRestore:
        return lz(m_restore ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
    case Kind::Close:
        // Close, and any other value, falls through to the name after the switch.
        break;
    }
    return lz(QStringLiteral("Close"));
}

QSize WindowButton::sizeHint() const
{
    return {46, 32};
}

void WindowButton::setShowsRestore(bool restore)
{
    // Nothing is renamed or repainted when the symbol does not change.
    if (m_restore == restore)
        return;
    m_restore = restore;
    // The spoken name switches between Restore and Maximize along with the symbol.
    setAccessibleName(spokenName());
    update();
}

void WindowButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WindowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool pressed = isDown();
    // Pressed wins over hovered, and hovered wins over plain.
    const QColor background =
        pressed ? m_colors.backgroundPressed : (m_hovered ? m_colors.backgroundHover : m_colors.background);
    const QColor icon = pressed ? m_colors.iconPressed : (m_hovered ? m_colors.iconHover : m_colors.icon);
    painter.fillRect(rect(), background);

    // A 10 px symbol on the pixel grid, so its 1 px lines stay sharp.
    const qreal left = std::floor(width() / 2.0 - 5.0) + 0.5;
    const qreal top = std::floor(height() / 2.0 - 5.0) + 0.5;
    // With the fixed 46 × 32 size, left = floor(23 − 5) + 0.5 = 18.5 and top = floor(16 − 5) + 0.5
    // = 11.5, so the 9 px box spans 18.5 to 27.5 across.
    const QRectF box(left, top, 9.0, 9.0);
    QPen pen(icon, 1.0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (m_kind) {
    case Kind::Minimize:
        painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        break;
    case Kind::MaximizeRestore:
        if (m_restore) {
            // The front window, and the corner of the one behind it.
            const QRectF front(box.left(), box.top() + 2.0, 7.0, 7.0);
            painter.drawRect(front);
            QPainterPath back;
            back.moveTo(box.left() + 2.0, front.top());
            back.lineTo(box.left() + 2.0, box.top());
            back.lineTo(box.right(), box.top());
            back.lineTo(box.right(), box.bottom() - 2.0);
            back.lineTo(front.right(), box.bottom() - 2.0);
            painter.drawPath(back);
        } else {
            painter.drawRect(box);
        }
        break;
    case Kind::Close:
        painter.setRenderHint(QPainter::Antialiasing);
        // The diagonals are antialiased with flat caps, which stop at the end points, so the far
        // ends are pushed 0.5 px further out to meet the box's outer edge.
        pen.setCapStyle(Qt::FlatCap);
        pen.setWidthF(1.1);
        painter.setPen(pen);
        painter.drawLine(box.topLeft(), box.bottomRight() + QPointF(0.5, 0.5));
        painter.drawLine(QPointF(box.right() + 0.5, box.top()), QPointF(box.left(), box.bottom() + 0.5));
        break;
    }
}

WindowButtons::WindowButtons(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("windowButtons"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_minimize = new WindowButton(WindowButton::Kind::Minimize, m_colors, this);
    m_maximize = new WindowButton(WindowButton::Kind::MaximizeRestore, m_colors, this);
    m_close = new WindowButton(WindowButton::Kind::Close, m_colors, this);
    layout->addWidget(m_minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(m_close);

    connect(m_minimize, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximize, &QAbstractButton::clicked, this, &WindowButtons::toggleMaximized);
    connect(m_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    followWindow();
}

void WindowButtons::toggleMaximized()
{
    QWidget *w = window();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
    // The symbol is synced right away rather than left waiting for the state-change event.
    syncMaximizeSymbol();
}

void WindowButtons::syncMaximizeSymbol()
{
    m_maximize->setShowsRestore(window()->isMaximized());
}

void WindowButtons::followWindow()
{
    // The symbol follows the window's state, whoever changes it (the buttons, a double click on
    // the caption by the window system, the tray).
    m_windowWatch.follow(this);
    syncMaximizeSymbol();
}

bool WindowButtons::event(QEvent *event)
{
    // A new parent or a show can place the row in another top-level window, so the watch is
    // pointed at the current one; the state change itself arrives here when the row is the window.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followWindow();
    else if (event->type() == QEvent::WindowStateChange)
        syncMaximizeSymbol();
    return QWidget::event(event);
}

WindowDragArea::WindowDragArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("windowDragArea"));
}

void WindowDragArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget *w = window();
    QWindow *handle = w->windowHandle();
    // When the window system takes over the move, nothing more is done for this press.
    if (handle && handle->startSystemMove())
        return;
    // No window manager to hand the move to: follow the pointer ourselves. A maximised window
    // stays where it is.
    if (w->isMaximized() || w->isFullScreen())
        return;
    m_manualMove = true;
    // Example: a press at (500, 300) with the window at (400, 200) keeps (100, 100), and a later
    // move to (520, 310) puts the window at (420, 210).
    m_grabOffset = event->globalPosition().toPoint() - w->pos();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent *event)
{
    // Only a hand move started by a left press, with the left button still held, moves the window.
    if (!m_manualMove || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - m_grabOffset);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_manualMove = false;
    QWidget::mouseReleaseEvent(event);
}
