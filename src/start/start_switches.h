#pragma once
// Each start-up trick can be left out of a run by name, so that what it saves is measured against the
// same build: ZORVEK_START_LEAVE_OUT=bus,store leaves out those two (bench/README.md names them), and
// ZORVEK_START_LEAVE_OUT=all starts the program plain, with none of them.

#include <cstdlib>
#include <cstring>

namespace StartSwitches {

// Whether the trick of that name is in use for this run; the name "all" answers whether any is.
inline bool on(const char *trick)
{
    const char *list = std::getenv("ZORVEK_START_LEAVE_OUT");
    if (!list)
        return true;
    const auto is = [](const char *name, size_t nameLength, const char *word) {
        return nameLength == std::strlen(word) && std::strncmp(name, word, nameLength) == 0;
    };
    for (const char *name = list;;) {
        const char *comma = std::strchr(name, ',');
        const size_t nameLength = comma ? size_t(comma - name) : std::strlen(name);
        if (is(name, nameLength, trick) || is(name, nameLength, "all"))
            return false;
        if (!comma)
            return true;
        name = comma + 1;
    }
}

} // namespace StartSwitches
