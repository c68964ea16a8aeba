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

// The "id" of a record: a whole number of the signed 64-bit range, 0 when the reply carried none. An
// id the back end sent that does not fit that range is unusable: the record still shows, but nothing
// may be sent for it (read as a number it is 0, which would name another record).
class RecordId
{
public:
    constexpr RecordId(qint64 value = 0) : m_value(value) {}
    static constexpr RecordId unusable()
    {
        RecordId id;
        id.m_usable = false;
        return id;
    }

    constexpr bool usable() const { return m_usable; }
    constexpr operator qint64() const { return m_value; }

    friend constexpr bool operator==(const RecordId &, const RecordId &) = default;
    friend constexpr bool operator==(const RecordId &id, qint64 value) { return id.m_usable && id.m_value == value; }

private:
    qint64 m_value = 0;
    bool m_usable = true;
};

#define ZORVEK_RECORD_MEMBER(type, name, ...) type name = __VA_ARGS__;
#define ZORVEK_RECORD_COUNT_ONE(type, name, ...) +1

// Declares the fields of LIST as public members with their defaults, and the field count.
#define ZORVEK_RECORD_FIELDS(LIST)                                                                                     \
    LIST(ZORVEK_RECORD_MEMBER)                                                                                         \
    static constexpr int fieldCount = 0 LIST(ZORVEK_RECORD_COUNT_ONE);
