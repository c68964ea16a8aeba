#include "router/route_table.h"

#include "pages/ipranges/ip_config_page.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/mmmonitor_page.h"
#include "pages/placeholder_page.h"
#include "pages/tavro_domo.h"

namespace {

AppRouter::Route placeholder(const char *name, const char *pageClass, const char *pageKey = "")
{
    const QString routeName = QString::fromLatin1(name);
    const QString className = QString::fromLatin1(pageClass);
    const QString key = QString::fromLatin1(pageKey);
    return {routeName, [=] { return new PlaceholderPage(className, routeName, key); }};
}

} // namespace

namespace RouteTable {

QList<AppRouter::Route> shellRoutes()
{
    return {

        placeholder("file", "FilePage"),
        placeholder("photo", "PhotoPage"),
        placeholder("password", "PasswordPage"),
        placeholder("subscribe", "SubscribePage"),
        placeholder("recentlyPlayed", "RecentlyPlayedPage"),
        placeholder("favorites", "FavoritesPage"),
        placeholder("myProfile", "MyProfilePage"),
        placeholder("recycle", "RecyclePage"),
        placeholder("transferList", "TransferListPage"),
        placeholder("settings", "SettingsPage"),
        placeholder("home", "HomePage", "home"),
        {QStringLiteral("mmmonitor"), [] { return new MmmonitorPage; }},
        placeholder("zorvektools", "ZorvektoolsPage"),
        placeholder("settingsscreen", "SettingsScreen"),
        {QStringLiteral("ipconfig"), [] { return new IpConfigPage; }},
        placeholder("mboxm", "MBoxMPage", "mboxm"),
        placeholder("mpoolconfig", "MPoolConfigPage", "mpoolconfig"),
        placeholder("operationconfig", "OperationMaintenanceDailyReportPage", "operation_maintenance_daily_report"),
        placeholder("powersupply", "PowerSupplyPage", "powersupply"),
        {QStringLiteral("tavrodomo"), [] { return new TavroDomo; }},
        {QStringLiteral("mmmoniterpage"), [] { return new MmMoniterPage; }},
        placeholder("dailyinspection", "DailyInspectionPage", "ipconfig"),
    };
}

QWidget *loginPage()
{
    return new PlaceholderPage(QStringLiteral("LoginPage"), QStringLiteral("login"), {});
}

} // namespace RouteTable
