#include "tv_drag_utils/tv_drag_drop_provider.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

QPointer<TvDragDropProvider> &current()
{
    static QPointer<TvDragDropProvider> provider;
    return provider;
}

} // namespace

TvDragDropProvider::TvDragDropProvider(QWidget *child) : QObject(child), m_child(child), m_state(new TvDragState(this))
{
    setObjectName(QStringLiteral("tvDragDropProvider"));
    child->installEventFilter(this);
    current() = this;
}

TvDragDropProvider::~TvDragDropProvider()
{
    if (m_child)
        m_child->removeEventFilter(this);
}

TvDragDropProvider *TvDragDropProvider::of()
{
    return current();
}

bool TvDragDropProvider::eventFilter(QObject *watched, QEvent *event)
{
    // Key events nothing further down accepted travel up to the root, where they arrive here.
    if (watched == m_child && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        Qt::KeyboardModifiers held = key->modifiers();
        // The key being pressed counts as held even where the platform reports it only afterwards.
        if (event->type() == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Control)
                held |= Qt::ControlModifier;
            else if (key->key() == Qt::Key_Shift)
                held |= Qt::ShiftModifier;
        }
        m_state->setDragMode(held);
        m_state->notifyListeners();
    }
    return QObject::eventFilter(watched, event);
}
