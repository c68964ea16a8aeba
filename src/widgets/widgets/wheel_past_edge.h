#pragma once

// The wheel gesture past an edge that a scrolling view already stands at (its top for a pull to
// refresh, its end for the next page of a list): steps pushing past the edge add up, and a full
// notch (120 eighths of a degree) completes one gesture. A step the other way, or one while the
// view is not at the edge, starts over; so one notch at the edge counts once, whatever the device
// splits it into.
class WheelPastEdge
{
public:
    static constexpr int notch = 120;

    // delta: the wheel step in eighths of a degree, positive when it pushes past the edge. True
    // when this step completes a gesture; the next gesture then starts from nothing.
    bool feed(int delta, bool atEdge)
    {
        if (delta <= 0 || !atEdge) {
            m_pull = 0;
            return false;
        }
        m_pull += delta;
        if (m_pull < notch)
            return false;
        m_pull = 0;
        return true;
    }
    void reset() { m_pull = 0; }

private:
    int m_pull = 0;
};
