#pragma once

// The console's JSON type is compiled once, in the core library (json_instance.cpp): a unit that
// sees these declarations calls those functions instead of compiling its own copy of each, which
// cost a fifth to a third of a sanitised unit's compile time. Code that links the core library
// includes this header in place of the library's own.
#include <nlohmann/json.hpp>

#include <string>

extern template class nlohmann::basic_json<nlohmann::ordered_map>;

// Reading text is a member template, which the class's instance leaves out; these are the forms
// the code reads with (a string made from a QString or QByteArray, or a QByteArray's bytes), each
// of which brings the whole parser with it.
#define ZORVEK_JSON_PARSE_FORMS(prefix)                                                                                \
    prefix nlohmann::ordered_json nlohmann::ordered_json::parse<std::string>(                                          \
        std::string &&, nlohmann::ordered_json::parser_callback_t, bool, bool);                                        \
    prefix nlohmann::ordered_json nlohmann::ordered_json::parse<const std::string &>(                                  \
        const std::string &, nlohmann::ordered_json::parser_callback_t, bool, bool);                                   \
    prefix nlohmann::ordered_json nlohmann::ordered_json::parse<std::string &>(                                        \
        std::string &, nlohmann::ordered_json::parser_callback_t, bool, bool);                                         \
    prefix nlohmann::ordered_json nlohmann::ordered_json::parse<const char *>(                                         \
        const char *, const char *, nlohmann::ordered_json::parser_callback_t, bool, bool);
ZORVEK_JSON_PARSE_FORMS(extern template)
