// The one place that knows every page's dialog family, so DialogHelper::resetState() can reset
// them all.

#include "pages/containers/box_dialogs.h"
#include "pages/ipranges/iprange_dialogs.h"
#include "pages/miners/miner_dialogs.h"
#include "pages/pools/dialog_pool_helper.h"
#include "pages/pools/pool_dialogs.h"
#include "pages/power/power_dialogs.h"

void DialogHelper::resetState()
{
    DialogSharedState::reset();
    MinerDialogState::reset();
    PoolConfDialogState::reset();
    BoxDialogState::reset();
    IpRangeDialogState::reset();
    PoolDialogState::reset();
    PowerDialogState::reset();
    DialogPoolHelper::reset();
}
