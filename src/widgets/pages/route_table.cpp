/*
 * Maps route names to factories for the shell's pages, and builds the login page. shellRoutes
 * returns a new list at each call. Each entry's lambda creates a fresh, parentless page only when
 * it is called, so whoever calls it takes the widget. A name does not always match its class:
 * "operationconfig" builds the operations daily-report page.
 */
#include "router/route_table.h"

#include "pages/containers/mboxm_page.h"
#include "pages/dashboard/home_page.h"
#include "pages/demo/counter_pages.h"
#include "pages/demo/fixed_text_pages.h"
#include "pages/demo/settings_screen.h"
#include "pages/files/file_page.h"
#include "pages/files/transfer_list_page.h"
#include "pages/inspection/daily_inspection_page.h"
#include "pages/ipranges/ip_config_page.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/placeholder_page.h"
#include "pages/pools/mpool_config_page.h"
#include "pages/power/power_supply_page.h"
#include "pages/prototype/mmmonitor_page.h"
#include "pages/report/operation_maintenance_daily_report_page.h"
#include "pages/tavro_domo.h"
#include "pages/zorvektools/zorvektools_page.h"

namespace RouteTable {

QList<AppRouter::Route> shellRoutes()
{
    // Each entry pairs a routing name with a factory, and nothing is constructed here. Note that
    // "mmmonitor" and "mmmoniterpage" are distinct names that lead to different page classes,
    // MmmonitorPage and MmMoniterPage.
    return {
        {QStringLiteral("file"), [] { return new FilePage; }},
        {QStringLiteral("photo"), [] { return new PhotoPage; }},
        {QStringLiteral("password"), [] { return new PasswordPage; }},
        {QStringLiteral("subscribe"), [] { return new SubscribePage; }},
        {QStringLiteral("recentlyPlayed"), [] { return new RecentlyPlayedPage; }},
        {QStringLiteral("favorites"), [] { return new FavoritesPage; }},
        {QStringLiteral("myProfile"), [] { return new MyProfilePage; }},
        {QStringLiteral("recycle"), [] { return new RecyclePage; }},
        {QStringLiteral("transferList"), [] { return new TransferListPage; }},
        {QStringLiteral("settings"), [] { return new SettingsPage; }},
        {QStringLiteral("home"), [] { return new HomePage; }},
        {QStringLiteral("mmmonitor"), [] { return new MmmonitorPage; }},
        {QStringLiteral("zorvektools"), [] { return new ZorvektoolsPage; }},
        {QStringLiteral("settingsscreen"), [] { return new SettingsScreen; }},
        {QStringLiteral("ipconfig"), [] { return new IpConfigPage; }},
        {QStringLiteral("mboxm"), [] { return new MBoxMPage; }},
        {QStringLiteral("mpoolconfig"), [] { return new MPoolConfigPage; }},
        {QStringLiteral("operationconfig"), [] { return new OperationMaintenanceDailyReportPage; }},
        {QStringLiteral("powersupply"), [] { return new PowerSupplyPage; }},
        {QStringLiteral("tavrodomo"), [] { return new TavroDomo; }},
        {QStringLiteral("mmmoniterpage"), [] { return new MmMoniterPage; }},
        {QStringLiteral("dailyinspection"), [] { return new DailyInspectionPage; }},
    };
}

QWidget *loginPage()
{
    // The login page is a PlaceholderPage with a fixed title and the name "login". It is built
    // apart from shellRoutes, so it is not reachable through that list.
    return new PlaceholderPage(QStringLiteral("LoginPage"), QStringLiteral("login"), {});
}

} // namespace RouteTable
