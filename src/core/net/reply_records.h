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

#include <QByteArray>
#include <QList>

#include <optional>

namespace ReplyRecords {

template <class T>
ResponseInfo readRecord(const QByteArray &body, bool jsonContent, std::optional<T> &record, bool keepData = false);

template <class T>
ResponseInfo readRecordList(const QByteArray &body, bool jsonContent, std::optional<QList<T>> &records,
                            bool keepData = false);

} // namespace ReplyRecords
