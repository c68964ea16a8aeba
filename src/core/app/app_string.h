#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QObject;

// Shared text helpers: durations, times of day, amounts, the current time, download file names,
// fault-code names and the take-off-shelf reasons. Stateless.
class AppString
{
public:
    AppString() = delete;

    // 59 → "0d0h0m59s", 86400 → "1d0h0m0s".
    static QString convertSeconds(qint64 seconds);
    // A time of day as "HH:mm", hours not wrapped: 3600 → "01:00", 86400 → "24:00".
    static QString secondsToHoursMinutes(qint64 seconds);
    // "08:30" → 30600. Nothing when the text has no ":" or a part is not a whole number.
    static std::optional<qint64> hoursMinutesToSeconds(const QString &text);
    // US grouping, two decimals only when there is a fraction: 1234.5 → "1,234.50", 1234 → "1,234".
    static QString getFormattedCurrency(double amount);
    // Local time now as "yyyy-MM-dd HH:mm:ss".
    static QString getCurrentTime();
    // The file name in a Content-Disposition value, or the empty text.
    static QString extractFilename(const QString &contentDisposition);
    // A name from outside (a reply header) reduced to a bare file name that cannot leave the chosen
    // folder or trip the file system: no path, no control, format or bidirectional characters, no
    // reserved characters or device names, at most 200 characters and 255 bytes of UTF-8, cut on
    // character boundaries with the extension kept. Empty when nothing usable is left.
    static QString safeFileName(const QString &name);
    // The name of a fault code ("E1001" → "掉板"); any other text comes back unchanged.
    static QString exceptionCode(const QString &code);
    // "[E1001, E1002]" → "掉板,高温保护"; "" and "[]" → "".
    static QString faultTypeName(const QString &codes);
    // The reason text in the current language for codes 0 to 7, else the empty text.
    static QString offShelfReason(qint64 code);

    // A real number in its shortest form that reads back the same; a whole number keeps ".0".
    // Empty when there is no value.
    static QString realText(std::optional<double> value);
    // An integer in decimal; empty when there is no value.
    static QString intText(std::optional<qint64> value);
    // A unit to follow a caption in brackets, opened with open (" (" or "("): empty for an empty
    // unit, so a reply without one leaves no empty brackets.
    static QString bracketedUnit(const QString &unit, const QString &open);
    // An ISO 8601 date and time as local "yyyy-MM-dd HH:mm:ss"; empty when it cannot be read.
    static QString localTimeText(const QString &isoText);
};

// A localisation key looked up by name.
class AppLocale
{
public:
    AppLocale() = delete;

    // The key's text in the current language (the key followed by " not found" when missing).
    static QString getName(const QString &key, const QObject *context = nullptr);
};
