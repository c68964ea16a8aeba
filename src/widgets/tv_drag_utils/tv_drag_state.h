#pragma once

#include "tv_items_view/tv_items_view_enums.h"

#include <QObject>
#include <QString>

#include <any>
#include <optional>

// What a drag of grid rows carries, shared by every grid: the rows, the drop mode (copy with
// Ctrl, move with Shift), where the rows would land and a description of the pending drop.
class TvDragState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A QList of the dragged rows of one grid's row type, or empty when nothing is dragged.
    std::any dragItems;
    std::optional<TvDropPosition> dropPosition;

    TvDropMode dropMode() const { return m_dropMode; }
    TvDropMode lastDropMode() const { return m_lastDropMode; }
    QString displayText() const { return m_displayText; }

    // Also the mode to go back to once a drop is allowed again.
    void setDropMode(TvDropMode mode);
    void setIsDropAllowed(bool allowed);
    void setDisplayText(const QString &text);
    void onDragLeave() { setIsDropAllowed(false); }
    // Ctrl down: copy; else Shift down: move; else no change.
    void setDragMode(Qt::KeyboardModifiers modifiers);
    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    TvDropMode m_dropMode = TvDropMode::move;
    TvDropMode m_lastDropMode = TvDropMode::move;
    QString m_displayText;
};
