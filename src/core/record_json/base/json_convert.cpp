/*
 * Converts decoded JSON values into typed fields (text, whole and real numbers, flags, date-times,
 * maps and registered record types) by loose, text-based coercion, and reports failures through a
 * replaceable diagnostics sink. The as* readers return Value, Nothing or Raised and fill a
 * JsonReadFailure message only while a sink is set, so failure text is never built when
 * diagnostics are off. jsonTextForm gives the text a value reads as, which asInt, asDouble and
 * asDateTime parse for inputs that are not already of their type. JsonConvert::convert dispatches
 * on a type name to these readers or to the class collection, reporting unknown types and failed
 * record reads.
 */
#include "record_json/base/json_convert.h"

#include "record_json/base/json_convert_class_collection.h"

#include <QDebug>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using nlohmann::ordered_json;
using namespace json_convert_detail;

// ---- diagnostics --------------------------------------------------------------------------------------

namespace {
// The sink is a function-local static, so it exists on first use from any caller; by default it
// writes each message to qWarning without quotes. An empty sink turns all diagnostics off.
JsonDiagnostics::Sink &currentSink()
{
    static JsonDiagnostics::Sink sink = [](const QString &message) { qWarning().noquote() << message; };
    return sink;
}

// Quotes at most the first 40 bytes of the text and adds an ellipsis when it was cut; a 50-byte
// value shows its first 40 bytes followed by the ellipsis, a 10-byte value shows whole.
QString excerpt(std::string_view text)
{
    // Enough of the value to recognise it, never a whole payload.
    constexpr std::size_t limit = 40;
    QString shown = QString::fromUtf8(text.data(), qsizetype(std::min(text.size(), limit)));
    if (text.size() > limit)
        shown += QStringLiteral("…");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}
} // namespace

// Swaps in the new sink and returns the previous one, so the caller can put it back afterwards;
// passing an empty sink disables diagnostics.
JsonDiagnostics::Sink JsonDiagnostics::setSink(Sink sink)
{
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

// Each report and raise helper checks this first, so with no sink set no failure message is ever
// formatted.
bool JsonDiagnostics::enabled()
{
    return bool(currentSink());
}

void JsonDiagnostics::report(const QString &message)
{
    if (const auto &sink = currentSink())
        sink(message);
}

// Walks from this frame up through parent to the root, then builds the path root first. An index
// frame adds [n], a keyed frame adds .key with no dot at the start, and a frame with neither adds
// nothing. For example, frames with key "data", index 2 and key "name" give "at data[2].name"; a
// chain with no keys or indexes gives an empty string.
QString JsonReadScope::trace() const
{
    std::vector<const JsonReadScope *> frames;
    for (const JsonReadScope *frame = this; frame; frame = frame->parent)
        frames.push_back(frame);
    QString path;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        const JsonReadScope *frame = *it;
        if (frame->index >= 0) {
            path += QLatin1Char('[') + QString::number(frame->index) + QLatin1Char(']');
        } else if (!frame->key.empty()) {
            if (!path.isEmpty())
                path += QLatin1Char('.');
            path += QString::fromUtf8(frame->key.data(), qsizetype(frame->key.size()));
        }
    }
    return path.isEmpty() ? QString() : QStringLiteral("at ") + path;
}

// Appends the scope's trace after a space; without a scope, or when the trace is empty, the
// message is returned unchanged.
QString json_convert_detail::failureAt(const QString &message, const JsonReadScope *scope)
{
    if (!scope)
        return message;
    const QString trace = scope->trace();
    return trace.isEmpty() ? message : message + QLatin1Char(' ') + trace;
}

// Logs a failed read as "asT<typeName> message", with the scope's path added when one is given.
void json_convert_detail::reportAsT(std::string_view typeName, const JsonReadFailure &failure,
                                    const JsonReadScope *scope)
{
    if (!JsonDiagnostics::enabled())
        return;
    JsonDiagnostics::report(
        QStringLiteral("asT<%1> %2")
            .arg(QString::fromUtf8(typeName.data(), qsizetype(typeName.size())), failureAt(failure.message, scope)));
}

// Same form of report without a scope path: "typeName not read: message".
void json_convert_detail::reportNotRead(std::string_view typeName, const JsonReadFailure &failure)
{
    if (!JsonDiagnostics::enabled())
        return;
    JsonDiagnostics::report(QStringLiteral("%1 not read: %2")
                                .arg(QString::fromUtf8(typeName.data(), qsizetype(typeName.size())), failure.message));
}

// The raise helpers only fill failure.message; sending it to the sink is left to the caller, as
// convert does with reportAsT.
void json_convert_detail::raiseUnimplemented(std::string_view typeName, JsonReadFailure &failure)
{
    if (!JsonDiagnostics::enabled())
        return;
    failure.message = QStringLiteral("UnimplementedError: %1 unimplemented,you can try running the app again")
                          .arg(QString::fromUtf8(typeName.data(), qsizetype(typeName.size())));
}

void json_convert_detail::raiseNotAMap(const ordered_json &value, JsonReadFailure &failure)
{
    if (!JsonDiagnostics::enabled())
        return;
    failure.message = QStringLiteral("TypeError: a %1 is not a map").arg(QLatin1String(jsonKindName(value)));
}

void json_convert_detail::raiseNotAList(const ordered_json &member, const JsonReadScope *scope,
                                        JsonReadFailure &failure)
{
    if (!JsonDiagnostics::enabled())
        return;
    failure.message =
        failureAt(QStringLiteral("TypeError: a %1 is not a list").arg(QLatin1String(jsonKindName(member))), scope);
}

// The message names maxValueDepth, the limit asMap checks against.
void json_convert_detail::raiseTooDeep(const ordered_json &value, const JsonReadScope *scope, JsonReadFailure &failure)
{
    if (!JsonDiagnostics::enabled())
        return;
    failure.message = failureAt(QStringLiteral("TypeError: a %1 nested deeper than %2 levels")
                                    .arg(QLatin1String(jsonKindName(value)))
                                    .arg(maxValueDepth),
                                scope);
}

// Depth-first with an explicit stack, so deep nesting cannot exhaust the call stack. The value
// itself is level 1 and each structured child one more; scalars add no level. With maxDepth 2,
// {"a":[1]} passes (object 1, array 2) while {"a":[[1]]} fails once the inner array would be level
// 3. A scalar passes for any maxDepth; a structured value fails when maxDepth is below 1.
bool json_convert_detail::depthWithin(const ordered_json &value, int maxDepth)
{
    if (!value.is_structured())
        return true;
    if (maxDepth < 1)
        return false;
    std::vector<std::pair<const ordered_json *, int>> stack{{&value, 1}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        for (const auto &child : *node) {
            if (!child.is_structured())
                continue;
            // Checked before pushing, so the walk stops at the first child that is too deep
            // instead of exploring the rest.
            if (depth + 1 > maxDepth)
                return false;
            stack.emplace_back(&child, depth + 1);
        }
    }
    return true;
}

void json_convert_detail::raiseBadElement(std::string_view typeName, qsizetype index, const JsonReadScope *scope,
                                          JsonReadFailure &failure)
{
    if (!JsonDiagnostics::enabled())
        return;
    failure.message = failureAt(QStringLiteral("TypeError: element %1 gives no %2")
                                    .arg(index)
                                    .arg(QString::fromUtf8(typeName.data(), qsizetype(typeName.size()))),
                                scope);
}

// ---- text form ----------------------------------------------------------------------------------------

const char *jsonKindName(const ordered_json &value)
{
    // Kind names as the failure messages print them; a discarded value reads as null, and signed
    // and unsigned integers both read as int.
    switch (value.type()) {
    case ordered_json::value_t::null:
    case ordered_json::value_t::discarded:
        return "null";
    case ordered_json::value_t::boolean:
        return "bool";
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
        return "int";
    case ordered_json::value_t::number_float:
        return "double";
    case ordered_json::value_t::string:
        return "String";
    case ordered_json::value_t::array:
        return "List";
    case ordered_json::value_t::object:
        return "Map";
    case ordered_json::value_t::binary:
        return "binary";
    }
    return "unknown";
}

namespace {
// Shortest text that reads back to the same real, always with a point or an exponent: fixed notation
// from 1e-6 up to below 1e21 ("3.0", "0.000001", "123456789.5"), exponent notation outside
// ("1e+21", "1.5e-7").
void appendReal(std::string &out, double value)
{
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    char buffer[64];
    // to_chars in scientific format without a precision gives the shortest digits that read back
    // to the same double, so the digits below are exactly the significant ones and the exponent is
    // the power of ten of the first digit.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, std::size_t(result.ptr - buffer));
    // text is "[-]d[.ddd]e±XX"
    bool negative = false;
    if (text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // For example, 123456789.5 gives "1.234567895e+08": digits "1234567895", exponent 8.
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // The explicit '+' of the exponent is skipped because from_chars for integers does not accept
    // it; a '-' is parsed as part of the number.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    if (negative)
        out += '-';
    // Fixed notation for exponents -6 to 20. With exponent 8 and ten digits, the first nine form
    // the whole part: 123456789.5. For 3e+00 the single digit gets ".0" appended: 3.0. For 1e+20,
    // twenty zeros follow the 1 before ".0".
    if (exponent >= -6 && exponent < 21) {
        if (exponent >= 0) {
            const std::size_t intDigits = std::size_t(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
                out += ".0";
            } else {
                out.append(digits, 0, intDigits);
                out += '.';
                out.append(digits, intDigits);
            }
        } else {
            // A negative exponent puts -exponent-1 zeros after "0.": 1e-06 gives 0.000001 and
            // 1.5e-05 gives 0.000015.
            out += "0.";
            out.append(std::size_t(-exponent - 1), '0');
            out += digits;
        }
    } else {
        // Exponent notation: the first digit, the remaining digits after a point when there are
        // any, then e with an explicit sign and no leading zeros, as in 1e+21 and 1.5e-07 written
        // as 1.5e-7.
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exponent > 0 ? '+' : '-';
        out += std::to_string(std::abs(exponent));
    }
}

// Scalars print plainly: strings unquoted and unescaped, reals through appendReal; anything else,
// null and discarded included, prints null.
void appendScalar(std::string &out, const ordered_json &value)
{
    switch (value.type()) {
    case ordered_json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case ordered_json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    case ordered_json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case ordered_json::value_t::number_float:
        appendReal(out, value.get<double>());
        break;
    case ordered_json::value_t::string:
        out += value.get_ref<const std::string &>();
        break;
    default:
        out += "null";
        break;
    }
}
} // namespace

// Arrays are written as [a, b] and objects as {key: value}, with ", " between entries; keys and
// string values are unquoted. For example {"a":"x","b":[1,2.5]} gives {a: x, b: [1, 2.5]}.
std::string jsonTextFormUtf8(const ordered_json &value)
{
    std::string out;
    if (!value.is_structured()) {
        appendScalar(out, value);
        return out;
    }
    // Iterative, so a deeply nested value cannot exhaust the stack.
    struct Frame
    {
        const ordered_json *node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    auto open = [&](const ordered_json &node) {
        out += node.is_array() ? '[' : '{';
        stack.push_back({&node, 0});
    };
    open(value);
    while (!stack.empty()) {
        // Each step either closes the top container once all its children are written or writes
        // its next child; a structured child is opened and filled in later steps, so the output
        // order matches a recursive walk.
        Frame &frame = stack.back();
        const ordered_json &node = *frame.node;
        if (frame.next == node.size()) {
            out += node.is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
        if (frame.next > 0)
            out += ", ";
        const ordered_json *child;
        if (node.is_array()) {
            child = &node.get_ref<const ordered_json::array_t &>()[frame.next];
        } else {
            // ordered_json's object type derives from its underlying container of key and value
            // pairs kept in insertion order, so the member at position frame.next is read by
            // index.
            const auto &entries =
                static_cast<const ordered_json::object_t::Container &>(node.get_ref<const ordered_json::object_t &>());
            const auto &entry = entries[frame.next];
            out += entry.first;
            out += ": ";
            child = &entry.second;
        }
        ++frame.next; // before open(), which may reallocate the stack
        if (child->is_structured())
            open(*child);
        else
            appendScalar(out, *child);
    }
    return out;
}

// A top-level string returns its own text directly; any other value goes through jsonTextFormUtf8.
QString jsonTextForm(const ordered_json &value)
{
    if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    return QString::fromStdString(jsonTextFormUtf8(value));
}

// ---- conversions --------------------------------------------------------------------------------------

namespace {
// Strips the six ASCII blank characters from both ends; any other whitespace stays and makes later
// parsing fail.
std::string_view trimmed(std::string_view text)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole number: optional sign and decimal digits, surrounding blanks ignored.
bool parseWhole(std::string_view text, qint64 &out)
{
    // A leading plus is dropped because from_chars does not accept it, and the whole trimmed text
    // must be consumed. " 12 " reads 12, but "12px" or "1.5" is refused, and a number outside
    // qint64 fails with result_out_of_range.
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || (text.front() == '-' && text.size() > 1 && text[1] == '+'))
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A real number: digits with an optional point and exponent, or NaN and [+-]Infinity.
bool parseReal(std::string_view text, double &out)
{
    // NaN and the infinities are matched as the exact words appendReal writes, so the text form of
    // such a real reads back.
    text = trimmed(text);
    if (text == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text == "Infinity" || text == "+Infinity" || text == "-Infinity") {
        out = text.front() == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    // Only digits, points, e or E and signs pass; this refuses words from_chars would accept, such
    // as "inf" or "nan".
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    // Refuses a doubled sign such as "--1", which from_chars would read as -1 before the stripped
    // minus negates it again.
    if (text.front() == '+' || text.front() == '-')
        return false;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ptr != text.data() + text.size())
        return false;
    // Out of range is decided by the exponent's sign: "1e-400" reads 0 and "1e400" reads infinity,
    // then a stripped minus gives -0.0 or -infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

AsResult truncateToInt(double real, qint64 &out, JsonReadFailure &failure)
{
    // 2^63 is exactly representable; every real below it in magnitude truncates into range.
    constexpr double limit = 9223372036854775808.0;
    // NaN and the infinities fail isfinite; 2^63 itself is refused while -2^63 is accepted. Within
    // range, -9.5 truncates to -9 and 3.99 to 3.
    if (!std::isfinite(real) || !(real >= -limit && real < limit)) {
        if (JsonDiagnostics::enabled()) {
            std::string text;
            appendReal(text, real);
            failure.message =
                QStringLiteral("UnsupportedError: %1 has no whole value in range").arg(QString::fromStdString(text));
        }
        // Raised is returned whether or not diagnostics are on; only the message depends on them.
        return AsResult::Raised;
    }
    out = qint64(std::trunc(real));
    return AsResult::Value;
}
} // namespace

// Any value reads as a string, namely its text form: 12 gives "12", true gives "true", and a map
// gives its braced form.
AsResult json_convert_detail::asString(const ordered_json &value, QString &out, JsonReadFailure &)
{
    out = jsonTextForm(value);
    return AsResult::Value;
}

AsResult json_convert_detail::asInt(const ordered_json &value, qint64 &out, JsonReadFailure &failure)
{
    // A real's text form always has a point or an exponent, so it never reads as a whole number: it is
    // read as the real and truncated toward zero.
    if (value.is_number_float())
        return truncateToInt(value.get<double>(), out, failure);
    if (!value.is_string() && !value.is_number())
        return AsResult::Nothing; // true, a list or a map: no number in their text
    // Strings are parsed as written; whole numbers go through their text form.
    const std::string text = value.is_string() ? value.get_ref<const std::string &>() : jsonTextFormUtf8(value);
    // "42" reads 42. "4.7" fails parseWhole, then parseReal gives 4.7, truncated to 4. "abc" gives
    // Nothing, not Raised, so no message is set. An unsigned value past qint64 such as
    // 18446744073709551615 fails parseWhole, parseReal reads it as about 1.8e19, and truncateToInt
    // raises.
    if (parseWhole(text, out))
        return AsResult::Value;
    double real = 0;
    if (!parseReal(text, real))
        return AsResult::Nothing;
    return truncateToInt(real, out, failure);
}

std::optional<qint64> recordIdNumber(const ordered_json &value)
{
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // A real as large as 2^63 may stand for a whole number written just past the range (the parser
        // reads -9223372036854775809 as the real -2^63), so only reals strictly inside it count.
        const double real = value.get<double>();
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (!(real > -limit && real < limit) || std::trunc(real) != real)
            return std::nullopt;
        return qint64(real);
    }
    qint64 whole = 0;
    if (value.is_string() && parseWhole(value.get_ref<const std::string &>(), whole))
        return whole;
    return std::nullopt;
}

// Numbers convert directly; is_number_integer also holds for unsigned values, hence the inner
// check. Anything else is parsed from its text form, so "1.5" reads 1.5, while true fails and its
// message shows "true".
AsResult json_convert_detail::asDouble(const ordered_json &value, double &out, JsonReadFailure &failure)
{
    if (value.is_number_integer()) {
        out = value.is_number_unsigned() ? double(value.get<std::uint64_t>()) : double(value.get<std::int64_t>());
        return AsResult::Value;
    }
    if (value.is_number_float()) {
        out = value.get<double>();
        return AsResult::Value;
    }
    const std::string text = value.is_string() ? value.get_ref<const std::string &>() : jsonTextFormUtf8(value);
    if (parseReal(text, out))
        return AsResult::Value;
    if (JsonDiagnostics::enabled())
        failure.message = QStringLiteral("FormatException: Invalid double %1").arg(excerpt(text));
    return AsResult::Raised;
}

// Never fails. Only true, the strings "1" and "true", and the whole number 1 read as true; "TRUE",
// 2, 1.0 and everything else read as false.
AsResult json_convert_detail::asBool(const ordered_json &value, bool &out, JsonReadFailure &)
{
    if (value.is_boolean()) {
        out = value.get<bool>();
    } else if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        out = text == "1" || text == "true";
    } else if (value.is_number_integer()) {
        out = !value.is_number_unsigned() ? value.get<std::int64_t>() == 1 : value.get<std::uint64_t>() == 1;
    } else {
        out = false; // a real's text has a point; a list's or a map's is bracketed
    }
    return AsResult::Value;
}

// Parses the trimmed text form as an ISO 8601 date-time with optional milliseconds; text that does
// not parse raises a FormatException message quoting it.
AsResult json_convert_detail::asDateTime(const ordered_json &value, QDateTime &out, JsonReadFailure &failure)
{
    const QString text = jsonTextForm(value).trimmed();
    out = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (out.isValid())
        return AsResult::Value;
    if (JsonDiagnostics::enabled())
        failure.message = QStringLiteral("FormatException: Invalid date format %1").arg(excerpt(text.toStdString()));
    return AsResult::Raised;
}

// Only objects pass, and only within maxValueDepth levels counted from the object itself; the
// whole value is then copied into out.
AsResult json_convert_detail::asMap(const ordered_json &value, ordered_json &out, JsonReadFailure &failure)
{
    if (!value.is_object()) {
        raiseNotAMap(value, failure);
        return AsResult::Raised;
    }
    if (!depthWithin(value, maxValueDepth)) {
        raiseTooDeep(value, nullptr, failure);
        return AsResult::Raised;
    }
    out = value;
    return AsResult::Value;
}

// ---- the converter ------------------------------------------------------------------------------------

JsonConvert::JsonConvert() : m_classes(std::make_unique<JsonConvertClassCollection>()) {}

// Defined here, where JsonConvertClassCollection is a complete type, because the unique_ptr member
// needs it to delete the collection.
JsonConvert::~JsonConvert() = default;

// A single converter for the process, built on the first call.
JsonConvert &jsonConvert()
{
    static JsonConvert instance;
    return instance;
}

namespace {
// Moves a present value into a std::any; an empty optional stays empty rather than becoming an
// empty any.
template <class T> std::optional<std::any> toAny(std::optional<T> value)
{
    if (!value)
        return std::nullopt;
    return std::any(std::move(*value));
}
} // namespace

// A JSON null gives nothing for every type name, before any dispatch. The built-in names String,
// int, double, bool, DateTime, Map and Map<...> go to the typed convert overloads. Any other name
// is read through the class collection when registered there; otherwise it is reported as
// unimplemented with the scope's path.
std::optional<std::any> JsonConvert::convert(const QString &typeName, const ordered_json &value,
                                             const JsonReadScope *scope) const
{
    if (value.is_null())
        return std::nullopt;
    if (typeName == QLatin1String("String"))
        return toAny(convert<QString>(value, scope));
    if (typeName == QLatin1String("int"))
        return toAny(convert<qint64>(value, scope));
    if (typeName == QLatin1String("double"))
        return toAny(convert<double>(value, scope));
    if (typeName == QLatin1String("bool"))
        return toAny(convert<bool>(value, scope));
    if (typeName == QLatin1String("DateTime"))
        return toAny(convert<QDateTime>(value, scope));
    if (typeName == QLatin1String("Map") || typeName.startsWith(QLatin1String("Map<")))
        return toAny(convert<ordered_json>(value, scope));

    const std::string name = typeName.toStdString();
    JsonReadFailure failure;
    if (m_classes->containsKey(typeName)) {
        std::any record;
        if (m_classes->read(typeName, value, scope, failure, record))
            return record;
        // Reported without the scope, since messages the collection builds with failureAt already
        // end in their own path.
        json_convert_detail::reportAsT(name, failure, nullptr);
        return std::nullopt;
    }
    json_convert_detail::raiseUnimplemented(name, failure);
    json_convert_detail::reportAsT(name, failure, scope);
    return std::nullopt;
}
