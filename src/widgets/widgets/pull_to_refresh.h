#pragma once

#include "widgets/wheel_past_edge.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QTimer;

// The spinning ring a pull-to-refresh control shows while its action runs.
class RefreshRing : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 36;

    explicit RefreshRing(QWidget *parent = nullptr);
    void setStrokeWidth(qreal width) { m_stroke = width; }
    qreal strokeWidth() const { return m_stroke; }
    void setSpinning(bool spinning);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_stroke = 2.5;
    int m_angle = 0;
    QTimer *m_timer;
};

// Wraps a scrolling view: pulling past its top, by the wheel or by dragging down with the primary
// button, shows the ring at the top and runs the action. The action calls `done` when it has
// finished; the ring then goes. A pull while the action runs does nothing, and one wheel gesture
// runs it once however long it goes on.
class PullToRefresh : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void(std::function<void()> done)>;

    // Wheel steps (1/8 degree) or drag distance (px) past the top that start the action.
    static constexpr int wheelTrigger = WheelPastEdge::notch;
    static constexpr int dragTrigger = 60;
    // Wheel steps closer together than this (by their time stamps) are one gesture; a touchpad
    // also says where its gestures begin and end.
    static constexpr ulong wheelGesturePauseMs = WheelPastEdge::pauseMs;

    // content is shown (and owned); view is the scrolling view inside it whose top counts.
    PullToRefresh(QWidget *content, QAbstractScrollArea *view, Action action, QWidget *parent = nullptr);

    void setStrokeWidth(qreal width);
    bool isRefreshing() const { return m_refreshing; }
    RefreshRing *ring() const { return m_ring; }
    // Starts the action as a pull would.
    void trigger();

Q_SIGNALS:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool atTop() const;
    void placeRing();

    QPointer<QAbstractScrollArea> m_view;
    Action m_action;
    RefreshRing *m_ring;
    bool m_refreshing = false;
    WheelPastEdge m_wheel;
    std::optional<qreal> m_dragStart;
    quint64 m_run = 0;
};
