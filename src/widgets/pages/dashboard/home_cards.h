#pragma once

// The eight summary cards as data: icon, tint, value line and subtitle of each card for the
// figures of a dashboard reply (or none while there are none).

#include "models/home_entity.h"

#include <QColor>
#include <QString>

#include <optional>

namespace HomeCards {

inline constexpr int count = 8;

enum class Level { None, Red, Orange, Green };

// The level of a rate card (4 qualified online rate, 5 hashrate efficiency, 6 power bill ratio)
// for a value in percent; None for the other cards.
Level rateLevel(int card, double value);

struct Card
{
    QColor tint;
    QString image;
    QString value; // empty: no value line
    QColor valueColor;
    QString subtitle;
    // The unit at the subtitle's end (" (PH/s)"), kept whole when the subtitle is cut.
    QString subtitleUnit;
    Level level = Level::None;
};

// The card as shown; the subtitles are in the current language.
Card card(int index, const std::optional<HomeEntity> &figures);

} // namespace HomeCards
