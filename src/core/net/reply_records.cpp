#include "net/reply_records.h"

#include "net/dio_utils.h"
#include "net/typed_reads.h"
#include "record_json/base/json_record_types.h"
#include "record_json/base/json_reply_reader.h"

#include <simdjson.h>

#include <algorithm>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Replies up to this size share one parser per thread, whose buffers serve the next reply as well
// (about four bytes held per byte of the largest such reply); a larger one gets a parser of its own,
// so its memory goes with it.
constexpr std::size_t keptCapacity = std::size_t(4) << 20;
constexpr std::size_t firstCapacity = std::size_t(64) << 10;

simdjson::dom::parser &keptParser()
{
    thread_local simdjson::dom::parser parser;
    return parser;
}

simdjson::error_code parse(simdjson::dom::parser &parser, const QByteArray &body, element &root)
{
    const std::size_t length = std::size_t(body.size());
    const std::size_t depth = std::size_t(DioUtils::maxReplyDepth);
    if (parser.capacity() < length || parser.max_depth() != depth) {
        if (const simdjson::error_code error = parser.allocate(std::max(length, firstCapacity), depth))
            return error;
    }
    // The parser copies the bytes into its own buffer, which has the slack its wide loads need.
    return parser.parse(body.constData(), length).get(root);
}

// The result of a reply body, as DioUtils::decodeReply gives it. readData reads a success's "data"
// and says whether it was readable; readTree reads the decoded result of a body that went the tree
// way.
template <class ReadData, class ReadTree>
ResponseInfo readBody(const QByteArray &body, bool jsonContent, bool keepData, ReadData readData, ReadTree readTree)
{
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser &parser = std::size_t(body.size()) <= keptCapacity ? keptParser() : own.emplace();
    element root;
    // simdjson counts a value inside the deepest array or object as one level more than the
    // client's limit does: at that one depth the decoding decides, and its nesting scan refuses a
    // deeper reply before anything is parsed.
    if (parse(parser, body, root) != simdjson::SUCCESS || root.type() != element_type::OBJECT) {
        ResponseInfo info = DioUtils::decodeReply(body, jsonContent);
        readTree(info);
        return info;
    }
    // A repeated member counts with its last value, as in the decoded tree.
    std::optional<element> code;
    std::optional<element> data;
    for (const simdjson::dom::key_value_pair member : json_reply_detail::objectOf(root)) {
        if (member.key == "code")
            code = member.value;
        else if (member.key == "data")
            data = member.value;
    }
    const bool codeUnusable = code && code->type() != element_type::NULL_VALUE && code->type() != element_type::INT64 &&
                              code->type() != element_type::UINT64;
    ResponseInfo info = DioUtils::objectResult(codeUnusable);
    if (!info.success || !data || data->type() == element_type::NULL_VALUE)
        return info;
    const bool readable = readData(*data);
    if (keepData || !readable)
        info.data = jsonTreeOf(*data);
    return info;
}

} // namespace

template <class T>
ResponseInfo ReplyRecords::readRecord(const QByteArray &body, bool jsonContent, std::optional<T> &record, bool keepData)
{
    record.reset();
    return readBody(
        body, jsonContent, keepData,
        [&record](const element &data) {
            record = readJsonReplyRecord<T>(data);
            return record.has_value();
        },
        [&record](const ResponseInfo &info) { record = TypedReads::recordOf<T>(info); });
}

template <class T>
ResponseInfo ReplyRecords::readRecordList(const QByteArray &body, bool jsonContent, std::optional<QList<T>> &records,
                                          bool keepData)
{
    records.reset();
    return readBody(
        body, jsonContent, keepData,
        [&records](const element &data) {
            if (data.type() != element_type::ARRAY)
                return false;
            const simdjson::dom::array elements = json_reply_detail::arrayOf(data);
            QList<T> list;
            list.reserve(qsizetype(elements.size()));
            for (const element value : elements) {
                std::optional<T> record = readJsonReplyRecord<T>(value);
                if (!record)
                    return false;
                list.append(std::move(*record));
            }
            records = std::move(list);
            return true;
        },
        [&records](const ResponseInfo &info) { records = TypedReads::recordListOf<T>(info); });
}

#define ZORVEK_REPLY_RECORD_READS(R)                                                                                   \
    template ResponseInfo ReplyRecords::readRecord<R>(const QByteArray &, bool, std::optional<R> &, bool);             \
    template ResponseInfo ReplyRecords::readRecordList<R>(const QByteArray &, bool, std::optional<QList<R>> &, bool);

ZORVEK_JSON_RECORD_TYPES(ZORVEK_REPLY_RECORD_READS)
