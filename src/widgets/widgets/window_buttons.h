#pragma once

#include "utils/window_watch.h"

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <QWidget>

// The colours of the caption buttons. The close button shares the grey of the others on purpose.
struct WindowButtonColors
{
    QColor background = Qt::transparent;
    QColor backgroundHover = QColor(0xFFBDBDBD);
    QColor backgroundPressed = QColor(0xFFBDBDBD);
    QColor icon = QColor(0xFF757575);
    QColor iconHover = QColor(0xFF757575);
    QColor iconPressed = QColor(0xFF757575);
};

// One caption button, painted as a thin line symbol on a flat background.
class WindowButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { Minimize, MaximizeRestore, Close };

    WindowButton(Kind kind, const WindowButtonColors &colors, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isHovered() const { return m_hovered; }
    // Whether the restore symbol is shown (the window is maximised).
    bool showsRestore() const { return m_restore; }
    void setShowsRestore(bool restore);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString spokenName() const;

    Kind m_kind;
    WindowButtonColors m_colors;
    bool m_hovered = false;
    bool m_restore = false;
};

// Minimise, maximise-or-restore and close of the frameless window, in a row. Acts on the
// top-level window the buttons sit in.
class WindowButtons : public QWidget
{
    Q_OBJECT

public:
    explicit WindowButtons(QWidget *parent = nullptr);

    WindowButton *minimizeButton() const { return m_minimize; }
    WindowButton *maximizeButton() const { return m_maximize; }
    WindowButton *closeButton() const { return m_close; }
    const WindowButtonColors &colors() const { return m_colors; }

protected:
    bool event(QEvent *event) override;

private:
    void followWindow();
    void syncMaximizeSymbol();
    void toggleMaximized();

    WindowButtonColors m_colors;
    WindowButton *m_minimize = nullptr;
    WindowButton *m_maximize = nullptr;
    WindowButton *m_close = nullptr;
    WindowWatch m_windowWatch{QEvent::WindowStateChange, [this] { syncMaximizeSymbol(); }};
};

// A caption strip: dragging it moves the window. Where the window system refuses to move the
// window itself (no window manager), the strip moves it by hand.
class WindowDragArea : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget *parent = nullptr);

    // Whether a drag is moving the window by hand right now.
    bool isMovingManually() const { return m_manualMove; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_manualMove = false;
    QPoint m_grabOffset;
};
