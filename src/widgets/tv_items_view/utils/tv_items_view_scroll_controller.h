#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QScrollBar;
class QTimer;

// Scrolls a grid's body while a drag rests near its top or bottom edge.
class TvItemsViewScrollController : public QObject
{
    Q_OBJECT

public:
    static constexpr int zone = 70;
    static constexpr int intervalMs = 50;

    explicit TvItemsViewScrollController(QObject *parent = nullptr);

    // Set by the grid after every layout of its body.
    QPointer<QScrollBar> vertScrollController;
    // The body's top-left corner on the screen, and the height it may take.
    QPoint gridTop;
    double parentHeight = 0;

    // The drag moved to dragPos (screen coordinates of the dragged image's top-left corner).
    void onMove(const QPoint &dragPos);
    void onLeave();
    bool isRunning() const;
    // The jump of each tick while running: positive forward, negative back.
    int step() const { return m_step; }

private:
    void tick();

    QTimer *m_timer;
    int m_step = 0;
};
