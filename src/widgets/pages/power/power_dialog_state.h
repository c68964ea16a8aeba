#pragma once

#include <QList>
#include <QMap>
#include <QString>

// Fields of the two power dialogs (with selectIndex and selectCustomer, which every way out of them
// resets too): the load adjustment's way, texts, schedule and time rows, and the restriction's two
// rules as typed.
struct PowerDialogState
{
    using TimeRow = QMap<QString, QString>;
    // {"start_time": "00:00", "end_time": "00:00"}.
    static TimeRow emptyTimeRow();

    static inline QString powerText;
    static inline QString percentText;
    // The power the percentage stands for, two decimals.
    static inline QString percentPowerText;
    static inline bool isTime = false;
    // The daily windows, "start_time" and "end_time" as hours ":" minutes; one to three rows.
    static inline QList<TimeRow> listPowerTime = {emptyTimeRow()};

    static inline QString reducePriceText;
    static inline QString reduceCountText;
    static inline QString reduceWorkmod;
    static inline QString restorePriceText;
    static inline QString restoreCountText;
    static inline QString restoreWorkmod;

    // The load adjustment's fields (not selectIndex).
    static void resetLoadAdjustment();
    // Both dialogs' fields.
    static void reset();
};
