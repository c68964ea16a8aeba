#pragma once

// Every record type the converter can build by name: the class name, spelled exactly as the class,
// maps to that record's reader. Filled once and read-only afterwards.

#include "record_json/base/json_convert.h"

#include <QHash>
#include <QStringList>

class JsonConvertClassCollection
{
public:
    struct Entry
    {
        std::string_view name;
        // Reads a JSON object into a record held by out; false when the reader fails.
        bool (*read)(const nlohmann::ordered_json &json, const JsonReadScope *scope, JsonReadFailure &failure,
                     std::any &out);
        // Writes a record held by a std::any that read() filled.
        nlohmann::ordered_json (*write)(const std::any &record);
    };

    // A record's reader: the record in a std::any, or std::nullopt ("not read", with a diagnostic).
    class Reader
    {
    public:
        Reader() = default;
        explicit Reader(const Entry *entry) : m_entry(entry) {}
        explicit operator bool() const { return m_entry != nullptr; }
        std::optional<std::any> operator()(const nlohmann::ordered_json &json) const;

    private:
        const Entry *m_entry = nullptr;
    };

    JsonConvertClassCollection();

    bool containsKey(const QString &typeName) const { return m_entries.contains(typeName); }
    // The reader of typeName; a false Reader when the name is not registered.
    Reader operator[](const QString &typeName) const;
    QStringList keys() const;

    // Reads json into out as the record typeName; false (failure says why) when it cannot.
    bool read(const QString &typeName, const nlohmann::ordered_json &json, const JsonReadScope *scope,
              JsonReadFailure &failure, std::any &out) const;
    // Writes back a record that the reader of typeName produced; std::nullopt for other names.
    std::optional<nlohmann::ordered_json> write(const QString &typeName, const std::any &record) const;

private:
    template <class R> void add();

    QHash<QString, Entry> m_entries;
};
