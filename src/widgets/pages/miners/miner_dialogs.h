#pragma once

// The dialogs of the miners page's batch operations and the fields only they use.

#include "models/poolsubaccount_list_all_entity.h"
#include "widgets/dialog_helper.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// The keys of the result maps.
namespace DialogResultKeys {
inline const QString select = QStringLiteral("select");
inline const QString selectgonghao = QStringLiteral("selectgonghao");
inline const QString percent = QStringLiteral("percent");
inline const QString workmod = QStringLiteral("workmod");
inline const QString id = QStringLiteral("id");
inline const QString operate = QStringLiteral("operate");
inline const QString reason = QStringLiteral("reason");
} // namespace DialogResultKeys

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
