#pragma once

// The texts of the power tables that are composed from several members of a row: the task and its
// execution strategy (task tab) and the details of an adjustment record. Each comes in the current
// language; a part that cannot be composed leaves the whole text empty.

#include "models/miner_list_page_items.h"

#include <QString>

namespace PowerCellTexts {

// A text and the unit shown after it in grey (empty when the column shows none).
struct UnitText
{
    QString text;
    QString unit;
};

// "Normal_Mode" for 0, "Sleep_Mode" for 1, "Low_Power_Mode" for any other value.
QString workModeText(qint64 workmod);
// A task's target power in its shortest form, a whole value without ".0" (5, 42.5).
QString targetPowerText(double value);

// The "Task" column; also the name the delete confirmation shows.
UnitText taskText(const MinerListPageItems &row);
// The "Execution_Strategy" column.
QString strategyText(const MinerListPageItems &row);
// The "Adjust_details" column.
UnitText adjustDetailsText(const MinerListPageItems &row);

} // namespace PowerCellTexts
