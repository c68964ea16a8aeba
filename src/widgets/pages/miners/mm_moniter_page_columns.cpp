#include "pages/miners/mm_moniter_page_columns.h"

#include "app/app_string.h"
#include "app/localization.h"
#include "models/miner_list_page_items.h"

#include <QStringList>

namespace MmMoniterColumns {

namespace {

using MmMoniterCells::CellInput;
using T = Column::Title;

// The back end reports "-1" for a power it does not know.
QString noMinusOne(const QString &text)
{
    return text == QLatin1String("-1") ? QString() : text;
}

} // namespace

QString Column::shownTitle() const
{
    switch (titleKind) {
    case Title::Key:
        return lz(QString::fromUtf8(title));
    case Title::Fixed:
        return QString::fromUtf8(title);
    case Title::ThirtyMinutes:
        return QStringLiteral("30") + lz(QStringLiteral("min_Hashrate"));
    case Title::None:
        break;
    }
    return {};
}

const QList<Column> &all()
{
    // clang-format off
    static const QList<Column> columns = {
        {"xuhao", 50, "序号", T::Key, "No", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{QString::number(r.index), {}, {}}; }},
        {"ip", 110, "IP", T::Fixed, "IP", "ip", "ip", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.ip, {}, {}}; }},
        {"wangluozhuangtai", 130, "网络状态", T::Key, "Network_Status", "network", "", "network", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.network, {}, {}}; }},
        {"kuangjileixing", 170, "矿机类型", T::Key, "Miner_Type", "miner_type", "", "miner_type", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.miner_type, {}, {}}; }},
        {"gongzuomoshi", 110, "工作模式", T::Key, "Work_Mode", "work_mode", "", "work_mode", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.work_mode, {}, {}}; }},
        {"guzhangleixing", 130, "故障类型", T::Key, "Fault_Type", "", "", "fault_type", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::faultTypeName(r.fault_type), {}, {}}; }},
        {"shishisuanli", 130, "实时算力", T::Key, "Current_Hashrate", "rate_5s", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::realText(r.rate_5s), {}, r.rate_unit}; }},
        {"30minsuanli", 130, "30min算力", T::ThirtyMinutes, "", "rate_30m", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::realText(r.rate_30m), {}, r.rate_unit}; }},
        {"pingjunsuanli", 130, "平均算力", T::Key, "Average_Hashrate", "rate_avg", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::realText(r.rate_avg), {}, r.rate_unit}; }},
        {"lilunsuanli", 170, "理论算力", T::Key, "Theoretical_Hashrate", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.rate_ideal), {}, r.rate_unit}; }},
        {"rukouwendu", 130, "入口温度", T::Key, "Inlet_Temperature", "inlet_temp", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.inlet_temp, {}, {}}; }},
        {"chukouwendu", 130, "出口温度", T::Key, "Outlet_Temperature", "outlet_temp", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.outlet_temp, {}, {}}; }},
        {"yunxingshichang", 110, "运行时长", T::Key, " Runtime", "running_time", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.running_time), {}, {}}; }},
        {"fengshanzhaungtai", 130, "风扇状态", T::Key, "Fan_Status", "", "", "fan_status", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.fan_status, {}, {}}; }},
        {"fengshanshuliang", 130, "风扇数量", T::Key, "Number_of_Fans", "", "", "fan_num", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.fan_num), {}, {}}; }},
        {"fengshan1zhuansu", 110, "风扇1转速", T::Key, "Fan_1_Speed", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.fan1_speed), {}, {}}; }},
        {"fengshan2zhuansu", 110, "风扇2转速", T::Key, "Fan_2_Speed", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.fan2_speed), {}, {}}; }},
        {"fengshan3zhuansu", 110, "风扇3转速", T::Key, "Fan_3_Speed", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.fan3_speed), {}, {}}; }},
        {"fengshan4zhuansu", 110, "风扇4转速", T::Key, "Fan_4_Speed", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.fan4_speed), {}, {}}; }},
        {"suanlibanshuliang", 210, "算力板数量", T::Key, "Number_of_Hashrate_Boards", "chain_num", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.chain_num), {}, {}}; }},
        {"ban1xinpianshuliang", 110, "板1芯片数量", T::Key, "Board_1_Chip", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.chips1_num), {}, {}}; }},
        {"ban2xinpianshuliang", 110, "板2芯片数量", T::Key, "Board_2_Chip", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.chips2_num), {}, {}}; }},
        {"ban3xinpianshuliang", 110, "板3芯片数量", T::Key, "Board_3_Chip", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::intText(r.chips3_num), {}, {}}; }},
        {"ban1pinlv", 130, "板1频率", T::Key, "Board_1_Frequency", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.freq1, {}, {}}; }},
        {"ban2pinlv", 130, "板2频率", T::Key, "Board_2_Frequency", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.freq2, {}, {}}; }},
        {"ban3pinlv", 130, "板3频率", T::Key, "Board_3_Frequency", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.freq3, {}, {}}; }},
        {"yunxinggonghao", 110, "运行功耗", T::Key, "Work_Power", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{noMinusOne(r.real_power), {}, {}}; }},
        {"yunxinggonghaobi", 110, "运行功耗比", T::Key, "Power_Efficiency", "power_percent", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{noMinusOne(r.power_percent), {}, {}}; }},
        {"zhengjisn", 170, "整机SN", T::Key, "SN", "", "sn", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.sn, {}, {}}; }},
        {"suangliban1sn", 170, "算力板1SN", T::Key, "Board_1_SN", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.board1_sn, {}, {}}; }},
        {"suangliban2sn", 170, "算力板2SN", T::Key, "Board_2_SN", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.board2_sn, {}, {}}; }},
        {"suangliban3sn", 170, "算力板3SN", T::Key, "Board_3_SN", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.board3_sn, {}, {}}; }},
        {"dianyuansn", 170, "电源SN", T::Key, "Power_Supply_SN", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.power_sn, {}, {}}; }},
        {"chi1dizhi", 290, "池1地址", T::Key, "Pool_1_Address", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool1_address, r.pool1_status, {}}; }},
        {"chi2dizhi", 290, "池2地址", T::Key, "Pool_2_Address", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool2_address, r.pool2_status, {}}; }},
        {"chi3dizhi", 290, "池3地址", T::Key, "Pool_3_Address", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool3_address, r.pool3_status, {}}; }},
        {"chi1kuanggonghao", 170, "池1矿工号", T::Key, "Pool_1_Worker", "", "", "pool1_account", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool1_account, {}, {}}; }},
        {"chi2kuanggonghao", 170, "池2矿工号", T::Key, "Pool_2_Worker", "", "", "pool2_account", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool2_account, {}, {}}; }},
        {"chi3kuanggonghao", 210, "池3矿工号", T::Key, "Pool_3_Worker", "", "", "pool3_account", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool3_account, {}, {}}; }},
        {"kuangchi1zhuangtai", 110, "矿池1状态", T::Key, "Pool_1_Status", "", "", "pool1_status", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool1_status, {}, {}}; }},
        {"kuangchi2zhuangtai", 110, "矿池2状态", T::Key, "Pool_2_Status", "", "", "pool2_status", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool2_status, {}, {}}; }},
        {"kuangchi3zhuangtai", 110, "矿池3状态", T::Key, "Pool_3_Status", "", "", "pool3_status", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.pool3_status, {}, {}}; }},
        {"kuangchijujuelv", 130, "矿池拒绝率", T::Key, "Pool_Rejection_Rate", "pool_rejection_rate", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::realText(r.pool_rejection_rate), {}, {}}; }},
        {"kongzhibanleixing", 170, "控制板类型", T::Key, "ControllerPoord_T", "ctl_board_type", "", "ctl_board_type", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.ctl_board_type, {}, {}}; }},
        {"gujianbanben", 210, "固件版本", T::Key, "Firmware_Version", "firmware_version", "", "firmware_version", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.firmware_version, {}, {}}; }},
        {"wangluoxieyi", 170, "网络协议", T::Key, "Network_Protocol", "protocol", "", "protocol", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.protocol, {}, {}}; }},
        {"mac", 170, "MAC", T::Fixed, "MAC", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.mac, {}, {}}; }},
        {"gengxinshijian", 170, "更新时间", T::Key, "Updated_at", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{r.update_at, {}, {}}; }},
        {"xiajiayuanyin", 210, "下架原因", T::Key, "Reason_for_Decommission", "", "", "", [](const MinerListPageItems &r) -> CellInput { return CellInput{AppString::offShelfReason(r.off_shelf_reason.value_or(-1)), {}, {}}; }},
        {"shoumaisuanli", 10, "", T::None, "", "", "", "", [](const MinerListPageItems &) -> CellInput { return CellInput{}; }},
    };
    // clang-format on
    return columns;
}

QString defaultOrder()
{
    QStringList ids;
    for (const Column &column : all())
        ids.append(QString::fromLatin1(column.id));
    return ids.join(QLatin1Char(','));
}

} // namespace MmMoniterColumns
