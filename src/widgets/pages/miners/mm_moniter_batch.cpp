/*
 * Builds the miners page's batch-operation menu, opens the dialog for the picked entry and turns
 * the dialog's result into one control request or an export download. Each menu entry reads the
 * counts, the selection and the filter from the MinerBatchContext callbacks only when it is
 * picked. The dialog callback checks its CommandSite before acting, then calls a getNetMiner*
 * command. The command puts its own members into a body that controlBody completes with "agent_id"
 * and either "ids" or "filter", and sendControl posts it with a toast.
 */
#include "pages/miners/mm_moniter_batch.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "list_page/command_site.h"
#include "list_page/list_change.h"
#include "list_page/list_page_support.h"
#include "models/miner_list_page_items.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "pages/miners/miner_dialogs.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

using nlohmann::ordered_json;

namespace MmMoniterBatch {

namespace {

QString siteIdOf(const MinerBatchContext &context)
{
    // Each helper here falls back to an empty value when the page left the callback unset: ""
    // here, 0 for counts, null for lists.
    return context.siteId ? context.siteId() : QString();
}

// The site of the rows the dialog about to open is built from.
CommandSite commandSiteOf(const MinerBatchContext &context)
{
    // The context is copied into the lambda, so the site id is read again each time CommandSite
    // asks rather than fixed when the dialog opens.
    return CommandSite(context.page, [context] { return siteIdOf(context); });
}

int filterTotalOf(const MinerBatchContext &context)
{
    return context.filterTotal ? context.filterTotal() : 0;
}

std::shared_ptr<MinerRowList> selectedRowsOf(const MinerBatchContext &context)
{
    return context.selectedRows ? context.selectedRows() : nullptr;
}

int selectedCountOf(const MinerBatchContext &context)
{
    const auto rows = selectedRowsOf(context);
    // Counts null entries too, so the dialog's "selected" figure can exceed the number of ids
    // selectedIds later sends.
    return rows ? int(rows->size()) : 0;
}

// The page's filter with "source" "miner", or null when the filter is empty.
ordered_json filterWithSource(const MinerBatchContext &context)
{
    // Both an unset callback and a reply that is not an object end as null below.
    ordered_json filter = context.filterJson ? context.filterJson() : ordered_json::object();
    if (!filter.is_object() || filter.empty())
        return nullptr;
    // Added to the local copy only; the page's own filter stays without "source".
    filter["source"] = "miner";
    return filter;
}

// The ids of the selected rows in list order; null when nothing is selected, or when one of them
// names no record (said in a toast).
ordered_json selectedIds(const MinerBatchContext &context)
{
    const auto rows = selectedRowsOf(context);
    ordered_json ids = ordered_json::array();
    if (rows) {
        for (const MinerListPageItemsPtr &row : *rows) {
            // Null rows are skipped without aborting, unlike a row whose id usableId rejects.
            if (!row)
                continue;
            const std::optional<qint64> id = ListPageSupport::usableId(context.page, row->id);
            // One unusable id drops the whole selection, so a partial set is never sent.
            if (!id)
                return nullptr;
            ids.push_back(*id);
        }
    }
    // A selection made only of null rows ends here as null, the same as no selection.
    if (ids.empty())
        return nullptr;
    return ids;
}

// Posts one control command and reports its outcome in a toast over the page.
void sendControl(const MinerBatchContext &context, int range, const QString &command, const ordered_json &own,
                 const QString &successText, std::function<void()> afterSuccess = {})
{
    QWidget *page = context.page;
    // page is a QPointer, so it reads null once the page is destroyed and nothing is posted.
    if (!page)
        return;
    const std::optional<ordered_json> body = controlBody(context, range, own);
    // Empty only for range 0 with no usable ids; nothing is posted and no success toast appears.
    if (!body)
        return;
    postChange(page, Endpoints::controlMinerUrl(command, siteIdOf(context)), *body, successText,
               [afterSuccess = std::move(afterSuccess)](const ResponseInfo &info) {
                   // The follow-up runs only on a successful reply, e.g. the reload after taking
                   // miners off shelf.
                   if (info.success && afterSuccess)
                       afterSuccess();
               });
}

int selectOf(const QVariantMap &result)
{
    // Only the range is read; the other members of the map are ignored.
    return MinerRangeResult::fromMap(result).select;
}

// Places the menu against the 50 × 40 anchor whose lower-left corner is the pointer: it opens at
// the anchor's top, grows right from the pointer in the left part of the window and ends at the
// anchor's right edge in the right part, and stays 8 inside the window.
QPoint menuPosition(const QSize &window, const QPoint &pointer, const QSize &menu)
{
    constexpr int anchorWidth = 50;
    constexpr int anchorHeight = 40;
    constexpr int margin = 8;
    const int left = pointer.x();
    const int right = window.width() - pointer.x() - anchorWidth;
    // Example: window 1000×800, pointer (900,300), menu 200×300. left is 900 and right is
    // 1000−900−50=50, so x=900+50−200=750 and y=260. With the pointer at (100,300), right is 850
    // and x stays 100.
    int x = left > right ? pointer.x() + anchorWidth - menu.width() : left;
    int y = pointer.y() - anchorHeight;
    // std::max keeps the upper bound at least margin, so std::clamp never gets hi<lo when the menu
    // is wider than the window; such a menu sits at x=8.
    x = std::clamp(x, margin, std::max(margin, window.width() - menu.width() - margin));
    y = std::clamp(y, margin, std::max(margin, window.height() - menu.height() - margin));
    return {x, y};
}

} // namespace

std::optional<ordered_json> controlBody(const MinerBatchContext &context, int range, const ordered_json &ownMembers)
{
    ordered_json body = ordered_json::object();
    body["agent_id"] = siteIdOf(context).toStdString();
    if (ownMembers.is_object()) {
        // Own members come after "agent_id" and overwrite it if they carry that key; ordered_json
        // keeps the insertion order.
        for (const auto &[key, value] : ownMembers.items())
            body[key] = value;
    }
    // Any value other than SelectedRows, not only 1, takes the filter path.
    if (range != SelectedRows) {
        ordered_json filter = filterWithSource(context);
        if (!filter.is_null())
            body["filter"] = std::move(filter);
        return body;
    }
    ordered_json ids = selectedIds(context);
    if (ids.is_null())
        return std::nullopt;
    body["ids"] = std::move(ids);
    return body;
}

void getNetMinerReboot(const MinerBatchContext &context, int range)
{
    sendControl(context, range, QString::fromLatin1(Endpoints::cmdReboot), ordered_json::object(),
                QStringLiteral("重启成功"));
}

void getNetMinerRedhcp(const MinerBatchContext &context, int range)
{
    sendControl(context, range, QString::fromLatin1(Endpoints::cmdRedhcp), ordered_json::object(),
                QStringLiteral("恢复DHCP成功"));
}

void getNetMinerBlink(const MinerBatchContext &context, int range)
{
    ordered_json own = ordered_json::object();
    // The only command that sends a boolean member.
    own["blink"] = true;
    sendControl(context, range, QString::fromLatin1(Endpoints::cmdBlink), own, QStringLiteral("打开定位灯成功"));
}

void getNetMinerPowerpercent(const MinerBatchContext &context, int range, int kind, const QString &value)
{
    ordered_json own = ordered_json::object();
    QString command;
    // Any non-zero kind means watts: kind 1 with "3200" sends {"power":"3200"} to cmdPower. The
    // value stays text, as typed.
    if (kind != 0) {
        own["power"] = value.toStdString();
        command = QString::fromLatin1(Endpoints::cmdPower);
    } else {
        own["percent"] = value.toStdString();
        command = QString::fromLatin1(Endpoints::cmdPowerPercent);
    }
    sendControl(context, range, command, own, QStringLiteral("矿机功耗设置成功"));
}

void getNetMinerWorkmod(const MinerBatchContext &context, int range, int position)
{
    // The back end's codes of normal, sleep and low power; 2 is not a mode the console sets.
    static const char *const codes[] = {"0", "1", "3"};
    // Positions outside 0 to 2 send nothing.
    if (position < 0 || position > 2)
        return;
    ordered_json own = ordered_json::object();
    // Position 2 (low power) sends "3".
    own["workmod"] = codes[position];
    sendControl(context, range, QString::fromLatin1(Endpoints::cmdWorkmod), own, QStringLiteral("切换工作模式成功"));
}

void getNetMinerControlMinePoolconf(const MinerBatchContext &context, int range, qint64 groupId,
                                    const QList<int> &operate)
{
    ordered_json own = ordered_json::object();
    own["pool_subaccout_id"] = groupId;
    ordered_json options = ordered_json::array();
    // Options keep their order, pool 1 first.
    for (int option : operate)
        options.push_back(option);
    own["pool_operate"] = std::move(options);
    sendControl(context, range, QString::fromLatin1(Endpoints::cmdPoolconf), own, QStringLiteral("调整矿池组成功!"));
}

void getNetMinerOffshelf(const MinerBatchContext &context, int range, int reasonCode)
{
    ordered_json own = ordered_json::object();
    own["reason_code"] = reasonCode;
    // reloadAfterOffshelf may be unset; sendControl then runs nothing after success.
    sendControl(context, range, QString::fromLatin1(Endpoints::cmdOffshelf), own, QStringLiteral("下架成功"),
                context.reloadAfterOffshelf);
}

void getNetMinerExport(const MinerBatchContext &context, int range)
{
    // Unlike controlBody there is no "agent_id"; the site goes into the URL instead.
    ordered_json body = ordered_json::object();
    if (range != SelectedRows) {
        ordered_json filter = filterWithSource(context);
        if (!filter.is_null())
            body["filter"] = std::move(filter);
    } else {
        ordered_json ids = selectedIds(context);
        // Range 0 with no usable ids downloads nothing.
        if (ids.is_null())
            return;
        body["ids"] = std::move(ids);
    }
    DioUtils::getInstance().downloadFile(body, Endpoints::siteUrl(Endpoints::minerListExport, siteIdOf(context)));
}

const QStringList &listReason()
{
    // Built once; a position here must name the same reason as in listReason_EN, because the
    // position is the stored code.
    static const QStringList reasons{
        QStringLiteral("矿机移位"),   QStringLiteral("风扇故障"),   QStringLiteral("电源故障"),
        QStringLiteral("控制板故障"), QStringLiteral("算力板故障"), QStringLiteral("缺电"),
        QStringLiteral("撤场"),       QStringLiteral("其他"),
    };
    return reasons;
}

const QStringList &listReason_EN()
{
    static const QStringList reasons{
        QStringLiteral("Miner Relocation"),  QStringLiteral("Fan Failure"),    QStringLiteral("Power Supply Failure"),
        QStringLiteral("ControlPoord Fail"), QStringLiteral("HashPoord Fail"), QStringLiteral("Power Shortage"),
        QStringLiteral("Site Evacuation"),   QStringLiteral("Others"),
    };
    return reasons;
}

QStringList workModeOptions()
{
    // The order must match the codes table in getNetMinerWorkmod.
    return {lz(QStringLiteral("Normal")), lz(QStringLiteral("Sleep")), lz(QStringLiteral("Low_power"))};
}

void exportMiners(const MinerBatchContext &context)
{
    QWidget *page = context.page;
    if (!page)
        return;
    DialogHelper::showKjjkChongqiDialog(
        page, filterTotalOf(context), selectedCountOf(context),
        [context, site = commandSiteOf(context)](const QVariantMap &result) {
            // The export runs only if site.stillShown() holds when the dialog ends; otherwise the
            // result is dropped.
            if (site.stillShown())
                getNetMinerExport(context, selectOf(result));
        },
        lz(QStringLiteral("Export")));
}

QMenu *openMenu(const MinerBatchContext &context, const QPoint &posInWindow)
{
    QWidget *page = context.page;
    if (!page)
        return nullptr;
    QWidget *window = page->window();

    // Parented to the window and deleted on close, so each press builds a fresh menu.
    auto *menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("batchOperationMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu { background: white; border: 1px solid #E5E5E5; padding: 4px 0; }"
                                       " QMenu::item { color: black; font-size: 14px; padding: 0 24px 0 16px;"
                                       " height: 44px; }"
                                       " QMenu::item:selected { background: %1; }")
                            .arg(AppColor::mainBackgrd().name(QColor::HexArgb)));

    // Every entry reads the counts and the page's lists when it is picked.
    const auto add = [menu](const QString &name, const QString &label, std::function<void()> action) {
        QAction *entry = menu->addAction(label);
        entry->setObjectName(name);
        // The connection has the menu as context, so it goes away with the menu.
        QObject::connect(entry, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    };
    // Builds the entry for restart, DHCP restore and the locator light: a confirmation dialog
    // whose range is passed to the given command.
    const auto confirm = [context](const QString &titleKey, void (*command)(const MinerBatchContext &, int)) {
        return [context, titleKey, command] {
            // The page may be gone between the menu opening and the pick.
            if (!context.page)
                return;
            DialogHelper::showKjjkChongqiDialog(
                context.page, filterTotalOf(context), selectedCountOf(context),
                [context, command, site = commandSiteOf(context)](const QVariantMap &result) {
                    if (site.stillShown())
                        command(context, selectOf(result));
                },
                lz(titleKey));
        };
    };

    add(QStringLiteral("batchDecommissionAction"), lz(QStringLiteral("Decommission")), [context] {
        if (!context.page)
            return;
        // The language is checked at pick time; both lists give the same code for a position.
        const QStringList &reasons = Localization::instance().isEnglish() ? listReason_EN() : listReason();
        DialogHelper::showKjjkXiajiaDialog(
            context.page, filterTotalOf(context), selectedCountOf(context), reasons,
            [context, site = commandSiteOf(context)](const QVariantMap &map) {
                const MinerOffshelfResult result = MinerOffshelfResult::fromMap(map);
                if (site.stillShown())
                    getNetMinerOffshelf(context, result.select, result.reason);
            },
            lz(QStringLiteral("Decommission")));
    });
    add(QStringLiteral("batchRestartAction"), lz(QStringLiteral("Restart")),
        confirm(QStringLiteral("Restart"), &getNetMinerReboot));
    add(QStringLiteral("batchConfigurePoolAction"), lz(QStringLiteral("Configure_Pool")), [context] {
        if (!context.page)
            return;
        const QList<PoolsubaccountListAllEntity> pools =
            context.poolGroups ? context.poolGroups() : QList<PoolsubaccountListAllEntity>();
        DialogHelper::showKjjkPeizhikuangchiDialog(
            context.page, filterTotalOf(context), selectedCountOf(context), pools,
            [context, site = commandSiteOf(context)](const QVariantMap &map) {
                const MinerPoolConfResult result = MinerPoolConfResult::fromMap(map);
                if (site.stillShown())
                    getNetMinerControlMinePoolconf(context, result.select, result.id, result.operate);
            },
            lz(QStringLiteral("Configure_Pool")));
    });
    add(QStringLiteral("batchSwitchModeAction"), lz(QStringLiteral("Switch_Operating_Mode")), [context] {
        if (!context.page)
            return;
        DialogHelper::showKjjkQhgzmsDialog(
            context.page, filterTotalOf(context), selectedCountOf(context), workModeOptions(),
            [context, site = commandSiteOf(context)](const QVariantMap &map) {
                const MinerWorkModeResult result = MinerWorkModeResult::fromMap(map);
                if (site.stillShown())
                    getNetMinerWorkmod(context, result.select, result.workmod);
            },
            lz(QStringLiteral("Switch_Operating_Mode")));
    });
    add(QStringLiteral("batchPowerAction"), lz(QStringLiteral("Adjust_Power_Consumption")), [context] {
        if (!context.page)
            return;
        DialogHelper::showKjjkTzghDialog(
            context.page, filterTotalOf(context), selectedCountOf(context),
            [context, site = commandSiteOf(context)](const QVariantMap &map) {
                const MinerPowerResult result = MinerPowerResult::fromMap(map);
                if (site.stillShown())
                    getNetMinerPowerpercent(context, result.select, result.selectGonghao, result.percent);
            },
            lz(QStringLiteral("Adjust_Power_Consumption")));
    });
    add(QStringLiteral("batchRestoreDhcpAction"), lz(QStringLiteral("Restore_DHCP")),
        confirm(QStringLiteral("Restore_DHCP"), &getNetMinerRedhcp));
    add(QStringLiteral("batchLocatorLightAction"), lz(QStringLiteral("Turn_on_Locator_Light")),
        confirm(QStringLiteral("Turn_on_Locator_Light"), &getNetMinerBlink));
    // This label is fixed text and is not passed through lz.
    add(QStringLiteral("batchFirmwareAction"), QStringLiteral("固件升级"), [context] {
        if (!context.page)
            return;
        // The firmware form has no effect: its result is not used.
        DialogHelper::showKjjkGujianshengjiDialog(context.page, {});
    });

    // Applies the style sheet first, so sizeHint includes the 44-pixel rows before the position is
    // computed.
    menu->ensurePolished();
    const QPoint local = menuPosition(window->size(), posInWindow, menu->sizeHint());
    // popup does not block; the menu is returned while it is still open.
    menu->popup(window->mapToGlobal(local));
    return menu;
}

} // namespace MmMoniterBatch
