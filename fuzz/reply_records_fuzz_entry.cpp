#include "reply_records_fuzz_entry.h"

#include "net/dio_utils.h"
#include "net/reply_records.h"
#include "net/typed_reads.h"
#include "record_json/base/json_record_types.h"

#include <QStringList>

#include <optional>
#include <string>

using nlohmann::ordered_json;

namespace {

std::string text(const ordered_json &json)
{
    return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

template <class T> std::string written(const T &record)
{
    return text(record.toJson());
}

template <class T> std::string written(const QList<T> &records)
{
    ordered_json out = ordered_json::array();
    for (const T &record : records)
        out.push_back(record.toJson());
    return text(out);
}

// What one way made of a body.
struct Outcome
{
    bool success = false;
    qint64 code = 0;
    QString message;
    std::optional<std::string> data; // the decoded "data" as JSON text
    std::optional<std::string> records;
    QStringList diagnostics;
};

Outcome resultOf(const ResponseInfo &info)
{
    Outcome o;
    o.success = info.success;
    o.code = info.code;
    o.message = info.message;
    if (info.data)
        o.data = text(*info.data);
    return o;
}

QString shown(const Outcome &o)
{
    const auto orNone = [](const std::optional<std::string> &t) {
        return t ? QString::fromStdString(*t) : QStringLiteral("none");
    };
    return QStringLiteral("success %1, code %2, message \"%3\", data %4, records %5, diagnostics [%6]")
        .arg(o.success)
        .arg(o.code)
        .arg(o.message, orNone(o.data), orNone(o.records), o.diagnostics.join(QStringLiteral(" | ")));
}

// The bytes way gives the decoded "data" when asked for it (keepData) and for an unreadable one;
// whenever it gives it, it is the tree's.
bool same(const Outcome &tree, const Outcome &bytes, bool keepData)
{
    const bool dataAgrees = bytes.data ? bytes.data == tree.data : !((keepData || !tree.records) && tree.data);
    return tree.success == bytes.success && tree.code == bytes.code && tree.message == bytes.message && dataAgrees &&
           tree.records == bytes.records && tree.diagnostics == bytes.diagnostics;
}

// The diagnostics that read reports.
template <class Read> QStringList diagnosticsOf(Read read)
{
    QStringList reported;
    const ScopedJsonDiagnosticSink sink([&reported](const QString &message) { reported.append(message); });
    read();
    return reported;
}

// decoded: the client's result of the body; result: its outcome without records.
struct Decoded
{
    ResponseInfo info;
    Outcome result;
};

template <class Value, class FromTree, class FromBytes>
QString difference(const char *what, const Decoded &decoded, bool keepData, FromTree fromTree, FromBytes fromBytes)
{
    std::optional<Value> value;
    Outcome tree = decoded.result;
    tree.diagnostics = diagnosticsOf([&] { value = fromTree(decoded.info); });
    if (value)
        tree.records = written(*value);

    ResponseInfo info;
    const QStringList reported = diagnosticsOf([&] { info = fromBytes(value, keepData); });
    Outcome bytes = resultOf(info);
    bytes.diagnostics = reported;
    if (value)
        bytes.records = written(*value);
    if (same(tree, bytes, keepData))
        return {};
    return QStringLiteral("%1: decoded tree gives %2; read from the bytes gives %3")
        .arg(QLatin1String(what), shown(tree), shown(bytes));
}

// As one record (with the decoded "data" kept, as the pages that keep undeclared members ask) and as
// a list.
template <class T>
QString differenceFor(const char *name, const QByteArray &body, bool jsonContent, const Decoded &decoded)
{
    QString found = difference<T>(
        name, decoded, true, [](const ResponseInfo &info) { return TypedReads::recordOf<T>(info); },
        [&](std::optional<T> &value, bool keepData) {
            return ReplyRecords::readRecord<T>(body, jsonContent, value, keepData);
        });
    if (!found.isEmpty())
        return found;
    return difference<QList<T>>(
        name, decoded, false, [](const ResponseInfo &info) { return TypedReads::recordListOf<T>(info); },
        [&](std::optional<QList<T>> &value, bool keepData) {
            return ReplyRecords::readRecordList<T>(body, jsonContent, value, keepData);
        });
}

// The difference for the record types whose place in the list chosen() takes.
template <class Chosen> QString differenceAmong(const QByteArray &body, bool jsonContent, Chosen chosen)
{
    Decoded decoded;
    decoded.info = DioUtils::decodeReply(body, jsonContent);
    decoded.result = resultOf(decoded.info);
    int index = 0;
#define ZORVEK_COMPARE_READERS(R)                                                                                      \
    if (chosen(index++)) {                                                                                             \
        if (QString found = differenceFor<R>(#R, body, jsonContent, decoded); !found.isEmpty())                        \
            return found;                                                                                              \
    }
    ZORVEK_JSON_RECORD_TYPES(ZORVEK_COMPARE_READERS)
#undef ZORVEK_COMPARE_READERS
    return {};
}

} // namespace

QString zorvekReplyReadersDifference(const QByteArray &body, bool jsonContent)
{
    return differenceAmong(body, jsonContent, [](int) { return true; });
}

bool zorvekFuzzReplyRecordsOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray wrapped = QByteArrayLiteral(R"({"code":200,"data":)") + input + '}';
    // A third of the record types per input, by its hash: the readers share their code, and a run
    // does three times the inputs.
    const int third = int(qHash(input, 0) % 3);
    const auto chosen = [third](int index) { return index % 3 == third; };
    // Without a JSON content type only a root that is no object reads differently, and the bytes
    // way hands that to the client's decoding as it is.
    for (const QByteArray *body : {&input, &wrapped}) {
        const QString found = differenceAmong(*body, true, chosen);
        if (!found.isEmpty()) {
            qWarning("%s", qPrintable(found.left(4000)));
            return false;
        }
    }
    return true;
}
