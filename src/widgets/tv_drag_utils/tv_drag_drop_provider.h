#pragma once

#include "tv_drag_utils/tv_drag_state.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The drag-and-drop context of all grids, put around the application's root window. Its key
// listener sees every key event nothing below handled and switches the drop mode by the held
// Ctrl and Shift keys.
class TvDragDropProvider : public QObject
{
    Q_OBJECT

public:
    // Listens to the keys that reach child (the root window); lives as long as child.
    explicit TvDragDropProvider(QWidget *child);
    ~TvDragDropProvider() override;

    // The provider around the root, or null before start-up made one. Grids look it up without
    // following its changes.
    static TvDragDropProvider *of();
    TvDragState &dragState() { return *m_state; }
    QWidget *child() const { return m_child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_child;
    TvDragState *m_state;
};
