#pragma once

#include <QObject>

// A change-notifying counter provided at the root; the auxiliary pages read it.
class Counter : public QObject
{
    Q_OBJECT

public:
    // Made on first use, kept until exit.
    static Counter &instance();

    int count() const { return m_count; }
    // Adds 1 and notifies the listeners.
    void incCount();

Q_SIGNALS:
    void changed();

private:
    Counter() = default;
    int m_count = 1;
};
