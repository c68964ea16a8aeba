/*
 * Turns the dashboard figures into the content of the eight summary cards. The entries table gives
 * each card its icon, subtitle key and tint, plus three level icons for rate cards 4 to 6. card
 * copies those defaults and, once figures exist, fills the value line according to the card's
 * index. For the rate cards, rateLevel picks red, orange or green from thresholds in percent. That
 * level then replaces the card's value colour, tint and icon.
 */
#include "pages/dashboard/home_cards.h"

#include "app/app_string.h"
#include "app/localization.h"

#include <array>

namespace HomeCards {

namespace {

constexpr QRgb blue = 0xFF1D93FF;
constexpr QRgb green = 0xFF41B817;
constexpr QRgb red = 0xFFE72E2E;
constexpr QRgb valueGreen = 0xFF69B784;

// The card's background tint is the given colour at 10% opacity.
QColor tintOf(QRgb rgb)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(0.1f);
    return c;
}

struct Entry
{
    const char *image;
    std::array<const char *, 3> levelImages; // red, orange, green
    const char *subtitleKey;
    QRgb tint;
};

// Indexed by card number, with its length tied to HomeCards::count. Cards 1 and 3 have no subtitle
// key because card sets their subtitle together with the unit.
const std::array<Entry, count> entries{{
    {"images/icon_sj_zxds.png", {}, "Online_Miners", blue},
    {"images/icon_sj_sssl.png", {}, nullptr, blue},
    {"images/icon_sj_kczxs.png", {}, "Pools_Active", green},
    {"images/icon_sj_kcsl.png", {}, nullptr, green},
    {"images/icon_sj_zxhgl1.png",
     {"images/icon_sj_zxhgl1.png", "images/icon_sj_zxhgl2.png", "images/icon_sj_zxhgl3.png"},
     "Qualified_Online_Rate",
     red},
    {"images/icon_sj_slyxl1.png",
     {"images/icon_sj_slyxl1.png", "images/icon_sj_slyxl2.png", "images/icon_sj_slyxl3.png"},
     "Hashrate_Efficiency",
     red},
    {"images/icon_sj_dfzb1.png",
     {"images/icon_sj_dfzb1.png", "images/icon_sj_dfzb2.png", "images/icon_sj_dfzb3.png"},
     "Power_Bill_Ratio",
     red},
    {"images/icon_sj_gdfh.png", {}, "Power_Load", blue},
}};

// Only cards 4, 5 and 6 have a rate; any other index yields nullopt.
std::optional<double> rateOf(int index, const HomeEntity &e)
{
    switch (index) {
    case 4:
        return e.accept_rate;
    case 5:
        return e.computility_rate;
    case 6:
        return e.electric_bill_precent;
    default:
        return std::nullopt;
    }
}

// The subtitle ends with the bracketed unit, which is also kept separately in subtitleUnit.
void setUnitSubtitle(Card &c, const char *key, const QString &unit)
{
    c.subtitleUnit = AppString::bracketedUnit(unit, QStringLiteral(" ("));
    c.subtitle = lz(QString::fromLatin1(key)) + c.subtitleUnit;
}

} // namespace

// Cards 4 and 5 count higher as better; card 6 counts lower as better. A qualified online rate of
// 92 is Orange and a hashrate efficiency of 97 is Orange. A bill ratio of 40 is Green, while 96 is
// Red.
Level rateLevel(int card, double v)
{
    switch (card) {
    case 4:
        return v < 90 ? Level::Red : v >= 98 ? Level::Green : Level::Orange;
    case 5:
        return v < 95 ? Level::Red : v >= 98 ? Level::Green : Level::Orange;
    case 6:
        return v > 95 ? Level::Red : v <= 50 ? Level::Green : Level::Orange;
    default:
        return Level::None;
    }
}

Card card(int index, const std::optional<HomeEntity> &figures)
{
    // at throws for an index outside 0 to 7 instead of reading past the table.
    const Entry &entry = entries.at(size_t(index));
    Card c;
    c.tint = tintOf(entry.tint);
    c.image = QString::fromLatin1(entry.image);
    // Blue is the default value colour; cards 2 and 3 and the rate cards override it below.
    c.valueColor = QColor::fromRgba(blue);
    if (entry.subtitleKey)
        c.subtitle = lz(QString::fromLatin1(entry.subtitleKey));
    // Without figures the card keeps its defaults and an empty value, which means no value line is
    // shown.
    if (!figures)
        return c;
    const HomeEntity &e = *figures;
    switch (index) {
    case 0:
        c.value = AppString::intText(e.online_count);
        break;
    case 1:
        c.value = AppString::realText(e.miner_hashrate);
        setUnitSubtitle(c, "Real_Time_Hashrate", e.miner_hashrate_unit);
        break;
    case 2:
        c.value = AppString::intText(e.pool_online);
        c.valueColor = QColor::fromRgba(valueGreen);
        break;
    case 3:
        c.value = AppString::realText(e.pool_hashrate);
        c.valueColor = QColor::fromRgba(valueGreen);
        setUnitSubtitle(c, "Pools_Hashrate", e.pool_hashrate_unit);
        break;
    case 7:
        c.value = AppString::realText(e.electric_load);
        break;
    default: {
        const std::optional<double> rate = rateOf(index, e);
        if (!rate)
            break; // no figure: default tint and icon, no value line
        c.value = AppString::realText(rate) + QLatin1Char('%');
        c.level = rateLevel(index, *rate);
        static const std::array<std::pair<QRgb, QRgb>, 3> looks{
            {{0xFFFD6A5E, 0xFFE72E2E}, {0xFFFFB866, 0xFFFFB866}, {0xFF69B784, 0xFF41B817}}};
        // Maps Red, Orange and Green to 1, 2 and 3, the same order as looks and levelImages. A 92
        // on card 4 is Orange, so step 2 picks the second colour pair and the second icon.
        const int step = c.level == Level::Red ? 1 : c.level == Level::Orange ? 2 : 3;
        c.valueColor = QColor::fromRgba(looks[size_t(step - 1)].first);
        c.tint = tintOf(looks[size_t(step - 1)].second);
        c.image = QString::fromLatin1(entry.levelImages[size_t(step - 1)]);
        break;
    }
    }
    return c;
}

} // namespace HomeCards
