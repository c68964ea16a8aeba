/*
 * Turns a details record, or its absence, into the texts the detail view and circuit bodies show.
 * The figure functions pick the record member for a strip or circuit figure, format it with
 * fixed() or an unshown helper, and pair it with its unit and gap. The remaining helpers build the
 * target list, selector titles, remote-setting line, confirmation question and the JSON body of a
 * target change. Everything is recomputed on each call from the record pointer and the current
 * language; only tempList() keeps a value between calls.
 */
#include "pages/containers/box_detail_texts.h"

#include "app/app_string.h"
#include "app/localization.h"

#include <cmath>

namespace BoxDetailTexts {

namespace {

const QString celsius = QStringLiteral("℃");

// The "A_" or "B_" member of a circuit.
template <typename T> T pick(BoxBoard circuit, const T &a, const T &b)
{
    return circuit == BoxBoard::B ? b : a;
}

// Without details, or without a value, the figure is "--". Green tags keep 2 px between figure and
// unit.
TagText greenTag(const BoxDetailsEntity *details, std::optional<double> value, int decimals, const QString &unit)
{
    return {details && value ? fixed(*value, decimals) : noValue(), unit, 2};
}

// A power tag: the figure, a blank and the unit, or "--" alone while no details are held.
TagText powerTag(const BoxDetailsEntity *details, std::optional<double> value, const QString &unit)
{
    if (!details)
        return {noValue(), {}, 0};
    // With details but no reading, the tag still reads as "--" plus a blank and the record's unit.
    return {(value ? fixed(*value, 1) : noValue()) + QLatin1Char(' ') + unit, {}, 0};
}

// No reading gives an empty figure with the unit still shown, not "--". A negative `decimals`
// leaves the formatting to AppString::realText.
TagText measured(std::optional<double> value, const QString &unit, int decimals = -1)
{
    if (!value)
        return {{}, unit, 0};
    return {decimals < 0 ? AppString::realText(value) : fixed(*value, decimals), unit, 0};
}

} // namespace

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return noValue();
    // Non-finite values were caught above, so 'f' formatting always yields digits here.
    QString text = QString::number(value, 'f', decimals);
    // A figure that rounds to zero reads without a sign.
    if (text.startsWith(QLatin1Char('-')) &&
        text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);
    return text;
}

QString noValue()
{
    return QStringLiteral("--");
}

TagText stripTag(const BoxDetailsEntity *details, StripFigure figure)
{
    // Wraps a plain numeric member into an optional, so the pointer test happens in one place.
    const auto number = [details](auto member) -> std::optional<double> {
        if (!details)
            return std::nullopt;
        return std::optional<double>(details->*member);
    };
    switch (figure) {
    case StripFigure::OutdoorTemp:
        return greenTag(details, number(&BoxDetailsEntity::box_external_temp), 1, celsius);
    case StripFigure::IndoorHumidity:
        return greenTag(details, number(&BoxDetailsEntity::box_internal_humidity), 0, QStringLiteral("%"));
    case StripFigure::IndoorTemp:
        // IndoorTemp and TotalConsumption are already optional in the record, so they bypass the
        // lambda.
        return greenTag(details, details ? details->box_internal_temp : std::nullopt, 1, celsius);
    case StripFigure::DewPoint:
        return greenTag(details, number(&BoxDetailsEntity::dew_point_temp), 1, celsius);
    case StripFigure::CabinetA:
        return powerTag(details, number(&BoxDetailsEntity::A_distribution_box_power),
                        details ? details->A_distribution_box_power_unit : QString());
    case StripFigure::CabinetB:
        return powerTag(details, number(&BoxDetailsEntity::B_distribution_box_power),
                        details ? details->B_distribution_box_power_unit : QString());
    case StripFigure::TotalPower:
        return powerTag(details, number(&BoxDetailsEntity::total_power),
                        details ? details->total_power_unit : QString());
    case StripFigure::TotalConsumption:
        return powerTag(details, details ? details->total_power_consumption : std::nullopt,
                        details ? details->total_power_consumption_unit : QString());
    }
    // Only reached for a value outside the enumeration: an empty tag.
    return {};
}

TagText circuitTag(const BoxDetailsEntity *details, BoxBoard circuit, CircuitFigure figure)
{
    // The pressure unit spelled as these tags show it.
    const QString mpa = QStringLiteral("Mpa");
    switch (figure) {
    case CircuitFigure::SupplyTemp:
        return measured(details ? pick(circuit, details->A_supply_liquid_temp, details->B_supply_liquid_temp)
                                : std::nullopt,
                        celsius);
    case CircuitFigure::SupplyPressure:
        return measured(details ? pick(circuit, details->A_supply_liquid_pressure, details->B_supply_liquid_pressure)
                                : std::nullopt,
                        mpa);
    case CircuitFigure::ReturnTemp:
        return measured(details ? pick(circuit, details->A_return_liquid_temp, details->B_return_liquid_temp)
                                : std::nullopt,
                        celsius);
    case CircuitFigure::ReturnPressure:
        return measured(details ? pick(circuit, details->A_return_liquid_pressure, details->B_return_liquid_pressure)
                                : std::nullopt,
                        mpa);
    case CircuitFigure::Flow:
        return measured(details ? pick(circuit, details->A_supply_liquid_flow, details->B_supply_liquid_flow)
                                : std::nullopt,
                        QStringLiteral("m³/h"), 2);
    case CircuitFigure::BypassRatio:
        // The bypass ratio is a plain member. It is "--" only while no details are held, and
        // always has 1 decimal.
        return {details
                    ? fixed(pick(circuit, details->A_bypass_valve_flow_ratio, details->B_bypass_valve_flow_ratio), 1)
                    : noValue(),
                QStringLiteral("%"), 2};
    case CircuitFigure::FanFrequency:
        // Fan frequency is printed as QString::number gives it, and is empty without details.
        return {details ? QString::number(pick(circuit, details->A_fan_frequency, details->B_fan_frequency))
                        : QString(),
                QStringLiteral("Hz"), 2};
    }
    return {};
}

bool remoteAllowed(const BoxDetailsEntity *details, BoxBoard board)
{
    if (!details)
        return false;
    switch (board) {
    case BoxBoard::A:
        return details->running_mode == 1;
    case BoxBoard::B:
        return details->B_running_mode == 1;
    case BoxBoard::Both:
        // Both circuits must be in mode 1. If either is not, the strip's selector counts as not
        // allowed.
        return details->running_mode == 1 && details->B_running_mode == 1;
    }
    return false;
}

QString remoteText(const BoxDetailsEntity *details, BoxBoard board)
{
    // The English sentences are lookup keys for lz, so they must match the translation entries.
    return lz(remoteAllowed(details, board) ? QStringLiteral("Remote settings are currently allowed")
                                            : QStringLiteral("Remote settings are currently not allowed"));
}

QString boardKey(BoxBoard board)
{
    switch (board) {
    case BoxBoard::A:
        return QStringLiteral("a");
    case BoxBoard::B:
        return QStringLiteral("b");
    case BoxBoard::Both:
        return QStringLiteral("both");
    }
    return {};
}

QString circuitTitle(BoxBoard circuit)
{
    // Any board but B gets the letter A.
    return suffixed(QStringLiteral("Local"), circuit == BoxBoard::B ? QStringLiteral("B") : QStringLiteral("A"));
}

QString targetTitle(BoxBoard board)
{
    const QString key = QStringLiteral("Target Temperature");
    switch (board) {
    case BoxBoard::A:
        return suffixed(key, QStringLiteral("A："));
    case BoxBoard::B:
        return suffixed(key, QStringLiteral("B："));
    case BoxBoard::Both:
        // Both breaks out, so it gets the title with no letter.
        break;
    }
    return suffixed(key, QStringLiteral("："));
}

QString suffixed(const QString &key, const QString &suffix)
{
    return lz(key) + suffix;
}

const QStringList &tempList()
{
    // Built once on first call; the static reference stays valid for the program's life. It holds
    // 21 entries, "25" through "45".
    static const QStringList list = [] {
        QStringList values;
        for (int t = 25; t <= 45; ++t)
            values << QString::number(t);
        return values;
    }();
    return list;
}

int tempIndex(const QString &value)
{
    // QStringList::indexOf returns -1 on no match. The int cast narrows its size type; 21 entries
    // always fit.
    return int(tempList().indexOf(value));
}

QString tempItemText(const QString &value)
{
    return value + celsius;
}

QString confirmTitle(const QString &value)
{
    // The fixed question wraps the value and ℃ in quotes, untranslated.
    return QStringLiteral("确定要修改“") + value + QStringLiteral("℃”吗?");
}

nlohmann::ordered_json settempBody(const QString &boxId, const QString &temp, BoxBoard board)
{
    // ordered_json keeps insertion order, so the keys go out as id, temp, board.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // Non-numeric text gives 0. For boxId "12", temp "30" and board A the body is
    // {"id":12,"temp":30,"board":"a"}.
    body["id"] = boxId.toLongLong();
    body["temp"] = temp.toLongLong();
    body["board"] = boardKey(board).toStdString();
    return body;
}

} // namespace BoxDetailTexts
