#pragma once

// The dialogs of the miners page's batch operations and the fields only they use.

#include "models/poolsubaccount_list_all_entity.h"
#include "widgets/dialog_helper.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Fields of the miners page's batch dialogs.
namespace MinerDialogState {
// The kind of power setting: 0 power ratio in %, 1 operating power in W. Kept after OK and Cancel.
inline int selectGonghao = 0;
// The text of the chosen work mode; empty when none.
inline QString workModeText;

void reset();
} // namespace MinerDialogState

// Fields of the pool configuration dialog.
namespace PoolConfDialogState {
inline std::optional<PoolsubaccountListAllEntity> selectPool;
// Worker-suffix option per pool: 0 "IP", 1 empty; none while not chosen.
inline std::optional<int> pool1Suffix;
inline std::optional<int> pool2Suffix;
inline std::optional<int> pool3Suffix;

void reset();
} // namespace PoolConfDialogState

// What the dialogs hand over. Each callback receives the map its dialog names; the dialog builds it
// with toMap() and the page reads it with fromMap().

// The range alone: the confirmation (restart, DHCP restore, locator light, export) and the
// firmware form; {"select"}.
struct MinerRangeResult
{
    // 0 the selected rows, 1 the filtered results.
    int select = 0;

    QVariantMap toMap() const;
    static MinerRangeResult fromMap(const QVariantMap &map);
};

// The power setting; {"select", "selectgonghao", "percent"}.
struct MinerPowerResult
{
    int select = 0;
    // 0 power ratio in %, 1 operating power in W.
    int selectGonghao = 0;
    // The value as typed.
    QString percent;

    QVariantMap toMap() const;
    static MinerPowerResult fromMap(const QVariantMap &map);
};

// The work mode; {"select", "workmod"}.
struct MinerWorkModeResult
{
    int select = 0;
    // The position of the chosen mode in the options.
    int workmod = 0;

    QVariantMap toMap() const;
    static MinerWorkModeResult fromMap(const QVariantMap &map);
};

// The pool configuration; {"select", "id", "operate"}.
struct MinerPoolConfResult
{
    int select = 0;
    // The chosen pool group.
    qint64 id = 0;
    // The worker-suffix option of pools 1 to 3: 0 "IP", 1 empty.
    QList<int> operate;

    QVariantMap toMap() const;
    static MinerPoolConfResult fromMap(const QVariantMap &map);
};

// Take off shelf; {"select", "reason"}.
struct MinerOffshelfResult
{
    int select = 0;
    // The position of the chosen reason in the list the dialog was given.
    int reason = 0;

    QVariantMap toMap() const;
    static MinerOffshelfResult fromMap(const QVariantMap &map);
};
namespace DialogHelper {

using namespace MinerDialogState;
using namespace PoolConfDialogState;

void setSelectGonghao(int kind);
void setWorkModeText(const QString &text);
void setSelectPool(const std::optional<PoolsubaccountListAllEntity> &pool);
// pool: 1 to 3.
void setPoolSuffix(int pool, int option);

// The range choice: heading "Miner_Range" and the rows "Selected_units" (selectedCount) and
// "Filtered_Results_units" (filterTotal), bound to selectIndex. Returns the widget; the two
// radios are named "rangeSelectedRadio" and "rangeFilteredRadio".
QWidget *rangeChoice(DialogFrame *dialog, int filterTotal, int selectedCount);

// Each opens its dialog and returns at once with it (open until the user ends it).
// Confirmation for restart, DHCP restore, locator light and the export; result {"select"}.
DialogFrame *showKjjkChongqiDialog(QWidget *context, int filterTotal, int selectedCount, ResultCallback callback,
                                   const QString &title, Completion done = {});
// Power; result {"select", "selectgonghao", "percent" (text as typed)}.
DialogFrame *showKjjkTzghDialog(QWidget *context, int filterTotal, int selectedCount, ResultCallback callback,
                                const QString &title, Completion done = {});
// Work mode; result {"select", "workmod" (position in options)}.
DialogFrame *showKjjkQhgzmsDialog(QWidget *context, int filterTotal, int selectedCount, const QStringList &options,
                                  ResultCallback callback, const QString &title, Completion done = {});
// Pool configuration; result {"select", "id", "operate" (three integers)}.
DialogFrame *showKjjkPeizhikuangchiDialog(QWidget *context, int filterTotal, int selectedCount,
                                          const QList<PoolsubaccountListAllEntity> &pools, ResultCallback callback,
                                          const QString &title, Completion done = {});
// Take off shelf; result {"select", "reason" (position in reasons)}.
DialogFrame *showKjjkXiajiaDialog(QWidget *context, int filterTotal, int selectedCount, const QStringList &reasons,
                                  ResultCallback callback, const QString &title, Completion done = {});
// Firmware upgrade form; result {"select"}.
DialogFrame *showKjjkGujianshengjiDialog(QWidget *context, ResultCallback callback, Completion done = {});

} // namespace DialogHelper
