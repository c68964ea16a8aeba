#pragma once

// Records read straight from the bytes of a 2xx reply, through simdjson, with no decoded tree in
// between: the result and the records are those of DioUtils::decodeReply followed by the tree
// readers (TypedReads::recordOf, recordListOf), for every body, refused ones included.
//
// The whole document is parsed and checked, members no record reads included, and nested no deeper
// than DioUtils::maxReplyDepth. A body simdjson refuses (not JSON, too deep, a JSON text inside a
// string, a byte-order mark, a whole number past 64 bits), or whose root is not an object, is decoded
// the tree way instead, so refusals and such rare forms keep their outcome.
//
// keepData also gives ResponseInfo::data its decoded tree, for callers that keep members the record
// does not declare; an unreadable "data" is always given, as the client gives it.

#include "net/response_info.h"
#include "record_json/base/json_record_types.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace ReplyRecords {

// Whether T is read straight from the bytes: the record types of the converter's list. Any other
// type (a page's own reading of its "data") is read from the decoded tree.
template <class T> inline constexpr bool readsFromBytes = false;
#define ZORVEK_READS_FROM_BYTES(R) template <> inline constexpr bool readsFromBytes<R> = true;
ZORVEK_JSON_RECORD_TYPES(ZORVEK_READS_FROM_BYTES)
#undef ZORVEK_READS_FROM_BYTES

template <class T>
ResponseInfo readRecord(const QByteArray &body, bool jsonContent, std::optional<T> &record, bool keepData = false);

template <class T>
ResponseInfo readRecordList(const QByteArray &body, bool jsonContent, std::optional<QList<T>> &records,
                            bool keepData = false);

} // namespace ReplyRecords
