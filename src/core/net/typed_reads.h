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

#include "net/dio_utils.h"
#include "net/load_generation.h"
#include "net/response_info.h"

#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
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

namespace detail {

template <typename Value, typename F> void deliver(F &f, const Value &value, const nlohmann::ordered_json &data)
{
    if constexpr (std::is_invocable_v<F &, const Value &, const nlohmann::ordered_json &>)
        f(value, data);
    else
        f(value);
}

// Sends a GET bound to context; the reply counts only while loads still has the generation it had
// when the request went out. loads must live as long as context (a member of it).
template <typename Value, typename Read, typename F>
void getTyped(const QString &url, QObject *context, const LoadGeneration *loads, Read read, F onValue,
              FailureCallback onFailure)
{
    const quint64 generation = loads ? loads->current() : 0;
    DioUtils::getInstance().getRequest(
        url, nlohmann::ordered_json(), context,
        [loads, generation, read = std::move(read), onValue = std::move(onValue),
         onFailure = std::move(onFailure)](const ResponseInfo &info) mutable {
            if (loads && !loads->isCurrent(generation))
                return; // a reply of a superseded load would mix two sites or two reloads
            const std::optional<Value> value = read(info);
            if (!value) {
                if (onFailure)
                    onFailure(info);
                return;
            }
            deliver(onValue, *value, *info.data);
        });
}

} // namespace detail

template <typename T, typename F>
void getRecord(const QString &url, QObject *context, const LoadGeneration &loads, F onRecord,
               FailureCallback onFailure = {})
{
    detail::getTyped<T>(url, context, &loads, &recordOf<T>, std::move(onRecord), std::move(onFailure));
}

// Without a load generation: every reply counts while context lives.
template <typename T, typename F>
void getRecord(const QString &url, QObject *context, F onRecord, FailureCallback onFailure = {})
{
    detail::getTyped<T>(url, context, nullptr, &recordOf<T>, std::move(onRecord), std::move(onFailure));
}

template <typename T, typename F>
void getRecordList(const QString &url, QObject *context, const LoadGeneration &loads, F onRecords,
                   FailureCallback onFailure = {})
{
    detail::getTyped<QList<T>>(url, context, &loads, &recordListOf<T>, std::move(onRecords), std::move(onFailure));
}

template <typename T, typename F>
void getRecordList(const QString &url, QObject *context, F onRecords, FailureCallback onFailure = {})
{
    detail::getTyped<QList<T>>(url, context, nullptr, &recordListOf<T>, std::move(onRecords), std::move(onFailure));
}

} // namespace TypedReads

using TypedReads::getRecord;
using TypedReads::getRecordList;
