/*
 * Builds a registry that maps each record type's name to a pair of type-erased functions, one that
 * reads a JSON object into a std::any and one that writes it back. The constructor expands the
 * record-type list once, calling add<R>() for each entry. Lookups go through read(), write(), or a
 * Reader taken with operator[]. The read paths open a text memo scope that lasts only for that one
 * read.
 */
#include "record_json/base/json_convert_class_collection.h"

#include "record_json/base/json_record_types.h"

using nlohmann::ordered_json;

// Both lambdas capture nothing, so they convert to the plain function pointers that Entry stores.
template <class R> void JsonConvertClassCollection::add()
{
    const auto &recordFields = JsonRecordTraits<R>::recordFields();
    Entry entry{recordFields.name(),
                [](const ordered_json &json, const JsonReadScope *scope, JsonReadFailure &failure, std::any &out) {
                    if (!json.is_object()) {
                        json_convert_detail::raiseNotAMap(json, failure);
                        // failureAt prefixes the message with the location that scope describes.
                        failure.message = json_convert_detail::failureAt(failure.message, scope);
                        return false;
                    }
                    R record;
                    if (!JsonRecordTraits<R>::recordFields().read(json, record, scope, failure))
                        return false;
                    // out then holds an R by value, which the write lambda's any_cast<R> relies
                    // on.
                    out = std::move(record);
                    return true;
                },
                [](const std::any &record) {
                    // The pointer form of any_cast yields null when the any holds some other type,
                    // so a mismatched record writes as a JSON null rather than throwing.
                    const R *held = std::any_cast<R>(&record);
                    return held ? JsonRecordTraits<R>::recordFields().write(*held) : ordered_json();
                }};
    // The key is the spec's own name, not the macro token. If two types share a name, insert keeps
    // the later entry.
    m_entries.insert(QString::fromUtf8(recordFields.name().data(), qsizetype(recordFields.name().size())), entry);
}

JsonConvertClassCollection::JsonConvertClassCollection()
{
// Each X(R) in the list becomes add<R>();.
#define ZORVEK_ADD_RECORD_TYPE(R) add<R>();
    ZORVEK_JSON_RECORD_TYPES(ZORVEK_ADD_RECORD_TYPE)
#undef ZORVEK_ADD_RECORD_TYPE
}

JsonConvertClassCollection::Reader JsonConvertClassCollection::operator[](const QString &typeName) const
{
    const auto found = m_entries.constFind(typeName);
    // The Reader keeps a pointer into m_entries. Only the constructor fills the hash, so the
    // pointer stays valid for as long as the collection exists.
    return Reader(found == m_entries.constEnd() ? nullptr : &found.value());
}

QStringList JsonConvertClassCollection::keys() const
{
    QStringList names = m_entries.keys();
    // QHash has no stable order, so sorting gives callers the same alphabetical list on every run.
    names.sort();
    return names;
}

bool JsonConvertClassCollection::read(const QString &typeName, const ordered_json &json, const JsonReadScope *scope,
                                      JsonReadFailure &failure, std::any &out) const
{
    const auto found = m_entries.constFind(typeName);
    // An unknown name returns false and leaves failure untouched, so the caller cannot tell it
    // apart from a read failure that left no message.
    if (found == m_entries.constEnd())
        return false;
    const JsonTextMemoScope memos;
    return found->read(json, scope, failure, out);
}

std::optional<ordered_json> JsonConvertClassCollection::write(const QString &typeName, const std::any &record) const
{
    const auto found = m_entries.constFind(typeName);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return found->write(record);
}

std::optional<std::any> JsonConvertClassCollection::Reader::operator()(const ordered_json &json) const
{
    if (!m_entry)
        return std::nullopt;
    // This is the top scope: no parent, the record's name, and index -1 because it is not a list
    // element.
    const JsonReadScope top{nullptr, m_entry->name, -1};
    const JsonTextMemoScope memos;
    JsonReadFailure failure;
    std::any record;
    if (!m_entry->read(json, &top, failure, record)) {
        json_convert_detail::reportNotRead(m_entry->name, failure);
        return std::nullopt;
    }
    return record;
}
