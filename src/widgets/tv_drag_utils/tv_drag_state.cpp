/*
 * Keeps the drop mode of a drag; setIsDropAllowed and setDisplayText emit changed(), while
 * setDropMode does not.
 */
#include "tv_drag_utils/tv_drag_state.h"

void TvDragState::setDropMode(TvDropMode mode)
{
    m_dropMode = mode;
    m_lastDropMode = mode;
}

void TvDragState::setIsDropAllowed(bool allowed)
{
    if (allowed) {
        m_dropMode = m_lastDropMode;
    } else {
        // Only a real mode is remembered: copy, then disallow, then disallow again, then allow
        // restores copy.
        if (m_dropMode != TvDropMode::notAllowed)
            m_lastDropMode = m_dropMode;
        m_dropMode = TvDropMode::notAllowed;
    }
    Q_EMIT changed();
}

void TvDragState::setDisplayText(const QString &text)
{
    m_displayText = text;
    Q_EMIT changed();
}

void TvDragState::setDragMode(Qt::KeyboardModifiers modifiers)
{
    // With neither modifier held, the mode stays and nothing is emitted.
    if (modifiers.testFlag(Qt::ControlModifier))
        setDropMode(TvDropMode::copy);
    else if (modifiers.testFlag(Qt::ShiftModifier))
        setDropMode(TvDropMode::move);
}
