#pragma once

#include <QWheelEvent>

#include <optional>
#include <utility>

// The wheel gesture past an edge that a scrolling view already stands at (its top for a pull to
// refresh, its end for the next page of a list). Wheel steps closer together than a pause (by their
// time stamps), or within a touchpad's begin and end, are one gesture; steps that push past the edge
// add up, and once they make a full notch (120 eighths of a degree) the gesture has its effect, once
// however long it goes on. A step that brings the view to the edge has it too (reachEdge), so the
// gesture's later arrivals there (the view moved off its edge under it) are told from its first.
// A step the other way, or one while the view is not at the edge, starts the count again.
class WheelPastEdge
{
public:
    static constexpr int notch = 120;
    static constexpr ulong pauseMs = 300;

    // delta: the step in eighths of a degree, positive when it pushes past the edge. True when this
    // step gives the gesture its effect.
    bool feed(const QWheelEvent &wheel, int delta, bool atEdge)
    {
        const ulong time = wheel.timestamp();
        if (wheel.phase() == Qt::ScrollBegin || !m_last || time < *m_last || time - *m_last >= pauseMs) {
            m_spent = false;
            m_pull = 0;
        }
        m_last = time;
        bool effect = false;
        if (delta > 0 && atEdge) {
            m_pull += delta;
            if (m_pull >= notch && !m_spent) {
                m_spent = true;
                effect = true;
            }
        } else {
            m_pull = 0;
        }
        if (wheel.phase() == Qt::ScrollEnd)
            m_last.reset();
        return effect;
    }
    // A step of the present gesture brought the view to the edge (a list scrolled to its end): that
    // is the gesture's effect, unless it has had it already. True when it has it now; pushing past
    // the edge does nothing for the rest of the gesture either way.
    bool reachEdge() { return !std::exchange(m_spent, true); }
    // The count past the edge starts again; the gesture stays the same.
    void restartPull() { m_pull = 0; }

private:
    int m_pull = 0;
    std::optional<ulong> m_last;
    bool m_spent = false;
};
