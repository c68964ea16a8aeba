/*
 * Stateless text helpers: each public function works from its arguments, with the local clock, the
 * local time zone or the current language from Localization as the only outside inputs. The
 * anonymous-namespace helpers each serve one caller: parseWhole backs hoursMinutesToSeconds,
 * percentDecodeUtf8 backs extractFilename, twoDigits backs secondsToHoursMinutes, and faultNames
 * backs exceptionCode, which faultTypeName applies to every code of a list.
 */
#include "app/app_string.h"

#include "app/localization.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

QString twoDigits(qint64 value)
{
    const QString text = QString::number(value);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

// A whole number in decimal, with an optional sign.
std::optional<qint64> parseWhole(const QString &text)
{
    // Only an optional sign and ASCII digits pass, so blanks and fractions are refused;
    // toLongLong's ok still refuses digit runs beyond the range of qint64.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Percent-decoding as UTF-8; nothing when an escape is malformed or the bytes are not UTF-8.
std::optional<QString> percentDecodeUtf8(const QString &text)
{
    // Works on the UTF-8 bytes: each "%XY" becomes the one byte XY in hexadecimal and every other
    // byte is kept, so "a%20b" gives "a b". The bytes are decoded only at the end, as one
    // character may span several escapes.
    QByteArray bytes;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            bytes.append(in[i]);
            continue;
        }
        // An escape needs two more bytes, both hex digits: "ab%4" has a "%" too near the end and
        // gives nothing.
        if (i + 2 >= in.size() || !isxdigit(uchar(in[i + 1])) || !isxdigit(uchar(in[i + 2])))
            return std::nullopt;
        bytes.append(char(QByteArray(in.constData() + i + 1, 2).toInt(nullptr, 16)));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

const QHash<QString, QString> &faultNames()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("E1001"), QStringLiteral("掉板")},
        {QStringLiteral("E1002"), QStringLiteral("高温保护")},
        {QStringLiteral("E1003"), QStringLiteral("温度传感器异常")},
        {QStringLiteral("E1004"), QStringLiteral("风扇坏")},
        {QStringLiteral("E1005"), QStringLiteral("电源过载")},
        {QStringLiteral("E1006"), QStringLiteral("矿工号错误")},
        {QStringLiteral("E1007"), QStringLiteral("算力板未装满")},
        {QStringLiteral("E1008"), QStringLiteral("板1芯片找不全")},
        {QStringLiteral("E1009"), QStringLiteral("算力低于正常值")},
        {QStringLiteral("E1010"), QStringLiteral("电源故障")},
        {QStringLiteral("E1012"), QStringLiteral("风扇1异常")},
        {QStringLiteral("E1013"), QStringLiteral("风扇2异常")},
        {QStringLiteral("E1014"), QStringLiteral("风扇3异常")},
        {QStringLiteral("E1015"), QStringLiteral("风扇4异常")},
        {QStringLiteral("E1018"), QStringLiteral("低温保护")},
        {QStringLiteral("E1019"), QStringLiteral("板1EEPROM数据错误")},
        {QStringLiteral("E1020"), QStringLiteral("板2EEPROM数据错误")},
        {QStringLiteral("E1021"), QStringLiteral("板3EEPROM数据错误")},
        {QStringLiteral("E1022"), QStringLiteral("板4EEPROM数据错误")},
        {QStringLiteral("E1024"), QStringLiteral("板1PIC错误")},
        {QStringLiteral("E1025"), QStringLiteral("板2PIC错误")},
        {QStringLiteral("E1026"), QStringLiteral("板3PIC错误")},
        {QStringLiteral("E1027"), QStringLiteral("板4PIC错误")},
        {QStringLiteral("E1028"), QStringLiteral("内存分配错误")},
        {QStringLiteral("E1030"), QStringLiteral("板2芯片找不全")},
        {QStringLiteral("E1031"), QStringLiteral("板3芯片找不全")},
        {QStringLiteral("E1032"), QStringLiteral("板4芯片找不全")},
        {QStringLiteral("E1033"), QStringLiteral("网络连接错误")},
        {QStringLiteral("E1034"), QStringLiteral("配置错误")},
        {QStringLiteral("E1036"), QStringLiteral("算力异常")},
        {QStringLiteral("E1037"), QStringLiteral("功率异常")},
        {QStringLiteral("E1038"), QStringLiteral("未达到售卖算力")},
        {QStringLiteral("E1039"), QStringLiteral("算力低于正常值")},
        {QStringLiteral("E1040"), QStringLiteral("扫频失败")},
        {QStringLiteral("E1041"), QStringLiteral("扫频初始化失败")},
        {QStringLiteral("E1042"), QStringLiteral("算力板失衡")},
        {QStringLiteral("E1043"), QStringLiteral("扫频类型异常")},
        {QStringLiteral("E1044"), QStringLiteral("读取频率或电压失败")},
        {QStringLiteral("E1045"), QStringLiteral("混板扫频异常")},
        {QStringLiteral("E1046"), QStringLiteral("板1缺失")},
        {QStringLiteral("E1047"), QStringLiteral("板2缺失")},
        {QStringLiteral("E1048"), QStringLiteral("板3缺失")},
        {QStringLiteral("E1049"), QStringLiteral("板1芯片坏太多")},
        {QStringLiteral("E1050"), QStringLiteral("板2芯片坏太多")},
        {QStringLiteral("E1051"), QStringLiteral("板1/2芯片坏太多")},
        {QStringLiteral("E1052"), QStringLiteral("板3芯片坏太多")},
        {QStringLiteral("E1053"), QStringLiteral("板1/3芯片坏太多")},
        {QStringLiteral("E1054"), QStringLiteral("板2/3芯片坏太多")},
        {QStringLiteral("E1055"), QStringLiteral("板1/2/3芯片坏太多")},
        {QStringLiteral("E1056"), QStringLiteral("板1芯片找不全")},
        {QStringLiteral("E1057"), QStringLiteral("板1/2EEPROM数据错误")},
        {QStringLiteral("E1058"), QStringLiteral("板1/3EEPROM数据错误")},
        {QStringLiteral("E1059"), QStringLiteral("板2/3EEPROM数据错误")},
        {QStringLiteral("E1060"), QStringLiteral("板1/2/3EEPROM数据错误")},
        {QStringLiteral("E1061"), QStringLiteral("板1PIC错误")},
        {QStringLiteral("E1062"), QStringLiteral("板2PIC错误")},
        {QStringLiteral("E1063"), QStringLiteral("板3PIC错误")},
        {QStringLiteral("E1064"), QStringLiteral("板1/2温感异常")},
        {QStringLiteral("E1065"), QStringLiteral("板3温感异常")},
        {QStringLiteral("E1066"), QStringLiteral("板1/3温感异常")},
        {QStringLiteral("E1067"), QStringLiteral("板2/3温感异常")},
        {QStringLiteral("E1068"), QStringLiteral("板1/2/3温感异常")},
        {QStringLiteral("E1069"), QStringLiteral("reg crc error")},
    };
    return table;
}

} // namespace

QString AppString::convertSeconds(qint64 seconds)
{
    // Division truncates toward zero; the remainder is moved into 0..86399 so the hour, minute and
    // second fields are never negative. 90061 gives 1 day, rest 3661, so "1d1h1m1s".
    const qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    if (rest < 0)
        rest += 86400;
    return QStringLiteral("%1d%2h%3m%4s").arg(days).arg(rest / 3600).arg((rest % 3600) / 60).arg(rest % 60);
}

QString AppString::secondsToHoursMinutes(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    // The minutes left after whole hours: 5430 gives hours 1, 5430 / 60 = 90, 90 − 60 = 30, so
    // "01:30"; leftover seconds are dropped.
    const qint64 minutes = seconds / 60 - 60 * hours;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes);
}

std::optional<qint64> AppString::hoursMinutesToSeconds(const QString &text)
{
    // Parts past the second are ignored, so "08:30:15" gives 30600; no part is range-checked, so
    // "00:90" gives 5400 and "-1:30" gives −1800.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    const auto hours = parseWhole(parts.at(0));
    const auto minutes = parseWhole(parts.at(1));
    if (!hours || !minutes)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60;
}

QString AppString::getFormattedCurrency(double amount)
{
    // A fixed locale: the amount must not follow the system's number format.
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Any fraction, however small, takes two decimals: 1234.567 gives "1,234.57" and 1234.001
    // gives "1,234.00".
    const int decimals = std::fmod(amount, 1.0) != 0.0 ? 2 : 0;
    return us.toString(amount, 'f', decimals);
}

QString AppString::getCurrentTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString AppString::extractFilename(const QString &value)
{
    // Three forms, tried in order: the extended filename*=charset'language'value with percent
    // escapes, a quoted filename, then a bare one up to the next ";". The extended capture runs to
    // the end of the value, taking in any parameters after it.
    static const QRegularExpression extended(QStringLiteral("filename\\*\\s*=\\s*[^']+'[^']*'(.+)$"));
    static const QRegularExpression quoted(QStringLiteral("filename\\s*=\\s*\"([^\"]+)\""));
    static const QRegularExpression plain(QStringLiteral("filename\\s*=\\s*([^;]+)"));

    if (const auto m = extended.match(value); m.hasMatch()) {
        // "filename*=UTF-8''a%20b.txt" gives "a b.txt"; an extended value that does not decode
        // falls through to the other two forms.
        if (const auto decoded = percentDecodeUtf8(m.captured(1)))
            return *decoded;
    }
    if (const auto m = quoted.match(value); m.hasMatch())
        return m.captured(1);
    if (const auto m = plain.match(value); m.hasMatch())
        return m.captured(1).trimmed();
    return {};
}

QString AppString::safeFileName(const QString &name)
{
    constexpr qsizetype maxChars = 200;
    constexpr qsizetype maxBytes = 255;
    constexpr qsizetype maxExtensionChars = 16;

    // Only the text after the last "/" or "\" is kept, so "../../x.txt" becomes "x.txt"; working
    // in code points keeps surrogate pairs whole when characters are dropped or counted.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QList<uint> base = (cut >= 0 ? name.mid(cut + 1) : name).toUcs4();
    QList<uint> chars;
    chars.reserve(base.size());
    for (const uint c : base) {
        // Format characters (bidirectional overrides among them) make a name read other than it is.
        if (QChar::category(char32_t(c)) == QChar::Other_Format || (c >= 0xd800 && c < 0xe000))
            continue;
        // Controls (C0, DEL, C1) and the characters Windows refuses in names become "_" rather
        // than vanishing, so "a:b" gives "a_b".
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) ||
            (c < 0x80 && QByteArrayView("<>:\"|?*").contains(char(c))))
            chars.append('_');
        else
            chars.append(c);
    }
    QString out = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size());
    // One replace can leave "..": "..." becomes ".." and needs another pass, hence the loop until
    // none is left.
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    // Leading dots hide the file, trailing dots and blanks are dropped by Windows.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);

    static const QStringList reserved = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                         QStringLiteral("NUL")};
    // Device names are checked on the part before the first dot, in any case: "con.txt" gives
    // "_con.txt", "COM1.log" gives "_COM1.log".
    const QString upperStem = out.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QRegularExpression device(QStringLiteral("^(COM|LPT)[0-9]$"));
    if (reserved.contains(upperStem) || device.match(upperStem).hasMatch())
        out.prepend(QLatin1Char('_'));

    // Too long: shorten the stem, keep a short extension.
    const auto fits = [](const QString &text) {
        return text.toUcs4().size() <= maxChars && text.toUtf8().size() <= maxBytes;
    };
    if (fits(out))
        return out;
    // The extension, dot included, is kept only when it is at most 17 UTF-16 units and not at the
    // start; otherwise the whole name is the stem and may be cut anywhere.
    const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
    QString extension;
    QString stem = out;
    if (dot > 0 && out.size() - dot <= maxExtensionChars + 1) {
        extension = out.mid(dot);
        stem = out.left(dot);
    }
    QList<uint> stemChars = stem.toUcs4();
    const qsizetype extensionChars = extension.toUcs4().size();
    qsizetype bytes = extension.toUtf8().size();
    qsizetype keep = 0;
    // Keeps stem code points while the total stays within 200 characters and 255 bytes, each width
    // being its UTF-8 length of 1 to 4 bytes. A 300-letter ASCII stem with ".pdf" keeps 196
    // letters (196 + 4 = 200); a stem of three-byte characters keeps 83 (4 + 83 × 3 = 253, one
    // more would be 256).
    for (; keep < stemChars.size() && keep + extensionChars < maxChars; ++keep) {
        const uint c = stemChars.at(keep);
        const qsizetype width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
    }
    stemChars.resize(keep);
    stem = QString::fromUcs4(reinterpret_cast<const char32_t *>(stemChars.constData()), stemChars.size());
    // The cut can end on a dot or blank, so those are trimmed again; a stem left empty gives the
    // empty text even when an extension was kept.
    while (!stem.isEmpty() && (stem.back() == QLatin1Char('.') || stem.back().isSpace()))
        stem.chop(1);
    return stem.isEmpty() ? QString() : stem + extension;
}

QString AppString::exceptionCode(const QString &code)
{
    // An unknown code is its own name.
    return faultNames().value(code, code);
}

QString AppString::faultTypeName(const QString &codes)
{
    if (codes.isEmpty())
        return {};
    // One character is no bracketed list; it is shown as it stands.
    if (codes.size() < 2)
        return codes;
    // The first and last characters are dropped without checking that they are brackets, then each
    // comma-separated piece is trimmed and named; "[]" yields one empty piece, hence the empty
    // result.
    const QStringList pieces = codes.mid(1, codes.size() - 2).split(QLatin1Char(','));
    QStringList names;
    names.reserve(pieces.size());
    for (const QString &piece : pieces)
        names << exceptionCode(piece.trimmed());
    return names.join(QLatin1Char(','));
}

QString AppString::offShelfReason(qint64 code)
{
    static const char *const chinese[] = {"矿机移位",   "风扇故障", "电源故障", "控制板故障",
                                          "算力板故障", "缺电",     "撤场",     "其他"};
    static const char *const english[] = {"Miner Relocation",  "Fan Failure",    "Power Supply Failure",
                                          "ControlPoord Fail", "HashPoord Fail", "Power Shortage",
                                          "Site Evacuation",   "Others"};
    // The check guards the index into the two eight-entry arrays; the language is read on each
    // call, so the text follows a language switch.
    if (code < 0 || code > 7)
        return {};
    return QString::fromUtf8(Localization::instance().isEnglish() ? english[code] : chinese[code]);
}

QString AppLocale::getName(const QString &key, const QObject *)
{
    return Localization::instance().text(key);
}

QString AppString::bracketedUnit(const QString &unit, const QString &open)
{
    return unit.isEmpty() ? QString() : open + unit + QLatin1Char(')');
}

QString AppString::realText(std::optional<double> value)
{
    if (!value)
        return {};
    const double v = *value;
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double magnitude = std::fabs(v);
    QString text;
    // Exponent form only for non-zero magnitudes of at least 1e21 or below 1e-6; the shortest form
    // is the fewest digits that read back to the same double. 3.0 gives "3" and then "3.0"; 1e21
    // gives "1e+21", which gets no ".0" as it holds an "e".
    if (magnitude != 0 && (magnitude >= 1e21 || magnitude < 1e-6))
        text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    else
        text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString AppString::intText(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QString();
}

QString AppString::localTimeText(const QString &isoText)
{
    // Groups 1 to 3 are the date, 4 to 6 an optional time with optional seconds, 7 a fraction of a
    // second, 8 an optional zone as Z, ±HH, ±HHMM or ±HH:MM.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(isoText);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing time parts capture empty and read as 0, so a bare date is midnight; the fraction
    // plays no part. An hour of 24 or a month of 13 is invalid and gives the empty text.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime local;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        local = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offsetSeconds = 0;
        if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
            // The offset with ":" removed: "+05:30" becomes "+0530", 5 h 30 min, 19800 seconds,
            // negated for "-".
            const QString digits = QString(zone).remove(QLatin1Char(':'));
            const int hours = digits.mid(1, 2).toInt();
            const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
            if (hours > 23 || minutes > 59)
                return {};
            offsetSeconds = (hours * 3600 + minutes * 60) * (digits.startsWith(QLatin1Char('-')) ? -1 : 1);
        }
        // The wall time is read as UTC and moved back by the offset to the true instant:
        // 12:00+05:30 becomes 06:30 UTC, then shown in the local zone.
        local = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds).toLocalTime();
    }
    if (!local.isValid())
        return {};
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
