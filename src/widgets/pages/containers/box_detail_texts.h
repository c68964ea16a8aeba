#pragma once

// What the container detail view and its circuit bodies show, as pure functions of the details
// record (none while no details are held) and the current language. Nothing here paints.

#include "models/box_details_entity.h"

#include <QString>
#include <QStringList>

#include "net/json_instance.h"

// A cooling circuit, or both at once (the strip's target selector).
enum class BoxBoard { A, B, Both };

namespace BoxDetailTexts {

// A tag's figure and unit; `gap` pixels stand between them.
struct TagText
{
    QString value;
    QString unit;
    int gap = 0;

    QString joined() const { return value + unit; }
    friend bool operator==(const TagText &, const TagText &) = default;
};

// The strip's climate and power tags.
enum class StripFigure {
    OutdoorTemp,
    IndoorHumidity,
    IndoorTemp,
    DewPoint,
    CabinetA,
    CabinetB,
    TotalPower,
    TotalConsumption,
};

// The figures of one circuit body.
enum class CircuitFigure {
    SupplyTemp,
    SupplyPressure,
    ReturnTemp,
    ReturnPressure,
    Flow,
    BypassRatio,
    FanFrequency,
};

// The number with exactly `decimals` decimals, rounded to the nearest.
QString fixed(double value, int decimals);

// "--" stands for every figure the container did not report.
QString noValue();

TagText stripTag(const BoxDetailsEntity *details, StripFigure figure);
TagText circuitTag(const BoxDetailsEntity *details, BoxBoard circuit, CircuitFigure figure);

// Whether the container accepts a remote target for the board: circuit A with `running_mode` 1,
// B with `B_running_mode` 1, both only when both do; never without details.
bool remoteAllowed(const BoxDetailsEntity *details, BoxBoard board);
// The localised remote-setting line under a target selector.
QString remoteText(const BoxDetailsEntity *details, BoxBoard board);

// "a", "b", "both": the board as the back end names it.
QString boardKey(BoxBoard board);
// The circuit's header tag: "Local" followed by the letter.
QString circuitTitle(BoxBoard circuit);
// The title beside a selector: "Target Temperature" followed by "：", "A：" or "B：".
QString targetTitle(BoxBoard board);
// The strip labels that carry a suffix: the looked-up key followed by it.
QString suffixed(const QString &key, const QString &suffix);

// The selectable targets "25" to "45".
const QStringList &tempList();
// The position of value in tempList(), -1 for any other text ("", "30.0", "50").
int tempIndex(const QString &value);
// An item of a selector: the number followed by "℃".
QString tempItemText(const QString &value);
// The question asked before a target is sent.
QString confirmTitle(const QString &value);
// The body of a target change: "id", "temp" (both whole numbers) and "board", in this order.
nlohmann::ordered_json settempBody(const QString &boxId, const QString &temp, BoxBoard board);

} // namespace BoxDetailTexts
