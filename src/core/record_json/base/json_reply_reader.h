#pragma once

// Records read straight from a reply's parsed document (simdjson's DOM), with no tree in between, to
// the same records and the same diagnostics as the tree reader of json_convert.h.
//
// The record field lists drive the reading: one pass over an object's members finds each member's
// field (a repeated member replaces the earlier one, as the tree keeps the last value), then the
// fields are read in declaration order. A member that already has its field's kind is taken as it
// is; any other goes through its tree form and the tree reader's codec, so every leniency and every
// diagnostic of the converter stays the converter's own.
//
// A record family defines its readers with ZORVEK_DEFINE_JSON_REPLY_RECORD in place of
// ZORVEK_DEFINE_JSON_RECORD; a record defined otherwise is read member by member through the tree.

#include "record_json/base/json_convert.h"

// Only for targets that link simdjson::simdjson: its compile definitions change the parser's layout,
// and a file built without them would not agree with the library.
#include <simdjson.h>

#include <array>
#include <bitset>

// The tree form of a parsed value, as nlohmann's parser makes it from the same text: whole numbers
// from 0 up unsigned, a repeated key in its first place with its last value.
nlohmann::ordered_json jsonTreeOf(const simdjson::dom::element &value);

namespace json_reply_detail {

using simdjson::dom::element;
using simdjson::dom::element_type;

inline bool isNull(const element &value)
{
    return value.type() == element_type::NULL_VALUE;
}

// The object or array of a value of that kind, by value: a range over value_unsafe() of a temporary
// result would outlive it.
inline simdjson::dom::object objectOf(const element &value)
{
    return value.get_object().value_unsafe();
}

inline simdjson::dom::array arrayOf(const element &value)
{
    return value.get_array().value_unsafe();
}

inline std::string_view textOf(const element &value)
{
    return value.get_string().value_unsafe();
}

inline QString qtextOf(const element &value)
{
    const std::string_view text = textOf(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The value when it already has the kind of T (the converter's step that takes a value as it is,
// and a whole number asked for as a real, which the converter turns into a real the same way).
template <class T> bool takeAsIs(const element &value, T &out)
{
    const element_type type = value.type();
    if constexpr (std::is_same_v<T, QString>) {
        if (type != element_type::STRING)
            return false;
        out = qtextOf(value);
        return true;
    } else if constexpr (std::is_same_v<T, qint64>) {
        if (type != element_type::INT64)
            return false;
        out = value.get_int64().value_unsafe();
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (type == element_type::DOUBLE)
            out = value.get_double().value_unsafe();
        else if (type == element_type::INT64)
            out = double(value.get_int64().value_unsafe());
        else if (type == element_type::UINT64)
            out = double(value.get_uint64().value_unsafe());
        else
            return false;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (type != element_type::BOOL)
            return false;
        out = value.get_bool().value_unsafe();
        return true;
    } else {
        return false;
    }
}

template <class R>
bool readObject(const element &object, R &record, const JsonReadScope *scope, JsonReadFailure &failure);

// jsonConvert().convert<T>(tree form of value, scope), without the tree where it is not needed.
template <class T> std::optional<T> convert(const element &value, const JsonReadScope *scope)
{
    if constexpr (JsonRecordTraits<T>::isRecord) {
        if (value.type() == element_type::OBJECT) {
            std::optional<T> out(std::in_place);
            JsonReadFailure failure;
            if (readObject(value, *out, scope, failure))
                return out;
            json_convert_detail::reportAsT(JsonRecordTraits<T>::recordFields().name(), failure, nullptr);
            return std::nullopt;
        }
    } else {
        T out;
        if (takeAsIs(value, out))
            return out;
    }
    if (isNull(value))
        return std::nullopt;
    return jsonConvert().convert<T>(jsonTreeOf(value), scope);
}

} // namespace json_reply_detail

// How each kind of field is read from a parsed reply: the mirror of JsonFieldCodec<T>::read.
template <class T> struct JsonReplyCodec
{
    static bool read(T &field, const simdjson::dom::element &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        if constexpr (std::is_same_v<T, QString>) {
            // The text memo, as the tree reader keeps it.
            if (member.type() == simdjson::dom::element_type::STRING && scope && scope->memo) {
                JsonTextMemo &memo = *scope->memo;
                const std::string_view text = json_reply_detail::textOf(member);
                if (!memo.replyValid || memo.replySource != text) {
                    memo.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
                    memo.replySource = text;
                    memo.replyValid = true;
                }
                field = memo.text;
                return true;
            }
        }
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, qint64> || std::is_same_v<T, double> ||
                      std::is_same_v<T, bool> || JsonRecordTraits<T>::isRecord) {
            if (auto value = json_reply_detail::convert<T>(member, scope))
                field = std::move(*value);
            return true;
        } else {
            return JsonFieldCodec<T>::read(field, jsonTreeOf(member), scope, failure);
        }
    }
};

// A record's id: a whole number as it is, anything else through its tree form and the tree codec.
template <> struct JsonReplyCodec<RecordId>
{
    static bool read(RecordId &field, const simdjson::dom::element &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        qint64 value = 0;
        if (json_reply_detail::takeAsIs(member, value)) {
            field = RecordId(value);
            return true;
        }
        return JsonFieldCodec<RecordId>::read(field, jsonTreeOf(member), scope, failure);
    }
};

template <class T> struct JsonReplyCodec<std::optional<T>>
{
    static bool read(std::optional<T> &field, const simdjson::dom::element &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, qint64> || std::is_same_v<T, double> ||
                      std::is_same_v<T, bool> || JsonRecordTraits<T>::isRecord) {
            if (auto value = json_reply_detail::convert<T>(member, scope))
                field = std::move(*value);
            return true;
        } else {
            return JsonFieldCodec<std::optional<T>>::read(field, jsonTreeOf(member), scope, failure);
        }
    }
};

namespace json_reply_detail {

// The mirror of json_convert_detail::readStrictList.
template <class E, class Store>
bool readStrictList(QList<Store> &field, const element &member, const JsonReadScope *scope, JsonReadFailure &failure)
{
    if (member.type() != element_type::ARRAY) {
        json_convert_detail::raiseNotAList(jsonTreeOf(member), scope, failure);
        return false;
    }
    const simdjson::dom::array elements = arrayOf(member);
    QList<Store> list;
    list.reserve(qsizetype(elements.size()));
    qsizetype index = 0;
    for (const element value : elements) {
        const JsonReadScope here{scope, {}, index};
        if constexpr (std::is_same_v<Store, std::shared_ptr<E>> && JsonRecordTraits<E>::isRecord) {
            if (value.type() == element_type::OBJECT) {
                auto row = std::make_shared<E>();
                if (!readObject(value, *row, &here, failure)) {
                    json_convert_detail::reportAsT(JsonRecordTraits<E>::recordFields().name(), failure, nullptr);
                    json_convert_detail::raiseBadElement(jsonTypeNameOf<E>(), index, &here, failure);
                    return false;
                }
                list.append(std::move(row));
                ++index;
                continue;
            }
        }
        auto converted = convert<E>(value, &here);
        if (!converted) {
            json_convert_detail::raiseBadElement(jsonTypeNameOf<E>(), index, &here, failure);
            return false;
        }
        if constexpr (std::is_same_v<Store, std::shared_ptr<E>>)
            list.append(std::make_shared<E>(std::move(*converted)));
        else
            list.append(std::move(*converted));
        ++index;
    }
    field = std::move(list);
    return true;
}

} // namespace json_reply_detail

template <class E> struct JsonReplyCodec<QList<E>>
{
    static bool read(QList<E> &field, const simdjson::dom::element &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        return json_reply_detail::readStrictList<E>(field, member, scope, failure);
    }
};

template <class E> struct JsonReplyCodec<QList<std::shared_ptr<E>>>
{
    static bool read(QList<std::shared_ptr<E>> &field, const simdjson::dom::element &member, const JsonReadScope *scope,
                     JsonReadFailure &failure)
    {
        return json_reply_detail::readStrictList<E>(field, member, scope, failure);
    }
};

template <> struct JsonReplyCodec<QList<nlohmann::ordered_json>>
{
    static bool read(QList<nlohmann::ordered_json> &field, const simdjson::dom::element &member,
                     const JsonReadScope *scope, JsonReadFailure &failure)
    {
        if (member.type() != simdjson::dom::element_type::ARRAY)
            return JsonFieldCodec<QList<nlohmann::ordered_json>>::read(field, jsonTreeOf(member), scope, failure);
        QList<nlohmann::ordered_json> list;
        for (const simdjson::dom::element value : json_reply_detail::arrayOf(member))
            list.append(jsonTreeOf(value));
        field = std::move(list);
        return true;
    }
};

namespace json_reply_detail {

// The mirror of JsonRecordSpec<R>::read: the last of repeated members counts, null and missing
// members leave their fields alone.
template <class R>
bool readObject(const element &object, R &record, const JsonReadScope *scope, JsonReadFailure &failure)
{
    const JsonRecordSpec<R> &recordFields = JsonRecordTraits<R>::recordFields();
    const auto &fields = recordFields.fields();
    constexpr std::size_t fieldCount = std::size_t(R::fieldCount);
    JsonTextMemo *memos = JsonTextMemoScope::memosFor(&recordFields, fieldCount);
    std::array<element, fieldCount> members;
    std::bitset<fieldCount> present;
    std::size_t expected = 0;
    for (const simdjson::dom::key_value_pair member : objectOf(object)) {
        const int slot = recordFields.slotOf(member.key, expected);
        if (slot < 0)
            continue;
        members[std::size_t(slot)] = member.value;
        present.set(std::size_t(slot));
        expected = std::size_t(slot) + 1;
    }
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (!present.test(i) || isNull(members[i]))
            continue;
        const JsonReadScope here{scope, fields[i].key, -1, memos ? &memos[i] : nullptr};
        const bool ok = fields[i].readReply ? fields[i].readReply(record, members[i], &here, failure)
                                            : fields[i].read(record, jsonTreeOf(members[i]), &here, failure);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace json_reply_detail

// The mirror of readJsonRecord: a record that a caller asked for, or std::nullopt with a diagnostic.
template <class R> std::optional<R> readJsonReplyRecord(const simdjson::dom::element &json)
{
    if (json.type() != simdjson::dom::element_type::OBJECT)
        return readJsonRecord<R>(jsonTreeOf(json));
    const auto &recordFields = JsonRecordTraits<R>::recordFields();
    const JsonReadScope top{nullptr, recordFields.name(), -1};
    const JsonTextMemoScope memos;
    JsonReadFailure failure;
    std::optional<R> record(std::in_place);
    if (!json_reply_detail::readObject(json, *record, &top, failure)) {
        json_convert_detail::reportNotRead(recordFields.name(), failure);
        return std::nullopt;
    }
    return record;
}

// jsonField with the reader from a parsed reply.
template <auto Member>
JsonFieldSpec<typename JsonMemberTraits<decltype(Member)>::Record> jsonReplyField(std::string_view key)
{
    using R = typename JsonMemberTraits<decltype(Member)>::Record;
    using T = typename JsonMemberTraits<decltype(Member)>::Type;
    JsonFieldSpec<R> field = jsonField<Member>(key);
    field.readReply = [](R &record, const simdjson::dom::element &member, const JsonReadScope *scope,
                         JsonReadFailure &failure) {
        return JsonReplyCodec<T>::read(record.*Member, member, scope, failure);
    };
    return field;
}

#define ZORVEK_JSON_REPLY_FIELD_SPEC(type, name, ...) jsonReplyField<&Record::name>(#name),

// ZORVEK_DEFINE_JSON_RECORD, and each field read straight from a parsed reply too.
#define ZORVEK_DEFINE_JSON_REPLY_RECORD(R, FIELDS)                                                                     \
    ZORVEK_DEFINE_JSON_RECORD_WITH(R, FIELDS, ZORVEK_JSON_REPLY_FIELD_SPEC)
