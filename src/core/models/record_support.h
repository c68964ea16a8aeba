#pragma once

// Shared plumbing of the entity records.
//
// Every record declares its fields once, as a list macro of X(type, name, default) entries. The class
// body, the reader and the writer all expand that one list, so the declaration order (which is also the
// order of reading and writing) and the spelling of the JSON keys (which are the field names) cannot
// drift apart.
//
// Field types: a JSON whole number is qint64, a real is double, a text is QString; a field that can hold
// no value is a std::optional. Inner records are held by value (std::optional where they can be absent);
// the rows of a paged list are shared (MinerRowList).

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

#define ZORVEK_RECORD_MEMBER(type, name, ...) type name = __VA_ARGS__;
#define ZORVEK_RECORD_COUNT_ONE(type, name, ...) +1

// Declares the fields of LIST as public members with their defaults, and the field count.
#define ZORVEK_RECORD_FIELDS(LIST)                                                                                     \
    LIST(ZORVEK_RECORD_MEMBER)                                                                                         \
    static constexpr int fieldCount = 0 LIST(ZORVEK_RECORD_COUNT_ONE);
