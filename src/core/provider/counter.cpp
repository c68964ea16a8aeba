/*
 * A process-wide counter that emits changed() after every increment.
 */
#include "provider/counter.h"

Counter &Counter::instance()
{
    static Counter *counter = new Counter; // lives until exit
    return *counter;
}

void Counter::incCount()
{
    ++m_count;
    Q_EMIT changed();
}
