#pragma once

// The columns of the list grids: one table per grid, one row per column, with the column's id, the
// definition's fixed header text, its shown title, its width and what it shows of a row. The page
// hands its table to ListPageState::setColumns, which makes the grid's column definitions from it.
//
//     const QList<ListColumn> &columns()
//     {
//         static const QList<ListColumn> table{
//             ListColumns::rowNumber(px(50)),
//             {"mingcheng", "名称", titleKey("Name"), share(0.10), field<&MinerListPageItems::name>},
//             {"zongnenghao", "功耗", titleKey("Power"), share(0.12),
//             field<&MinerListPageItems::distribution_box_power>,
//              field<&MinerListPageItems::distribution_box_power_unit>},
//             ListColumns::action(share(0.12)),
//         };
//         return table;
//     }

#include "app/app_string.h"
#include "models/miner_list_page_items.h"

#include <QString>

#include <optional>

// A column's title: a fixed text, then the text of a localisation key in the current language;
// either may be empty ("IP" is fixed, "No" a key, the miners' 30-minute column is "30" and a key).
struct ListTitle
{
    const char *fixed = "";
    const char *key = "";

    // As the header shows it now.
    QString shown() const;
    bool operator==(const ListTitle &) const = default;
};

constexpr ListTitle titleKey(const char *key)
{
    return {"", key};
}
constexpr ListTitle fixedTitle(const char *text)
{
    return {text, ""};
}

// A column's width: fixed pixels, or a share of the page's room (ListPageState::pageRoom).
struct ListWidth
{
    double pixels = 0;
    double share = 0;

    // The width in a page of that room; never narrower than a pixel.
    double in(double room) const;
    bool operator==(const ListWidth &) const = default;
};

constexpr ListWidth px(double pixels)
{
    return {pixels, 0};
}
constexpr ListWidth share(double part)
{
    return {0, part};
}

// The back end's column keys the header tools of a column sort, search and filter by; empty: the
// column has no such tool.
struct ListHeaderKeys
{
    const char *sort = "";
    const char *search = "";
    const char *selector = "";
    bool operator==(const ListHeaderKeys &) const = default;
};

namespace ListColumns {
inline constexpr const char *rowNumberId = "xuhao";
inline constexpr const char *actionId = "caozuo";
} // namespace ListColumns

struct ListColumn
{
    // plain: the row's value as text with its unit; action: the edit and delete icons; custom: a
    // cell the page draws itself.
    enum class Kind { plain, action, custom };
    using Text = QString (*)(const MinerListPageItems &row);

    const char *id = "";
    // The definition's fixed header text; every grid draws its own header labels, so it is never
    // shown. Empty: the shown title.
    const char *header = "";
    ListTitle title = {};
    ListWidth width = {};
    Text value = nullptr;
    // Shown after the value in grey.
    Text unit = nullptr;
    Kind kind = Kind::plain;
    ListHeaderKeys keys = {};
    // The row's status that colours the value (the pool addresses of the miners table).
    Text status = nullptr;

    QString columnId() const { return QString::fromUtf8(id); }
    // The same entry of a table: texts compared by address, as a table's own literals are.
    bool operator==(const ListColumn &) const = default;
    QString shownTitle() const { return title.shown(); }
    QString textOf(const MinerListPageItems &row) const { return value ? value(row) : QString(); }
    QString unitOf(const MinerListPageItems &row) const { return unit ? unit(row) : QString(); }
    QString statusOf(const MinerListPageItems &row) const { return status ? status(row) : QString(); }
    bool is(const char *columnId) const;
    bool isRowNumber() const { return is(ListColumns::rowNumberId); }
};

// A row's member as the cells write it: a text as it is, a whole number in decimal, a real number
// in its shortest form with ".0" for a whole one, nothing as empty text.
inline QString cellText(const QString &text)
{
    return text;
}
inline QString cellText(qint64 value)
{
    return QString::number(value);
}
inline QString cellText(std::optional<qint64> value)
{
    return AppString::intText(value);
}
inline QString cellText(double value)
{
    return AppString::realText(value);
}
inline QString cellText(std::optional<double> value)
{
    return AppString::realText(value);
}
template <auto Member> QString field(const MinerListPageItems &row)
{
    return cellText(row.*Member);
}

namespace ListColumns {

// "序号": the row's number from 1, without a copy icon.
constexpr ListColumn rowNumber(ListWidth width)
{
    return {rowNumberId, "序号", titleKey("No"), width, field<&MinerListPageItems::index>};
}
// "操作": the edit and delete icons of the row.
constexpr ListColumn action(ListWidth width)
{
    return {actionId, "操作", titleKey("Action"), width, nullptr, nullptr, ListColumn::Kind::action};
}

} // namespace ListColumns
