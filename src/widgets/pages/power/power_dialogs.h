#pragma once

// The power page's dialogs: the load adjustment and the power restriction, and the fields only
// they use.

#include "models/customer_list_simple_entity.h"
#include "widgets/dialog_helper.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class MinerListPageItems;

// Fields of the two power dialogs (with selectIndex and selectCustomer, which every way out of them
// resets too): the load adjustment's way, texts, schedule and time rows, and the restriction's two
// rules as typed.
namespace PowerDialogState {
using TimeRow = QMap<QString, QString>;
// {"start_time": "00:00", "end_time": "00:00"}.
TimeRow emptyTimeRow();

inline QString powerText;
inline QString percentText;
// The power the percentage stands for, two decimals.
inline QString percentPowerText;
inline bool isTime = false;
// The daily windows, "start_time" and "end_time" as hours ":" minutes; one to three rows.
inline QList<TimeRow> listPowerTime = {emptyTimeRow()};

inline QString reducePriceText;
inline QString reduceCountText;
inline QString reduceWorkmod;
inline QString restorePriceText;
inline QString restoreCountText;
inline QString restoreWorkmod;

// The load adjustment's fields (not selectIndex).
void resetLoadAdjustment();
// Both dialogs' fields.
void reset();
} // namespace PowerDialogState

// What the dialogs hand over. Each callback receives the map its dialog names; the dialog builds it
// with toMap() and the page reads it with fromMap().

// A daily window, "start_time" and "end_time" as hours ":" minutes.
struct PowerTimeWindow
{
    QString start;
    QString end;
};

// The load adjustment; {"is_time", "selected", "total_power", "power", "percent", "unit", "time"}.
struct PowerAdjustResult
{
    // A daily schedule was set.
    bool isTime = false;
    // 0 an absolute power, 1 a percentage of the contracted load.
    int selected = 0;
    // The current load as passed in.
    QString totalPower;
    QString power;
    QString percent;
    // The current load's unit as passed in.
    QString unit;
    QList<PowerTimeWindow> time;

    QVariantMap toMap() const;
    static PowerAdjustResult fromMap(const QVariantMap &map);
};

// The power restriction; {"id", "thresholdValue1", "thresholdCount1", "thresholdWorkmod1",
// "thresholdValue2", "thresholdCount2", "thresholdWorkmod2"}: the reduce-load rule (1), then the
// restore-load rule (2).
struct PowerRestrictionResult
{
    struct Rule
    {
        // The price threshold and the number of times, as typed.
        QString value;
        QString count;
        // The work-mode label chosen.
        QString workmod;
    };

    // The chosen price source's id.
    qint64 id = 0;
    Rule reduce;
    Rule restore;

    QVariantMap toMap() const;
    static PowerRestrictionResult fromMap(const QVariantMap &map);
};

namespace DialogHelper {

using namespace PowerDialogState;

// Their family's fields reset on every way out, never on opening.
// A load-adjustment task; item fills the dialog from a task row. Result {"is_time", "selected",
// "total_power", "power", "percent", "unit" (totalPowerUnit), "time" (rows {"start_time",
// "end_time"})}. Ok needs a current load and the chosen way's text, a percentage up to 100 and,
// with a schedule, whole hours and minutes.
DialogFrame *showPowerAdjustDialog(QWidget *context, const QString &contractPower, const QString &contractPowerUnit,
                                   ResultCallback callback, const QString &title, const QString &totalPower,
                                   const QString &totalPowerUnit, const MinerListPageItems *item = nullptr,
                                   Completion done = {});
// A power-restriction task from a price source and two rules; item fills it from a task row.
// Result {"id", "thresholdValue1", "thresholdCount1", "thresholdWorkmod1", "thresholdValue2",
// "thresholdCount2", "thresholdWorkmod2"} (work modes as the labels of workModes). Ok needs all
// seven and whole counts.
DialogFrame *showXianDianDialog(QWidget *context, const QList<CustomerListSimpleEntity> &plants,
                                const QStringList &workModes, ResultCallback callback, const QString &title, int width,
                                const MinerListPageItems *item = nullptr, Completion done = {});

} // namespace DialogHelper
