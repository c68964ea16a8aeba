/*
 * Builds the display texts of the power page's cells: work mode names, target power, the task and
 * strategy of a row and the details of an adjustment record. A row whose kind is "time" is read
 * from its timer task; any other row is read from its condition tasks, the reduce rule first and
 * the restore rule second. The task and details texts come back as a text plus a unit, and the
 * unit is empty where the text already ends in a percent or has no unit. Missing parts give an
 * empty text rather than a partial one.
 */
#include "pages/power/power_cell_texts.h"

#include "app/app_string.h"
#include "app/localization.h"

#include <QLocale>

namespace PowerCellTexts {

namespace {

// Every threshold in ruleText is followed by this, trailing comma included, so the switch text
// runs straight on.
const QString megawattHourPrice = QStringLiteral(" USD/MW·h,");

QString bracketed(const QString &text)
{
    return QStringLiteral("【") + text + QStringLiteral("】");
}

// "electricity price>60.0 USD/MW·h,Switch mining machine toLow Power Mode" and its "≤" twin.
QString ruleText(const QString &sign, double threshold, qint64 workmod)
{
    return lz(QStringLiteral("electricity_price")) + sign + AppString::realText(threshold) + megawattHourPrice +
           lz(QStringLiteral("Switch_mining_machine_to")) + workModeText(workmod);
}

// The mode of an adjustment record, which the back end sends as a real: only 0 and 1 name a mode of
// their own, anything else (huge or not finite included) is low power.
qint64 recordMode(double workmod)
{
    return workmod == 0.0 ? 0 : workmod == 1.0 ? 1 : 3;
}

} // namespace

// Every mode other than 0 and 1 reads as low power, including 3, the mode recordMode gives to
// anything else.
QString workModeText(qint64 workmod)
{
    if (workmod == 0)
        return lz(QStringLiteral("Normal_Mode"));
    if (workmod == 1)
        return lz(QStringLiteral("Sleep_Mode"));
    return lz(QStringLiteral("Low_Power_Mode"));
}

QString targetPowerText(double value)
{
    // Gives the shortest text that reads back to the same value, e.g. 1500.0 gives "1500" and 0.1
    // gives "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

UnitText taskText(const MinerListPageItems &row)
{
    if (row.kind == QLatin1String("time")) {
        if (!row.timer_task)
            return {};
        const MinerPowerTimerTask &task = *row.timer_task;
        const QString head = bracketed(lz(QStringLiteral("Load_adjustment")));
        // With no percent the target is absolute and carries its unit; with a percent the unit is
        // left empty because the text ends in "%".
        if (!task.target_power_percent)
            return {head + lz(QStringLiteral("Adjust_to")) + targetPowerText(task.target_power),
                    task.target_power_unit};
        return {head + lz(QStringLiteral("Adjusted_to_the_total_load")) + QString::number(*task.target_power_percent) +
                    QLatin1Char('%'),
                {}};
    }
    // A restriction needs both rules and both thresholds.
    if (row.condition_task.size() < 2)
        return {};
    // The reduce rule is shown with ">" and the restore rule with "≤", each with its own target
    // mode.
    const MinerPowerConditionTask &reduce = row.condition_task.at(0);
    const MinerPowerConditionTask &restore = row.condition_task.at(1);
    if (!reduce.threshold_value || !restore.threshold_value)
        return {};
    return {bracketed(lz(QStringLiteral("Power_restriction_regulation"))) +
                ruleText(QStringLiteral(">"), *reduce.threshold_value, reduce.target_workmod) + QStringLiteral(", ") +
                ruleText(QStringLiteral("≤"), *restore.threshold_value, restore.target_workmod),
            {}};
}

QString strategyText(const MinerListPageItems &row)
{
    if (row.kind == QLatin1String("time")) {
        if (!row.timer_task)
            return {};
        QString text = lz(QStringLiteral("every_day"));
        // Each window is added as start~end plus a space, so the text ends in a space whenever
        // there is at least one window.
        for (const MinerPowerTimerTaskTimes &window : row.timer_task->times) {
            text += AppString::secondsToHoursMinutes(window.start) + QLatin1Char('~') +
                    AppString::secondsToHoursMinutes(window.end) + QLatin1Char(' ');
        }
        return text;
    }
    // Only the reduce rule's threshold is shown here, in USD/kWh, while ruleText prints USD/MW·h.
    if (row.condition_task.size() < 2 || !row.condition_task.at(0).threshold_value)
        return {};
    return lz(QStringLiteral("electricity_price")) + QStringLiteral(" > ") +
           AppString::realText(row.condition_task.at(0).threshold_value) + QStringLiteral(" USD/kWh ，") +
           lz(QStringLiteral("Switch_working_mode"));
}

UnitText adjustDetailsText(const MinerListPageItems &row)
{
    if (!row.ajust_content)
        return {};
    const MinerListPageAjustContent &content = *row.ajust_content;
    QString kind;
    // Types 2 and 3 build a rule from compare: "GT" means reduce and anything else means restore.
    // Any other type leaves kind empty.
    switch (row.ajust_type) {
    case 0:
        kind = lz(QStringLiteral("Manual_load_adjustment"));
        break;
    case 1:
        kind = lz(QStringLiteral("Automatic_load_adjustment"));
        break;
    case 2:
    case 3: {
        const bool reduce = content.compare == QLatin1String("GT");
        kind = bracketed(lz(reduce ? QStringLiteral("Automatic_power_restriction_regulation_to_reduce_load")
                                   : QStringLiteral("Automatic_power_restriction_regulation_to_restore_load"))) +
               ruleText(reduce ? QStringLiteral(">") : QStringLiteral("≤"), content.threshold_value,
                        recordMode(content.target_workmod));
        break;
    }
    default:
        break;
    }
    // Type 3 returns the rule text as it is, without brackets and without the target part.
    if (row.ajust_type == 3)
        return {kind, content.target_power_unit};
    QString text = bracketed(kind);
    // With no percent only the absolute target follows; with a percent, the percent comes first
    // and the absolute target after it.
    if (!content.target_power_percent)
        text += lz(QStringLiteral("Adjust_to")) + AppString::realText(content.target_power);
    else
        text += lz(QStringLiteral("Adjusted_to_the_total_load")) + AppString::realText(content.target_power_percent) +
                QStringLiteral("%,") + AppString::realText(content.target_power);
    return {text, content.target_power_unit};
}

} // namespace PowerCellTexts
