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

// Shows a scrolling view with one always-visible scroll bar bound to the view's own scrolling: a
// vertical bar beside the view, or a horizontal bar over the view's bottom edge (the view keeps
// its full height). The view's automatic scroll bars are switched off.
class AppSrollbar : public QWidget
{
    Q_OBJECT

public:
    // Takes the child into this widget. controller is the bar the child scrolls with.
    explicit AppSrollbar(QAbstractScrollArea *child, QWidget *parent = nullptr);
    AppSrollbar(QAbstractScrollArea *child, Qt::Orientation orientation, QWidget *parent = nullptr);

    QScrollBar *controller() const { return m_controller; }
    QAbstractScrollArea *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QAbstractScrollArea> m_child;
    AlwaysVisibleScrollBar *m_controller;
};
