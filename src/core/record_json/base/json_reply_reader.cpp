/*
 * Converts a parsed simdjson DOM value into an nlohmann ordered_json tree, recursing through
 * arrays and objects. Each kind of scalar maps to the matching JSON value.
 */
#include "record_json/base/json_reply_reader.h"

using nlohmann::ordered_json;
using simdjson::dom::element;
using simdjson::dom::element_type;

// Recursive: a parsed document is never deeper than its parser's depth limit.
ordered_json jsonTreeOf(const element &value)
{
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return nullptr;
    case element_type::BOOL:
        return value.get_bool().value_unsafe();
    case element_type::INT64: {
        // nlohmann reads a whole number without a sign as unsigned.
        const std::int64_t number = value.get_int64().value_unsafe();
        // For example, 7 becomes unsigned 7, while -3 stays signed.
        if (number >= 0)
            return std::uint64_t(number);
        return number;
    }
    case element_type::UINT64:
        return value.get_uint64().value_unsafe();
    case element_type::DOUBLE:
        return value.get_double().value_unsafe();
    case element_type::STRING:
        return std::string(value.get_string().value_unsafe());
    case element_type::ARRAY: {
        ordered_json out(ordered_json::value_t::array);
        const simdjson::dom::array elements = json_reply_detail::arrayOf(value);
        auto &array = out.get_ref<ordered_json::array_t &>();
        // Reserving the known element count means the array never grows during the loop.
        array.reserve(elements.size());
        for (const element child : elements)
            array.push_back(jsonTreeOf(child));
        return out;
    }
    case element_type::OBJECT: {
        ordered_json out(ordered_json::value_t::object);
        for (const simdjson::dom::key_value_pair member : json_reply_detail::objectOf(value))
            out[std::string(member.key)] = jsonTreeOf(member.value); // a repeated key: first place, last value
        return out;
    }
    }
    // This is reached only for an element type that the switch does not handle, which then becomes
    // null.
    return nullptr;
}
