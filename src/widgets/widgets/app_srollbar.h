#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

// A scroll bar 12 px thick whose thumb is always shown and can be dragged.
class AlwaysVisibleScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr int thickness = 12;

    explicit AlwaysVisibleScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Shows a scrolling view with one always-visible vertical scroll bar bound to the view's own
// scrolling; the view's automatic scroll bars are switched off.
class AppSrollbar : public QWidget
{
    Q_OBJECT

public:
    // Takes the child into this widget. controller is the bar the child scrolls with.
    explicit AppSrollbar(QAbstractScrollArea *child, QWidget *parent = nullptr);

    QScrollBar *controller() const { return m_controller; }
    QAbstractScrollArea *child() const { return m_child; }

private:
    QPointer<QAbstractScrollArea> m_child;
    AlwaysVisibleScrollBar *m_controller;
};
