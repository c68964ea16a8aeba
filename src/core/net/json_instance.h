#pragma once

// The console's JSON type is compiled once, in the core library (json_instance.cpp): a unit that
// sees this declaration calls those functions instead of compiling its own copy of each, which
// cost about a fifth of a sanitised unit's compile time. The precompiled header of every target
// that links the core library brings it in.
#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<nlohmann::ordered_map>;
