#pragma once

// How the simulated back end rounds its figures and reads the numbers it is sent: one place, so
// every store writes and reads them alike.

#include "list_query.h"

#include <cmath>
#include <optional>

namespace sim {

// v with two or four decimals.
inline double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

inline double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// A JSON number, or a text that reads as one; 0 otherwise.
inline double numberOf(const json &v)
{
    if (v.is_number())
        return v.get<double>();
    return list::text(v).toDouble();
}

// A JSON integer, or a text that reads as a whole number; nothing otherwise.
inline std::optional<qint64> wholeOf(const json &v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    bool ok = false;
    const qint64 whole = list::text(v).toLongLong(&ok);
    return ok ? std::optional<qint64>(whole) : std::nullopt;
}

} // namespace sim
