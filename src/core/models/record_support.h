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
// the rows of a paged list are shared (MinerRowList). A record's own "id" is a RecordId.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

// The "id" of a record: the number that names it to the back end. Only a whole number of the signed
// 64-bit range names a record; an id that is absent, null or anything else is unusable: the record
// still shows, but nothing may be sent for it. The number is reached only through number(), which an
// unusable id answers with none, so that a forgotten check cannot send 0 (another record's id).
class RecordId
{
public:
    constexpr RecordId() = default;
    constexpr explicit RecordId(qint64 number) : m_number(number) {}
    static constexpr RecordId unusable() { return RecordId(); }

    constexpr bool usable() const { return m_number.has_value(); }
    constexpr std::optional<qint64> number() const { return m_number; }

    friend constexpr bool operator==(const RecordId &, const RecordId &) = default;
    // An unusable id equals no number.
    friend constexpr bool operator==(const RecordId &id, qint64 number) { return id.m_number == number; }

private:
    std::optional<qint64> m_number;
};

#define ZORVEK_RECORD_MEMBER(type, name, ...) type name = __VA_ARGS__;
#define ZORVEK_RECORD_COUNT_ONE(type, name, ...) +1

// Declares the fields of LIST as public members with their defaults, and the field count.
#define ZORVEK_RECORD_FIELDS(LIST)                                                                                     \
    LIST(ZORVEK_RECORD_MEMBER)                                                                                         \
    static constexpr int fieldCount = 0 LIST(ZORVEK_RECORD_COUNT_ONE);
