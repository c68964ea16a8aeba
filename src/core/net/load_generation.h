#pragma once

#include <QtGlobal>

// Tells overlapping loads apart: each restart makes the replies of earlier requests stale.
class LoadGeneration
{
public:
    quint64 restart() { return ++m_value; }
    quint64 current() const { return m_value; }
    bool isCurrent(quint64 generation) const { return generation == m_value; }

private:
    quint64 m_value = 0;
};
