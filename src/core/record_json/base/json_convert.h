#pragma once

// The one converter through which every member of every entity record is read.
//
// Scalars are forgiving: a member that is missing, null or of another kind never stops a record from
// being read, it leaves the field at its default (with a diagnostic where the conversion failed).
// Lists are strict: a list member that is not a list, or holds an element that gives nothing, fails
// the whole reader. A failed reader never throws: fromJson answers std::nullopt ("not read").
//
// Type names follow the back end's vocabulary: "int" (qint64), "double", "String" (QString), "bool",
// "DateTime" (QDateTime), "Map" (a JSON object) and the record class names.

#include <QDateTime>
#include <QList>
#include <QString>

#include "models/record_support.h"
#include "net/json_instance.h"

#include <any>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class QColor;
class JsonConvertClassCollection;

namespace simdjson::dom {
class element;
}

// The number a record's id names: a JSON whole number of the signed 64-bit range, a real whose value is
// whole and inside that range, or a text that reads as a whole number ("7", not "7.0"); none for
// anything else (a fraction, another text, a number out of range, null, true, a list or a map).
std::optional<qint64> recordIdNumber(const nlohmann::ordered_json &value);

// The last text a field was read from, and the QString made of it. The rows of a list repeat many
// texts column by column (units, models, pools, states); handing out the same implicitly shared QString
// saves an allocation per repeat, and the memory of a 10,000-row page with it.
struct JsonTextMemo
{
    std::string source;
    QString text;
    bool valid = false;
    // The same for a read straight from a parsed reply: the text in the parsed document, which
    // outlives the read.
    std::string_view replySource;
    bool replyValid = false;
};

// The text memos of one outermost read on this thread, per record type. They end with that read, so
// no text of a reply (a miner password, say) outlives it here.
class JsonTextMemoScope
{
public:
    JsonTextMemoScope()
    {
        if (!current()) {
            current() = this;
            m_owner = true;
        }
    }
    ~JsonTextMemoScope()
    {
        if (m_owner)
            current() = nullptr;
    }
    JsonTextMemoScope(const JsonTextMemoScope &) = delete;
    JsonTextMemoScope &operator=(const JsonTextMemoScope &) = delete;

    // The memos of the fields of one record type (its field list), or nullptr outside any read.
    static JsonTextMemo *memosFor(const void *recordFields, std::size_t fieldCount)
    {
        JsonTextMemoScope *scope = current();
        if (!scope)
            return nullptr;
        for (auto &entry : scope->m_entries)
            if (entry.recordFields == recordFields)
                return entry.memos.get();
        scope->m_entries.push_back({recordFields, std::make_unique<JsonTextMemo[]>(fieldCount)});
        return scope->m_entries.back().memos.get();
    }

private:
    static JsonTextMemoScope *&current()
    {
        thread_local JsonTextMemoScope *scope = nullptr;
        return scope;
    }

    struct Entry
    {
        const void *recordFields;
        std::unique_ptr<JsonTextMemo[]> memos;
    };
    std::vector<Entry> m_entries;
    bool m_owner = false;
};

// Where a value is being read: a chain of frames from the innermost member up to the record that a
// caller asked for. Rendered only when something is reported.
struct JsonReadScope
{
    const JsonReadScope *parent = nullptr;
    std::string_view key;         // member key, or the record's name at the top
    qsizetype index = -1;         // list element, or -1
    JsonTextMemo *memo = nullptr; // the text memo of the field being read, if any

    QString trace() const;
};

// Why a reader gave up; the message already carries the place (see JsonReadScope::trace).
struct JsonReadFailure
{
    QString message;
};

// The console diagnostics of the converter. Tests capture them, benchmarks silence them.
namespace JsonDiagnostics {
using Sink = std::function<void(const QString &message)>;
// Installs sink and returns the previous one. An empty sink silences the diagnostics.
Sink setSink(Sink sink);
bool enabled();
void report(const QString &message);
} // namespace JsonDiagnostics

// Installs a sink for the lifetime of the object.
class ScopedJsonDiagnosticSink
{
public:
    explicit ScopedJsonDiagnosticSink(JsonDiagnostics::Sink sink)
        : m_previous(JsonDiagnostics::setSink(std::move(sink)))
    {
    }
    ~ScopedJsonDiagnosticSink() { JsonDiagnostics::setSink(std::move(m_previous)); }
    ScopedJsonDiagnosticSink(const ScopedJsonDiagnosticSink &) = delete;
    ScopedJsonDiagnosticSink &operator=(const ScopedJsonDiagnosticSink &) = delete;

private:
    JsonDiagnostics::Sink m_previous;
};

// The text form of any JSON value: integers in decimal, reals in their shortest form with a point or an
// exponent ("2.5", "3.0", "1e+21"), true/false, "null", a list as "[a, b]", a map as "{k: v, k2: v2}".
QString jsonTextForm(const nlohmann::ordered_json &value);
std::string jsonTextFormUtf8(const nlohmann::ordered_json &value);
// The name of a value's kind, for messages: "null", "bool", "int", "double", "String", "List", "Map".
const char *jsonKindName(const nlohmann::ordered_json &value);

// Records declare themselves to the converter by specialising this (see ZORVEK_DECLARE_JSON_RECORD).
template <class T> struct JsonRecordTraits
{
    static constexpr bool isRecord = false;
};

template <class T> struct JsonTypeName
{
    // Types without a conversion: the converter reports them as not implemented.
    static constexpr std::string_view value = "unknown";
};
template <> struct JsonTypeName<QString>
{
    static constexpr std::string_view value = "String";
};
template <> struct JsonTypeName<qint64>
{
    static constexpr std::string_view value = "int";
};
template <> struct JsonTypeName<RecordId>
{
    static constexpr std::string_view value = "int";
};
template <> struct JsonTypeName<double>
{
    static constexpr std::string_view value = "double";
};
template <> struct JsonTypeName<bool>
{
    static constexpr std::string_view value = "bool";
};
template <> struct JsonTypeName<QDateTime>
{
    static constexpr std::string_view value = "DateTime";
};
template <> struct JsonTypeName<QColor>
{
    static constexpr std::string_view value = "Color";
};
template <> struct JsonTypeName<nlohmann::ordered_json>
{
    static constexpr std::string_view value = "Map";
};

namespace json_convert_detail {
// Maps and lists taken as they are may nest at most this deep (the value itself is the first level).
// Copying, comparing and printing a JSON value recurse once per level, so a deeper one is refused
// before it is copied, whoever parsed it.
constexpr int maxValueDepth = 256;
// Whether no map or list in value lies deeper than maxDepth; walks an explicit stack.
bool depthWithin(const nlohmann::ordered_json &value, int maxDepth);

enum class AsResult {
    Value,   // converted
    Nothing, // no value, silently (an "int" text that is no number)
    Raised,  // the conversion failed; failure says why
};
AsResult asString(const nlohmann::ordered_json &value, QString &out, JsonReadFailure &failure);
AsResult asInt(const nlohmann::ordered_json &value, qint64 &out, JsonReadFailure &failure);
AsResult asDouble(const nlohmann::ordered_json &value, double &out, JsonReadFailure &failure);
AsResult asBool(const nlohmann::ordered_json &value, bool &out, JsonReadFailure &failure);
AsResult asDateTime(const nlohmann::ordered_json &value, QDateTime &out, JsonReadFailure &failure);
AsResult asMap(const nlohmann::ordered_json &value, nlohmann::ordered_json &out, JsonReadFailure &failure);
void raiseUnimplemented(std::string_view typeName, JsonReadFailure &failure);
void raiseNotAMap(const nlohmann::ordered_json &value, JsonReadFailure &failure);
// Prints "asT<type> failure trace".
void reportAsT(std::string_view typeName, const JsonReadFailure &failure, const JsonReadScope *scope);
// Prints that a record asked for by a caller could not be read.
void reportNotRead(std::string_view typeName, const JsonReadFailure &failure);
QString failureAt(const QString &message, const JsonReadScope *scope);
} // namespace json_convert_detail

class JsonConvert
{
public:
    JsonConvert();
    ~JsonConvert();
    JsonConvert(const JsonConvert &) = delete;
    JsonConvert &operator=(const JsonConvert &) = delete;

    // Converts value to T: nothing for null, the value itself when it already is a T, else the
    // conversion proper; a failed conversion prints a diagnostic and gives nothing. Never throws.
    template <class T>
    std::optional<T> convert(const nlohmann::ordered_json &value, const JsonReadScope *scope = nullptr) const;

    // The same by type name: "String", "int", "double", "bool", "DateTime", "Map" or a registered
    // record name. Any other name is reported as not implemented and gives nothing.
    std::optional<std::any> convert(const QString &typeName, const nlohmann::ordered_json &value,
                                    const JsonReadScope *scope = nullptr) const;

    const JsonConvertClassCollection &classes() const { return *m_classes; }

private:
    template <class T>
    json_convert_detail::AsResult asT(const nlohmann::ordered_json &value, T &out, JsonReadFailure &failure) const;

    std::unique_ptr<JsonConvertClassCollection> m_classes;
};

// The program-wide converter, made on first use.
JsonConvert &jsonConvert();

// ---- records ---------------------------------------------------------------------------------------

template <class R> struct JsonFieldSpec
{
    std::string_view key;
    // False when the member fails the whole reader (a bad list); failure says why.
    bool (*read)(R &record, const nlohmann::ordered_json &member, const JsonReadScope *scope, JsonReadFailure &failure);
    nlohmann::ordered_json (*write)(const R &record);
    // The same read straight from a reply's parsed document (json_reply_reader.h). Where it is null,
    // the member's tree form goes through read.
    bool (*readReply)(R &record, const simdjson::dom::element &member, const JsonReadScope *scope,
                      JsonReadFailure &failure) = nullptr;
};

// The field list of one record, in declaration order, with an index from key to field.
template <class R> class JsonRecordSpec
{
public:
    JsonRecordSpec(std::string_view name, std::initializer_list<JsonFieldSpec<R>> fields)
        : m_name(name), m_fields(fields)
    {
        Q_ASSERT(m_fields.size() == std::size_t(R::fieldCount));
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            m_index.emplace(m_fields[i].key, int(i));
    }

    std::string_view name() const { return m_name; }
    const std::vector<JsonFieldSpec<R>> &fields() const { return m_fields; }

    // Reads the members of object into record, field by field in declaration order. The object's
    // members are walked once (a lookup per field would be a linear search of the object each time).
    bool read(const nlohmann::ordered_json &object, R &record, const JsonReadScope *scope,
              JsonReadFailure &failure) const
    {
        // One memo per field, kept from one record of a list to the next.
        JsonTextMemo *memos = JsonTextMemoScope::memosFor(this, m_fields.size());
        std::array<const nlohmann::ordered_json *, std::size_t(R::fieldCount)> members{};
        const auto &map = object.template get_ref<const nlohmann::ordered_json::object_t &>();
        std::size_t expected = 0;
        for (const auto &[key, value] : map) {
            const int slot = slotOf(key, expected);
            if (slot < 0)
                continue;
            members[std::size_t(slot)] = &value;
            expected = std::size_t(slot) + 1;
            // A large reply is read from memory far out of cache: fetch the text early.
#if defined(__GNUC__) || defined(__clang__)
            if (const auto *text = value.template get_ptr<const std::string *>())
                __builtin_prefetch(text);
#endif
        }
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const nlohmann::ordered_json *member = members[i];
            if (!member || member->is_null())
                continue;
            const JsonReadScope here{scope, m_fields[i].key, -1, memos ? &memos[i] : nullptr};
            if (!m_fields[i].read(record, *member, &here, failure))
                return false;
        }
        return true;
    }

    // The field of the member key, or -1. expected is the field after the previous member's: replies
    // usually list the members in declaration order.
    int slotOf(std::string_view key, std::size_t expected) const
    {
        if (expected < m_fields.size() && m_fields[expected].key == key)
            return int(expected);
        const auto found = m_index.find(key);
        return found == m_index.end() ? -1 : found->second;
    }

    nlohmann::ordered_json write(const R &record) const
    {
        nlohmann::ordered_json out(nlohmann::ordered_json::value_t::object);
        auto &map = out.get_ref<nlohmann::ordered_json::object_t &>();
        map.reserve(m_fields.size());
        // The keys are unique by construction, so they are appended without the map's own search.
        auto &entries = static_cast<nlohmann::ordered_json::object_t::Container &>(map);
        for (const auto &field : m_fields)
            entries.emplace_back(std::string(field.key), field.write(record));
        return out;
    }

private:
    std::string_view m_name;
    std::vector<JsonFieldSpec<R>> m_fields;
    std::unordered_map<std::string_view, int> m_index;
};

// Reads a record that a caller asked for: std::nullopt (with a diagnostic) when it cannot be read.
template <class R> std::optional<R> readJsonRecord(const nlohmann::ordered_json &json)
{
    const auto &recordFields = JsonRecordTraits<R>::recordFields();
    const JsonReadScope top{nullptr, recordFields.name(), -1};
    const JsonTextMemoScope memos;
    JsonReadFailure failure;
    if (!json.is_object()) {
        json_convert_detail::raiseNotAMap(json, failure);
        failure.message = json_convert_detail::failureAt(failure.message, &top);
        json_convert_detail::reportNotRead(recordFields.name(), failure);
        return std::nullopt;
    }
    std::optional<R> record(std::in_place);
    if (!recordFields.read(json, *record, &top, failure)) {
        json_convert_detail::reportNotRead(recordFields.name(), failure);
        return std::nullopt;
    }
    return record;
}

// Reads a reply that is a list of records (through R::fromJson, so only the record's header is needed);
// std::nullopt when it is not a list or an element cannot be read: one bad element makes the reply
// unreadable.
template <class R> std::optional<QList<R>> readJsonRecordList(const nlohmann::ordered_json &json)
{
    if (!json.is_array()) {
        if (JsonDiagnostics::enabled())
            JsonDiagnostics::report(QStringLiteral("record list not read: TypeError: a %1 is not a list")
                                        .arg(QLatin1String(jsonKindName(json))));
        return std::nullopt;
    }
    QList<R> records;
    records.reserve(qsizetype(json.size()));
    for (const auto &element : json) {
        auto record = R::fromJson(element);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// How each kind of field is read and written.
template <class T> struct JsonFieldCodec
{
    static bool read(T &field, const nlohmann::ordered_json &member, const JsonReadScope *scope, JsonReadFailure &)
    {
        if constexpr (std::is_same_v<T, QString>) {
            if (member.is_string() && scope && scope->memo) {
                JsonTextMemo &memo = *scope->memo;
                const auto &text = member.get_ref<const std::string &>();
                if (!memo.valid || memo.source != text) {
                    memo.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
                    memo.source = text;
                    memo.valid = true;
                }
                field = memo.text;
                return true;
            }
        }
        if (auto value = jsonConvert().convert<T>(member, scope))
            field = std::move(*value);
        return true;
    }
    static nlohmann::ordered_json write(const T &field)
    {
        if constexpr (std::is_same_v<T, QString>)
            return field.toStdString();
        else if constexpr (std::is_same_v<T, QColor>)
            return qint64(field.rgba());
        else if constexpr (std::is_same_v<T, QDateTime>)
            return field.toString(Qt::ISODateWithMs).toStdString();
        else if constexpr (JsonRecordTraits<T>::isRecord)
            return JsonRecordTraits<T>::recordFields().write(field);
        else
            return field;
    }
};

template <class T> struct JsonFieldCodec<std::optional<T>>
{
    static bool read(std::optional<T> &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                     JsonReadFailure &)
    {
        if (auto value = jsonConvert().convert<T>(member, scope))
            field = std::move(*value);
        return true;
    }
    static nlohmann::ordered_json write(const std::optional<T> &field)
    {
        return field ? JsonFieldCodec<T>::write(*field) : nlohmann::ordered_json();
    }
};

// A record's id: read as any "int" member is, for the same diagnostics, but only a whole number names a
// record (recordIdNumber); anything else leaves the id unusable rather than at a number that names
// another record. An unusable id is written as 2^63, the first whole number past the range, so that it
// reads back unusable.
template <> struct JsonFieldCodec<RecordId>
{
    static bool read(RecordId &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                     JsonReadFailure &)
    {
        (void)jsonConvert().convert<qint64>(member, scope);
        const std::optional<qint64> number = recordIdNumber(member);
        field = number ? RecordId(*number) : RecordId::unusable();
        return true;
    }
    static nlohmann::ordered_json write(const RecordId &field)
    {
        if (const std::optional<qint64> number = field.number())
            return *number;
        return std::uint64_t(std::numeric_limits<qint64>::max()) + 1;
    }
};

// The converter's name of T: a record's class name, else the name of the scalar type.
template <class T> std::string_view jsonTypeNameOf()
{
    if constexpr (JsonRecordTraits<T>::isRecord)
        return JsonRecordTraits<T>::recordFields().name();
    else
        return JsonTypeName<T>::value;
}

namespace json_convert_detail {
void raiseNotAList(const nlohmann::ordered_json &member, const JsonReadScope *scope, JsonReadFailure &failure);
void raiseTooDeep(const nlohmann::ordered_json &value, const JsonReadScope *scope, JsonReadFailure &failure);
void raiseBadElement(std::string_view typeName, qsizetype index, const JsonReadScope *scope, JsonReadFailure &failure);

// Element by element, each through the converter; one element that gives nothing fails the list.
template <class E, class Store>
bool readStrictList(QList<Store> &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                    JsonReadFailure &failure)
{
    if (!member.is_array()) {
        raiseNotAList(member, scope, failure);
        return false;
    }
    QList<Store> list;
    list.reserve(qsizetype(member.size()));
    qsizetype index = 0;
    for (const auto &element : member) {
        const JsonReadScope here{scope, {}, index};
        if constexpr (std::is_same_v<Store, std::shared_ptr<E>> && JsonRecordTraits<E>::isRecord) {
            // Rows are read straight into their shared object; anything but a map takes the general
            // path below, which reports it.
            if (element.is_object()) {
                auto row = std::make_shared<E>();
                if (!JsonRecordTraits<E>::recordFields().read(element, *row, &here, failure)) {
                    reportAsT(JsonRecordTraits<E>::recordFields().name(), failure, nullptr);
                    raiseBadElement(jsonTypeNameOf<E>(), index, &here, failure);
                    return false;
                }
                list.append(std::move(row));
                ++index;
                continue;
            }
        }
        auto value = jsonConvert().convert<E>(element, &here);
        if (!value) {
            raiseBadElement(jsonTypeNameOf<E>(), index, &here, failure);
            return false;
        }
        if constexpr (std::is_same_v<Store, std::shared_ptr<E>>)
            list.append(std::make_shared<E>(std::move(*value)));
        else
            list.append(std::move(*value));
        ++index;
    }
    field = std::move(list);
    return true;
}
} // namespace json_convert_detail

template <class E> struct JsonFieldCodec<QList<E>>
{
    static bool read(QList<E> &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        return json_convert_detail::readStrictList<E>(field, member, scope, failure);
    }
    static nlohmann::ordered_json write(const QList<E> &field)
    {
        nlohmann::ordered_json out(nlohmann::ordered_json::value_t::array);
        auto &array = out.get_ref<nlohmann::ordered_json::array_t &>();
        array.reserve(std::size_t(field.size()));
        for (const auto &element : field)
            array.push_back(JsonFieldCodec<E>::write(element));
        return out;
    }
};

// Shared rows: the grid and the selection event hold the row objects themselves.
template <class E> struct JsonFieldCodec<QList<std::shared_ptr<E>>>
{
    static bool read(QList<std::shared_ptr<E>> &field, const nlohmann::ordered_json &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        return json_convert_detail::readStrictList<E>(field, member, scope, failure);
    }
    static nlohmann::ordered_json write(const QList<std::shared_ptr<E>> &field)
    {
        nlohmann::ordered_json out(nlohmann::ordered_json::value_t::array);
        auto &array = out.get_ref<nlohmann::ordered_json::array_t &>();
        array.reserve(std::size_t(field.size()));
        for (const auto &element : field)
            array.push_back(element ? JsonFieldCodec<E>::write(*element) : nlohmann::ordered_json());
        return out;
    }
};

// A list declared without element type: the elements are taken as they are, whatever their kind.
template <> struct JsonFieldCodec<QList<nlohmann::ordered_json>>
{
    static bool read(QList<nlohmann::ordered_json> &field, const nlohmann::ordered_json &member,
                     const JsonReadScope *scope, JsonReadFailure &failure)
    {
        if (!member.is_array()) {
            json_convert_detail::raiseNotAList(member, scope, failure);
            return false;
        }
        if (!json_convert_detail::depthWithin(member, json_convert_detail::maxValueDepth)) {
            json_convert_detail::raiseTooDeep(member, scope, failure);
            return false;
        }
        field = QList<nlohmann::ordered_json>(member.begin(), member.end());
        return true;
    }
    static nlohmann::ordered_json write(const QList<nlohmann::ordered_json> &field)
    {
        nlohmann::ordered_json out(nlohmann::ordered_json::value_t::array);
        auto &array = out.get_ref<nlohmann::ordered_json::array_t &>();
        array.assign(field.begin(), field.end());
        return out;
    }
};

template <class M> struct JsonMemberTraits;
template <class R, class T> struct JsonMemberTraits<T R::*>
{
    using Record = R;
    using Type = T;
};

template <auto Member, template <class> class Codec = JsonFieldCodec>
constexpr JsonFieldSpec<typename JsonMemberTraits<decltype(Member)>::Record> jsonField(std::string_view key)
{
    using R = typename JsonMemberTraits<decltype(Member)>::Record;
    using T = typename JsonMemberTraits<decltype(Member)>::Type;
    return {key,
            [](R &record, const nlohmann::ordered_json &member, const JsonReadScope *scope, JsonReadFailure &failure) {
                return Codec<T>::read(record.*Member, member, scope, failure);
            },
            [](const R &record) { return Codec<T>::write(record.*Member); }, nullptr};
}

// ---- JsonConvert::convert ---------------------------------------------------------------------------

template <class T>
json_convert_detail::AsResult JsonConvert::asT(const nlohmann::ordered_json &value, T &out,
                                               JsonReadFailure &failure) const
{
    using namespace json_convert_detail;
    if constexpr (std::is_same_v<T, QString>) {
        return asString(value, out, failure);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return asInt(value, out, failure);
    } else if constexpr (std::is_same_v<T, double>) {
        return asDouble(value, out, failure);
    } else if constexpr (std::is_same_v<T, bool>) {
        return asBool(value, out, failure);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return asDateTime(value, out, failure);
    } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
        return asMap(value, out, failure);
    } else if constexpr (JsonRecordTraits<T>::isRecord) {
        if (!value.is_object()) {
            raiseNotAMap(value, failure);
            return AsResult::Raised;
        }
        return JsonRecordTraits<T>::recordFields().read(value, out, nullptr, failure) ? AsResult::Value : AsResult::Raised;
    } else {
        raiseUnimplemented(JsonTypeName<T>::value, failure);
        return AsResult::Raised;
    }
}

template <class T>
std::optional<T> JsonConvert::convert(const nlohmann::ordered_json &value, const JsonReadScope *scope) const
{
    using namespace json_convert_detail;
    if (value.is_null())
        return std::nullopt;
    // The value already has the type.
    if constexpr (std::is_same_v<T, QString>) {
        if (value.is_string()) {
            const auto &text = value.get_ref<const std::string &>();
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
    } else if constexpr (std::is_same_v<T, qint64>) {
        if (value.is_number_integer() &&
            (!value.is_number_unsigned() ||
             value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max())))
            return value.get<qint64>();
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.is_number_float())
            return value.get<double>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean())
            return value.get<bool>();
    }

    std::optional<T> out(std::in_place);
    JsonReadFailure failure;
    AsResult result;
    if constexpr (JsonRecordTraits<T>::isRecord) {
        // An inner record keeps the place it is read at, so a failure deep inside names its path.
        if (!value.is_object()) {
            raiseNotAMap(value, failure);
            failure.message = failureAt(failure.message, scope);
            result = AsResult::Raised;
        } else {
            result = JsonRecordTraits<T>::recordFields().read(value, *out, scope, failure) ? AsResult::Value : AsResult::Raised;
        }
        if (result == AsResult::Raised)
            reportAsT(JsonRecordTraits<T>::recordFields().name(), failure, nullptr);
    } else {
        result = asT(value, *out, failure);
        if (result == AsResult::Raised)
            reportAsT(JsonTypeName<T>::value, failure, scope);
    }
    if (result != AsResult::Value)
        return std::nullopt;
    return out;
}

// Declares record R to the converter and its reader and writer (RFromJson / RToJson).
#define ZORVEK_DECLARE_JSON_RECORD(R)                                                                                  \
    template <> struct JsonRecordTraits<R>                                                                             \
    {                                                                                                                  \
        static constexpr bool isRecord = true;                                                                         \
        static const JsonRecordSpec<R> &recordFields();                                                                        \
    };                                                                                                                 \
    std::optional<R> R##FromJson(const nlohmann::ordered_json &json);                                                  \
    nlohmann::ordered_json R##ToJson(const R &entity);

#define ZORVEK_JSON_FIELD_SPEC(type, name, ...) jsonField<&Record::name>(#name),

// Defines the field list of R from its list macro FIELDS, its reader, writer, fromJson and toJson.
// FIELD_SPEC turns one entry of the list into a JsonFieldSpec (ZORVEK_JSON_FIELD_SPEC by default).
#define ZORVEK_DEFINE_JSON_RECORD_WITH(R, FIELDS, FIELD_SPEC)                                                          \
    const JsonRecordSpec<R> &JsonRecordTraits<R>::recordFields()                                                               \
    {                                                                                                                  \
        using Record = R;                                                                                              \
        static const JsonRecordSpec<R> recordFields(#R, {FIELDS(FIELD_SPEC)});                                                 \
        return recordFields;                                                                                                   \
    }                                                                                                                  \
    std::optional<R> R##FromJson(const nlohmann::ordered_json &json)                                                   \
    {                                                                                                                  \
        return readJsonRecord<R>(json);                                                                                \
    }                                                                                                                  \
    nlohmann::ordered_json R##ToJson(const R &entity)                                                                  \
    {                                                                                                                  \
        return JsonRecordTraits<R>::recordFields().write(entity);                                                              \
    }                                                                                                                  \
    std::optional<R> R::fromJson(const nlohmann::ordered_json &json)                                                   \
    {                                                                                                                  \
        return R##FromJson(json);                                                                                      \
    }                                                                                                                  \
    nlohmann::ordered_json R::toJson() const                                                                           \
    {                                                                                                                  \
        return R##ToJson(*this);                                                                                       \
    }

#define ZORVEK_DEFINE_JSON_RECORD(R, FIELDS) ZORVEK_DEFINE_JSON_RECORD_WITH(R, FIELDS, ZORVEK_JSON_FIELD_SPEC)
