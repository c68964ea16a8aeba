#include "widgets/drop_down_wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {

// Set when the operator gave the drop-down the focus; it counts while the focus stays there.
constexpr char chosenProperty[] = "zorvekWheelChosen";

bool chosenBy(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

// The focus coming back from the drop-down's own pop-up, or with its window's activation, leaves
// the operator's choice as it was.
bool keepsChoice(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// Hands a wheel event to the widgets under the drop-down, nearest first, until one takes it: the
// path Qt itself gives an event a widget leaves alone, here also for events sent by the program.
void passBeneath(QComboBox *combo, const QWheelEvent *event)
{
    QPointF pos = event->position();
    QWidget *from = combo;
    for (QWidget *w = combo->parentWidget(); w; w = w->parentWidget()) {
        pos = from->mapToParent(pos);
        from = w;
        QWheelEvent beneath(pos, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                            event->modifiers(), event->phase(), event->inverted(), event->source(),
                            event->pointingDevice());
        beneath.setTimestamp(event->timestamp());
        beneath.ignore();
        QCoreApplication::sendEvent(w, &beneath);
        if (beneath.isAccepted() || w->isWindow())
            return;
    }
}

class Guard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (!combo)
            return false;
        switch (event->type()) {
        case QEvent::Polish:
            // A wheel step must not focus the box (and so make it the operator's).
            if (combo->focusPolicy() == Qt::WheelFocus)
                combo->setFocusPolicy(Qt::StrongFocus);
            return false;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (chosenBy(reason))
                combo->setProperty(chosenProperty, true);
            else if (!keepsChoice(reason))
                combo->setProperty(chosenProperty, false);
            return false;
        }
        default:
            break;
        }
        if (DropDownWheel::takesWheel(combo))
            return false;
        passBeneath(combo, static_cast<QWheelEvent *>(event));
        // Taken here: the panel beneath had its chance, nothing goes round a second time.
        event->accept();
        return true;
    }
};

} // namespace

namespace DropDownWheel {

void install()
{
    static QPointer<Guard> guard;
    if (guard || !qApp)
        return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

bool takesWheel(const QComboBox *combo)
{
    return combo && combo->hasFocus() && combo->property(chosenProperty).toBool();
}

} // namespace DropDownWheel
