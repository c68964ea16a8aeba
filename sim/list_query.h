#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using json = nlohmann::ordered_json;

// The list machinery every simulated store shares: a filter ({"sort_key", "sort_desc", "search",
// "selector", "label"}) picks and orders rows, and a page cuts them as the back end's paged
// lists answer.
namespace list {

// A member of a row; a store with a fixed member order passes a faster lookup.
using MemberFn = const json &(*)(const json &row, const std::string &key);

// A row's value as text: texts as they are, null as empty, anything else as JSON.
QString text(const json &value);
std::string s(const QString &text);
// Loose equality of a row value and a chosen filter value: numbers by value, else by text.
bool sameValue(const json &a, const json &b);
// Orders two values of one column: nulls and empty texts last, addresses and numbers by value.
int compareValues(const std::string &key, const json &a, const json &b);
// An empty value (null or the empty text), which sorts last in either direction.
bool isEmpty(const json &value);

struct Rules
{
    MemberFn member = nullptr; // nullptr: a plain find by key
    // A selector key with a matching rule of its own ("fault_type" of miners); empty: by value.
    std::function<std::optional<bool>(const std::string &key, const json &row, const json &values)> selectorMatch;
    // Checks a filter's "label" and returns the rows it keeps; empty: the store has no labels.
    std::function<std::function<bool(const json &)>(const json &filter, QString *error)> label;
};

// The rows the filter keeps, in its sort order. An error text for a bad filter.
std::vector<const json *> select(const std::vector<json> &rows, const json &filter, const Rules &rules, QString *error);

// One page of the rows: {"page", "page_size", "page_count", "total_pages", "total_count", "items"}.
// With renumber, each row's "index" becomes its place in the whole list, counted from 1 (added
// at the end of a row that has none).
json page(const std::vector<const json *> &rows, int page, int pageSize, bool renumber = false);

// A whole number from a JSON number or a decimal text.
std::optional<int> wholeNumber(const json &value);

// A dotted IPv4 address: four parts of one to three digits, each 0 to 255.
std::optional<quint32> ipv4(const json &value);

} // namespace list

} // namespace sim
