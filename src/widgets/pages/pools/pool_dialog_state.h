#pragma once

#include <QString>

// Fields of the pool sub-account dialogs: the name typed in either form, and the pool texts of the
// add form (the edit form keeps its pool texts in its own call). The chosen customer is the shared
// selectCustomer.
struct PoolDialogState
{
    static inline QString poolName;
    static inline QString poolAddress1;
    static inline QString poolAddress2;
    static inline QString poolAddress3;
    static inline QString poolAccount1;
    static inline QString poolAccount2;
    static inline QString poolAccount3;
    static inline QString poolObserver1;
    static inline QString poolObserver2;
    static inline QString poolObserver3;

    static void reset();
};
