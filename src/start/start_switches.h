#pragma once
// Each start-up trick can be left out of a run by name, so that what it saves is measured against the
// same build: ZORVEK_START_LEAVE_OUT=bus,store leaves out those two (bench/README.md names them), and
// ZORVEK_START_LEAVE_OUT=all starts the program plain, with none of them.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace StartSwitches {

// Every trick by the name the switch knows it by.
inline constexpr auto tricks = std::to_array<std::string_view>(
    {"bus", "fontconfig", "families", "background", "carried", "store", "store-present"});
inline constexpr std::string_view all = "all";

// A trick's name, checked while the program is built: a name the switch does not know cannot be asked.
struct Trick
{
    consteval Trick(const char *trickName) : name(trickName)
    {
        if (std::find(tricks.begin(), tricks.end(), name) == tricks.end())
            throw "not a start-up trick";
    }
    std::string_view name;
};

// The names ZORVEK_START_LEAVE_OUT lists, as written and in order; empty ones are passed over.
inline std::vector<std::string_view> listed()
{
    std::vector<std::string_view> names;
    const char *list = std::getenv("ZORVEK_START_LEAVE_OUT");
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const size_t comma = rest.find(',');
        if (const std::string_view name = rest.substr(0, comma); !name.empty())
            names.push_back(name);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return names;
}

// Whether the list names the trick, or all of them.
inline bool leftOut(std::string_view trick)
{
    const std::vector<std::string_view> names = listed();
    return std::any_of(names.begin(), names.end(),
                       [trick](std::string_view name) { return name == trick || name == all; });
}

// Whether the trick is in use for this run.
inline bool on(Trick trick)
{
    return !leftOut(trick.name);
}

// Whether no trick is in use for this run: all of them are left out, by "all" or one by one.
inline bool plain()
{
    return std::all_of(tricks.begin(), tricks.end(), leftOut);
}

} // namespace StartSwitches
