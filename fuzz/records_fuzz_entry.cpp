/*
 * Parses the fuzz input as ordered JSON, then runs the root and, when it is an array or object,
 * each direct child through the typed conversions, every class reader in the converter's
 * collection and the site-list reader. For each class that reads a record, the record is written,
 * read back from that output and written again, and the two written texts must match. A scoped
 * sink takes the diagnostics and drops them, so their formatting still runs.
 */
#include "records_fuzz_entry.h"

#include "models/site_list_simple_entity.h"
#include "record_json/base/json_convert.h"
#include "record_json/base/json_convert_class_collection.h"

#include <QColor>

using nlohmann::ordered_json;

namespace {
std::string text(const ordered_json &json)
{
    // The replace handler puts a substitute character for invalid UTF-8 in strings instead of
    // throwing, so any parsed input can be turned into text and compared.
    return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

bool exercise(const ordered_json &value)
{
    (void)jsonTextForm(value);
    const JsonConvert &convert = jsonConvert();
    (void)convert.convert<qint64>(value);
    (void)convert.convert<double>(value);
    (void)convert.convert<bool>(value);
    (void)convert.convert<QString>(value);
    (void)convert.convert<QDateTime>(value);
    (void)convert.convert<QColor>(value);
    (void)convert.convert(QStringLiteral("Map"), value);

    const auto &classes = convert.classes();
    for (const QString &name : classes.keys()) {
        const auto record = classes[name](value);
        if (!record)
            continue;
        const auto written = classes.write(name, *record);
        if (!written || !written->is_object())
            return false;
        const std::string first = text(*written);
        const auto again = classes[name](*written);
        if (!again)
            return false;
        const auto rewritten = classes.write(name, *again);
        // The check compares two writes, not the record with its re-read, so a reader that drops
        // or normalises members still passes as long as one round trip gives stable text.
        if (!rewritten || text(*rewritten) != first)
            return false;
    }
    (void)readJsonRecordList<SiteListSimpleEntity>(value);
    return true;
}
} // namespace

bool zorvekFuzzRecordsOneInput(const std::uint8_t *data, std::size_t size)
{
    // The diagnostics are formatted (that code runs too) but go nowhere.
    const ScopedJsonDiagnosticSink sink([](const QString &message) { (void)message.size(); });

    // With exceptions off, malformed bytes give a discarded value, and such input counts as
    // passing.
    const ordered_json json = ordered_json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        return true;
    if (!exercise(json))
        return false;
    // Replies are often a list of records, or a record inside a wrapper: try the next level too.
    if (json.is_structured()) {
        for (const auto &child : json)
            if (!exercise(child))
                return false;
    }
    return true;
}
