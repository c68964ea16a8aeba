/*
 * Defines the miners table's column list once and derives the default column order from it. Each
 * entry pairs an id and width with a title and a value getter over a MinerListPageItems row. Some
 * entries add a unit getter, a pool-status getter, or sort, search and selector keys that name the
 * row field the back end sorts, searches or filters by. all() is the single source: defaultOrder()
 * walks it, and setTableUI matches the stored order's ids against it, so an id once saved in
 * preferences names its column from then on.
 */
#include "pages/miners/mm_moniter_page_columns.h"

#include "app/app_string.h"
#include "models/miner_list_page_items.h"
#include "pages/miners/mm_moniter_page_cells.h"

#include <QStringList>

namespace MmMoniterColumns {

namespace {

using Row = MinerListPageItems;

// The back end reports "-1" for a power it does not know.
QString noMinusOne(const QString &text)
{
    // Only the exact text "-1" is blanked; "-1.0", " -1" or any other value passes through
    // unchanged. It serves the running power and power-efficiency columns, whose empty result is
    // then what the cell rules see.
    return text == QLatin1String("-1") ? QString() : text;
}

} // namespace

const QList<ListColumn> &all()
{
    // clang-format off
    static const QList<ListColumn> columns = {
        ListColumns::rowNumber(px(50)),
        {.id = MmMoniterCells::ipColumn, .header = "IP", .title = fixedTitle("IP"), .width = px(110), .value = field<&Row::ip>, .keys = {.sort = "ip", .search = "ip"}},
        {.id = MmMoniterCells::networkColumn, .header = "网络状态", .title = titleKey("Network_Status"), .width = px(130), .value = field<&Row::network>, .keys = {.sort = "network", .selector = "network"}},
        {.id = "kuangjileixing", .header = "矿机类型", .title = titleKey("Miner_Type"), .width = px(170), .value = field<&Row::miner_type>, .keys = {.sort = "miner_type", .selector = "miner_type"}},
        {.id = MmMoniterCells::workModeColumn, .header = "工作模式", .title = titleKey("Work_Mode"), .width = px(110), .value = field<&Row::work_mode>, .keys = {.sort = "work_mode", .selector = "work_mode"}},
        {.id = "guzhangleixing", .header = "故障类型", .title = titleKey("Fault_Type"), .width = px(130), .value = [](const Row &r) { return AppString::faultTypeName(r.fault_type); }, .keys = {.selector = "fault_type"}},
        {.id = "shishisuanli", .header = "实时算力", .title = titleKey("Current_Hashrate"), .width = px(130), .value = field<&Row::rate_5s>, .unit = field<&Row::rate_unit>, .keys = {.sort = "rate_5s"}},
        {.id = "30minsuanli", .header = "30min算力", .title = {"30", "min_Hashrate"}, .width = px(130), .value = field<&Row::rate_30m>, .unit = field<&Row::rate_unit>, .keys = {.sort = "rate_30m"}},
        {.id = "pingjunsuanli", .header = "平均算力", .title = titleKey("Average_Hashrate"), .width = px(130), .value = field<&Row::rate_avg>, .unit = field<&Row::rate_unit>, .keys = {.sort = "rate_avg"}},
        {.id = "lilunsuanli", .header = "理论算力", .title = titleKey("Theoretical_Hashrate"), .width = px(170), .value = field<&Row::rate_ideal>, .unit = field<&Row::rate_unit>},
        {.id = "rukouwendu", .header = "入口温度", .title = titleKey("Inlet_Temperature"), .width = px(130), .value = field<&Row::inlet_temp>, .keys = {.sort = "inlet_temp"}},
        {.id = "chukouwendu", .header = "出口温度", .title = titleKey("Outlet_Temperature"), .width = px(130), .value = field<&Row::outlet_temp>, .keys = {.sort = "outlet_temp"}},
        {.id = MmMoniterCells::runtimeColumn, .header = "运行时长", .title = titleKey(" Runtime"), .width = px(110), .value = field<&Row::running_time>, .keys = {.sort = "running_time"}},
        {.id = MmMoniterCells::fanColumn, .header = "风扇状态", .title = titleKey("Fan_Status"), .width = px(130), .value = field<&Row::fan_status>, .keys = {.selector = "fan_status"}},
        {.id = "fengshanshuliang", .header = "风扇数量", .title = titleKey("Number_of_Fans"), .width = px(130), .value = field<&Row::fan_num>, .keys = {.selector = "fan_num"}},
        {.id = "fengshan1zhuansu", .header = "风扇1转速", .title = titleKey("Fan_1_Speed"), .width = px(110), .value = field<&Row::fan1_speed>},
        {.id = "fengshan2zhuansu", .header = "风扇2转速", .title = titleKey("Fan_2_Speed"), .width = px(110), .value = field<&Row::fan2_speed>},
        {.id = "fengshan3zhuansu", .header = "风扇3转速", .title = titleKey("Fan_3_Speed"), .width = px(110), .value = field<&Row::fan3_speed>},
        {.id = "fengshan4zhuansu", .header = "风扇4转速", .title = titleKey("Fan_4_Speed"), .width = px(110), .value = field<&Row::fan4_speed>},
        {.id = "suanlibanshuliang", .header = "算力板数量", .title = titleKey("Number_of_Hashrate_Boards"), .width = px(210), .value = field<&Row::chain_num>, .keys = {.sort = "chain_num"}},
        {.id = "ban1xinpianshuliang", .header = "板1芯片数量", .title = titleKey("Board_1_Chip"), .width = px(110), .value = field<&Row::chips1_num>},
        {.id = "ban2xinpianshuliang", .header = "板2芯片数量", .title = titleKey("Board_2_Chip"), .width = px(110), .value = field<&Row::chips2_num>},
        {.id = "ban3xinpianshuliang", .header = "板3芯片数量", .title = titleKey("Board_3_Chip"), .width = px(110), .value = field<&Row::chips3_num>},
        {.id = "ban1pinlv", .header = "板1频率", .title = titleKey("Board_1_Frequency"), .width = px(130), .value = field<&Row::freq1>},
        {.id = "ban2pinlv", .header = "板2频率", .title = titleKey("Board_2_Frequency"), .width = px(130), .value = field<&Row::freq2>},
        {.id = "ban3pinlv", .header = "板3频率", .title = titleKey("Board_3_Frequency"), .width = px(130), .value = field<&Row::freq3>},
        {.id = "yunxinggonghao", .header = "运行功耗", .title = titleKey("Work_Power"), .width = px(110), .value = [](const Row &r) { return noMinusOne(r.real_power); }},
        {.id = "yunxinggonghaobi", .header = "运行功耗比", .title = titleKey("Power_Efficiency"), .width = px(110), .value = [](const Row &r) { return noMinusOne(r.power_percent); }, .keys = {.sort = "power_percent"}},
        {.id = "zhengjisn", .header = "整机SN", .title = titleKey("SN"), .width = px(170), .value = field<&Row::sn>, .keys = {.search = "sn"}},
        {.id = "suangliban1sn", .header = "算力板1SN", .title = titleKey("Board_1_SN"), .width = px(170), .value = field<&Row::board1_sn>},
        {.id = "suangliban2sn", .header = "算力板2SN", .title = titleKey("Board_2_SN"), .width = px(170), .value = field<&Row::board2_sn>},
        {.id = "suangliban3sn", .header = "算力板3SN", .title = titleKey("Board_3_SN"), .width = px(170), .value = field<&Row::board3_sn>},
        {.id = "dianyuansn", .header = "电源SN", .title = titleKey("Power_Supply_SN"), .width = px(170), .value = field<&Row::power_sn>},
        {.id = "chi1dizhi", .header = "池1地址", .title = titleKey("Pool_1_Address"), .width = px(290), .value = field<&Row::pool1_address>, .status = field<&Row::pool1_status>},
        {.id = "chi2dizhi", .header = "池2地址", .title = titleKey("Pool_2_Address"), .width = px(290), .value = field<&Row::pool2_address>, .status = field<&Row::pool2_status>},
        {.id = "chi3dizhi", .header = "池3地址", .title = titleKey("Pool_3_Address"), .width = px(290), .value = field<&Row::pool3_address>, .status = field<&Row::pool3_status>},
        {.id = "chi1kuanggonghao", .header = "池1矿工号", .title = titleKey("Pool_1_Worker"), .width = px(170), .value = field<&Row::pool1_account>, .keys = {.selector = "pool1_account"}},
        {.id = "chi2kuanggonghao", .header = "池2矿工号", .title = titleKey("Pool_2_Worker"), .width = px(170), .value = field<&Row::pool2_account>, .keys = {.selector = "pool2_account"}},
        {.id = "chi3kuanggonghao", .header = "池3矿工号", .title = titleKey("Pool_3_Worker"), .width = px(210), .value = field<&Row::pool3_account>, .keys = {.selector = "pool3_account"}},
        {.id = "kuangchi1zhuangtai", .header = "矿池1状态", .title = titleKey("Pool_1_Status"), .width = px(110), .value = field<&Row::pool1_status>, .keys = {.selector = "pool1_status"}},
        {.id = "kuangchi2zhuangtai", .header = "矿池2状态", .title = titleKey("Pool_2_Status"), .width = px(110), .value = field<&Row::pool2_status>, .keys = {.selector = "pool2_status"}},
        {.id = "kuangchi3zhuangtai", .header = "矿池3状态", .title = titleKey("Pool_3_Status"), .width = px(110), .value = field<&Row::pool3_status>, .keys = {.selector = "pool3_status"}},
        {.id = "kuangchijujuelv", .header = "矿池拒绝率", .title = titleKey("Pool_Rejection_Rate"), .width = px(130), .value = field<&Row::pool_rejection_rate>, .keys = {.sort = "pool_rejection_rate"}},
        {.id = "kongzhibanleixing", .header = "控制板类型", .title = titleKey("ControllerPoord_T"), .width = px(170), .value = field<&Row::ctl_board_type>, .keys = {.sort = "ctl_board_type", .selector = "ctl_board_type"}},
        {.id = "gujianbanben", .header = "固件版本", .title = titleKey("Firmware_Version"), .width = px(210), .value = field<&Row::firmware_version>, .keys = {.sort = "firmware_version", .selector = "firmware_version"}},
        {.id = "wangluoxieyi", .header = "网络协议", .title = titleKey("Network_Protocol"), .width = px(170), .value = field<&Row::protocol>, .keys = {.sort = "protocol", .selector = "protocol"}},
        {.id = "mac", .header = "MAC", .title = fixedTitle("MAC"), .width = px(170), .value = field<&Row::mac>},
        {.id = MmMoniterCells::updatedColumn, .header = "更新时间", .title = titleKey("Updated_at"), .width = px(170), .value = field<&Row::update_at>},
        {.id = "xiajiayuanyin", .header = "下架原因", .title = titleKey("Reason_for_Decommission"), .width = px(210), .value = [](const Row &r) { return AppString::offShelfReason(r.off_shelf_reason.value_or(-1)); }},
        {.id = "shoumaisuanli", .width = px(10)},
    };
    // clang-format on
    return columns;
}

// Rebuilds the string from all() on every call. setTableUI uses it, and stores it, when no order
// has been saved yet. Example: the result starts with the row-number column's id, then
// ",ip,wangluozhuangtai,kuangjileixing", and ends with ",xiajiayuanyin,shoumaisuanli".
QString defaultOrder()
{
    // Reads the ids in list order, so the default order is exactly the order in which all()
    // declares the columns.
    QStringList ids;
    // Every entry contributes its id, including the row-number column and the trailing entry
    // without a value. The string therefore names all fifty columns.
    for (const ListColumn &column : all())
        ids.append(column.columnId());
    // The ids are joined with "," and no trailing separator. setTableUI splits the stored text on
    // the same character, so the round trip holds only while no id contains a comma, and none here
    // does.
    return ids.join(QLatin1Char(','));
}

} // namespace MmMoniterColumns
