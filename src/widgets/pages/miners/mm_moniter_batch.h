#pragma once

#include "app/even/events.h"
#include "models/poolsubaccount_list_all_entity.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "net/json_instance.h"

#include <functional>
#include <memory>
#include <optional>

// What the batch menu, the commands and the export read of the miners page, at the moment of use.
struct MinerBatchContext
{
    // The page: context of the dialogs and toasts.
    QPointer<QWidget> page;
    // getSiteid: the stored site's id as text, "" when none.
    std::function<QString()> siteId;
    // total_count of the last successful list reply.
    std::function<int()> filterTotal;
    // The list the last TavroTableSelectEven gave (may be null or empty).
    std::function<std::shared_ptr<MinerRowList>()> selectedRows;
    // The current ListFilter built exactly as for the list request, without "source"; an empty
    // object when the filter is empty.
    std::function<nlohmann::ordered_json()> filterJson;
    std::function<QList<PoolsubaccountListAllEntity>()> poolGroups;
    // Counters and page 1 again (the page empties its rows and selection first).
    std::function<void()> reloadAfterOffshelf;
};

// The miners page's batch operations: the menu of the "Batch_Operation" button, the control
// commands it leads to and the export of the table.
class QMenu;

namespace MmMoniterBatch {

// The range a command or the export acts on.
enum Range : int { SelectedRows = 0, FilteredResults = 1 };

// Opens the batch menu at the pointer (the page calls this on a primary-button mouse press on
// "batchOperationButton"; posInWindow is the pointer position in the window's coordinates). The
// menu shown, or null.
QMenu *openMenu(const MinerBatchContext &context, const QPoint &posInWindow);
// The export (the page calls this when "exportButton" is clicked).
void exportMiners(const MinerBatchContext &context);

// The control commands. Each reads the site, the selection and the filter when it runs, posts one
// body and reports the outcome in a toast over the page. Range 0 with nothing selected sends nothing.
void getNetMinerReboot(const MinerBatchContext &context, int range);
void getNetMinerRedhcp(const MinerBatchContext &context, int range);
void getNetMinerBlink(const MinerBatchContext &context, int range);
// kind 0: value is a power ratio in percent; otherwise an operating power in watts. The value is
// sent as the text typed.
void getNetMinerPowerpercent(const MinerBatchContext &context, int range, int kind, const QString &value);
// position in the work-mode options (0 normal, 1 sleep, 2 low power).
void getNetMinerWorkmod(const MinerBatchContext &context, int range, int position);
void getNetMinerControlMinePoolconf(const MinerBatchContext &context, int range, qint64 groupId,
                                    const QList<int> &operate);
// reasonCode: the position of the reason in listReason().
void getNetMinerOffshelf(const MinerBatchContext &context, int range, int reasonCode);
// The export download of the given range; range 0 with nothing selected sends nothing.
void getNetMinerExport(const MinerBatchContext &context, int range);

// The body every control command posts: "agent_id", the command's own members, then "ids" (range 0)
// or "filter" (range 1, only when the filter is not empty). Empty optional when range 0 has no
// selected row (nothing may be sent).
std::optional<nlohmann::ordered_json> controlBody(const MinerBatchContext &context, int range,
                                                  const nlohmann::ordered_json &ownMembers);

// The take-off-shelf reasons; the position is the code the back end stores.
const QStringList &listReason();
const QStringList &listReason_EN();
// The localised work-mode options, made anew at every call.
QStringList workModeOptions();

} // namespace MmMoniterBatch
