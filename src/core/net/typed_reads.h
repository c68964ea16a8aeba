#pragma once

// Reads of one record or one list of records from the back end, so that no page parses a reply by
// hand. The envelope must report success and its "data" must read as the record (every element,
// for a list): an unreadable "data" counts as a failure. A reply that arrives after the load it
// belongs to was restarted calls nothing at all.
//
//     getRecord<MinerAnggregationEntity>(url, this, m_loads,
//         [this](const MinerAnggregationEntity &counters) { ... });
//
// The record callback may also take the decoded "data" as a second argument, for a page that keeps
// members the record does not declare. The failure callback (optional) receives the result as the
// client gave it: its success flag is true when only "data" was unreadable.
//
// The records are read straight from the reply's bytes (ReplyRecords); recordOf and recordListOf
// read them from a result the client has decoded, with the same outcome.

#include "net/dio_utils.h"
#include "net/load_generation.h"
#include "net/reply_records.h"
#include "net/response_info.h"

#include <QList>
#include <QObject>
#include <QString>

#include "net/json_instance.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace TypedReads {

using FailureCallback = std::function<void(const ResponseInfo &info)>;

// The record in a successful result's "data", or nothing.
template <typename T> std::optional<T> recordOf(const ResponseInfo &info)
{
    if (!info.success || !info.data)
        return std::nullopt;
    return T::fromJson(*info.data);
}

// What a failed read says: the back end's or the client's message, or the client's word for an
// unreadable reply when only "data" could not be read.
inline QString failureText(const ResponseInfo &info)
{
    return info.success ? DioUtils::unreadableText() : info.message;
}

// The records of a successful result whose "data" is an array of readable elements, or nothing.
template <typename T> std::optional<QList<T>> recordListOf(const ResponseInfo &info)
{
    if (!info.success || !info.data || !info.data->is_array())
        return std::nullopt;
    QList<T> records;
    records.reserve(qsizetype(info.data->size()));
    for (const nlohmann::ordered_json &element : *info.data) {
        std::optional<T> record = T::fromJson(element);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// A reader for DioUtils that reads a 2xx reply's records into *record: the T of its "data", or
// nothing. keepData: the result keeps the decoded "data" too (always kept for a type not read
// straight from the bytes).
template <typename T> DioUtils::BodyReader recordReader(std::shared_ptr<std::optional<T>> record, bool keepData = false)
{
    if constexpr (ReplyRecords::readsFromBytes<T>) {
        return [record = std::move(record), keepData](const QByteArray &body, bool jsonContent) {
            return ReplyRecords::readRecord<T>(body, jsonContent, *record, keepData);
        };
    } else {
        return [record = std::move(record)](const QByteArray &body, bool jsonContent) {
            ResponseInfo info = DioUtils::decodeReply(body, jsonContent);
            *record = recordOf<T>(info);
            return info;
        };
    }
}

template <typename T>
DioUtils::BodyReader recordListReader(std::shared_ptr<std::optional<QList<T>>> records, bool keepData = false)
{
    if constexpr (ReplyRecords::readsFromBytes<T>) {
        return [records = std::move(records), keepData](const QByteArray &body, bool jsonContent) {
            return ReplyRecords::readRecordList<T>(body, jsonContent, *records, keepData);
        };
    } else {
        return [records = std::move(records)](const QByteArray &body, bool jsonContent) {
            ResponseInfo info = DioUtils::decodeReply(body, jsonContent);
            *records = recordListOf<T>(info);
            return info;
        };
    }
}

namespace detail {

template <typename Value, typename F>
constexpr bool wantsData = std::is_invocable_v<F &, const Value &, const nlohmann::ordered_json &>;

// Sends a GET bound to context; the reply counts only while loads still has the generation it had
// when the request went out. loads must live as long as context (a member of it). makeReader gives
// the body reader that fills the value.
template <typename Value, typename MakeReader, typename F>
void getTyped(const RequestTarget &target, QObject *context, const LoadGeneration *loads, MakeReader makeReader,
              F onValue, FailureCallback onFailure)
{
    const quint64 generation = loads ? loads->current() : 0;
    auto value = std::make_shared<std::optional<Value>>();
    DioUtils::getInstance().getRequest(
        target, nlohmann::ordered_json(), context, makeReader(value, wantsData<Value, F>),
        [loads, generation, value, onValue = std::move(onValue),
         onFailure = std::move(onFailure)](const ResponseInfo &info) mutable {
            if (loads && !loads->isCurrent(generation))
                return; // a reply of a superseded load would mix two sites or two reloads
            if (!info.success || !*value) {
                if (onFailure)
                    onFailure(info);
                return;
            }
            if constexpr (wantsData<Value, F>)
                onValue(**value, *info.data);
            else
                onValue(**value);
        });
}

} // namespace detail

template <typename T, typename F>
void getRecord(const RequestTarget &target, QObject *context, const LoadGeneration &loads, F onRecord,
               FailureCallback onFailure = {})
{
    detail::getTyped<T>(target, context, &loads, &recordReader<T>, std::move(onRecord), std::move(onFailure));
}

// Without a load generation: every reply counts while context lives.
template <typename T, typename F>
void getRecord(const RequestTarget &target, QObject *context, F onRecord, FailureCallback onFailure = {})
{
    detail::getTyped<T>(target, context, nullptr, &recordReader<T>, std::move(onRecord), std::move(onFailure));
}

template <typename T, typename F>
void getRecordList(const RequestTarget &target, QObject *context, const LoadGeneration &loads, F onRecords,
                   FailureCallback onFailure = {})
{
    detail::getTyped<QList<T>>(target, context, &loads, &recordListReader<T>, std::move(onRecords),
                               std::move(onFailure));
}

template <typename T, typename F>
void getRecordList(const RequestTarget &target, QObject *context, F onRecords, FailureCallback onFailure = {})
{
    detail::getTyped<QList<T>>(target, context, nullptr, &recordListReader<T>, std::move(onRecords),
                               std::move(onFailure));
}

} // namespace TypedReads

using TypedReads::getRecord;
using TypedReads::getRecordList;
