/*
 * Formats miners-table cell values, choosing each rule by comparing the column title with
 * localised names (through lz) rather than by column id. It also holds the number and time
 * helpers. realText and intText turn optional numbers into text, with empty meaning absent.
 * localTimeText converts a timestamp to local wall-clock text. format applies the status,
 * work-mode, time and duration rules and then blanks any text containing "null".
 */
#include "pages/mm_moniter_page_cells.h"

#include "app/app_string.h"
#include "app/localization.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace MmMoniterCells {

QString realText(std::optional<double> value)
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
    // Magnitudes of 1e21 or more, or below 1e-6, use exponent form; everything else, including
    // zero, uses fixed notation with the shortest exact digits.
    if (magnitude != 0 && (magnitude >= 1e21 || magnitude < 1e-6))
        text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    else
        text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    // Whole values gain ".0", so 42 gives "42.0" and 0 gives "0.0", while 0.5 stays "0.5" and
    // exponent forms are left as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString intText(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QString();
}

QString localTimeText(const QString &isoText)
{
    // The pattern accepts a date alone, or a date followed by "T" or a space and hours:minutes,
    // with optional seconds and fraction, then an optional "Z" or an offset written as ±hh, ±hhmm
    // or ±hh:mm.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(isoText);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing time parts capture as empty and read as 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern accepts month 13 or hour 25; QDate and QTime reject them here, giving an empty
    // result.
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime local;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        // With no zone, the wall time is taken as already local.
        local = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offsetSeconds = 0;
        if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
            // Example: "+05:30" becomes "+0530", which gives hours 5 and minutes 30, or 19800
            // seconds; "+05" has no minutes, so they count as 0.
            const QString digits = QString(zone).remove(QLatin1Char(':'));
            const int hours = digits.mid(1, 2).toInt();
            const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
            if (hours > 23 || minutes > 59)
                return {};
            offsetSeconds = (hours * 3600 + minutes * 60) * (digits.startsWith(QLatin1Char('-')) ? -1 : 1);
        }
        // Subtracting the offset from the wall time read as UTC gives the true UTC moment, which
        // is then shown in local time.
        local = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds).toLocalTime();
    }
    if (!local.isValid())
        return {};
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString runtimeText(const QString &secondsText)
{
    bool ok = false;
    const qint64 seconds = secondsText.trimmed().toLongLong(&ok);
    return ok ? AppString::convertSeconds(seconds) : QString();
}

CellText format(const QString &title, const QString &text, const QString &poolStatus, bool isChinese)
{
    CellText cell;
    cell.text = text;
    if (!poolStatus.isEmpty())
        cell.color = QColor(poolStatus == QLatin1String("Alive") ? greenColor : paleGreyColor);

    const bool network = title == lz(QStringLiteral("Network_Status"));
    if (network || title == lz(QStringLiteral("Fan_Status"))) {
        // Only the exact text "s" counts as good. Anything else, including empty text, shows
        // Offline or Abnormal in red.
        const bool good = text == QLatin1String("s");
        if (network)
            cell.text = good ? (isChinese ? QStringLiteral("在线") : QStringLiteral("Online"))
                             : (isChinese ? QStringLiteral("掉线") : QStringLiteral("Offline"));
        else
            cell.text = good ? (isChinese ? QStringLiteral("正常") : QStringLiteral("Normal"))
                             : (isChinese ? QStringLiteral("异常") : QStringLiteral("Abnormal"));
        cell.color = QColor(good ? greenColor : redColor);
    } else if (title == lz(QStringLiteral("Work_Mode"))) {
        // The codes 0, 1 and 3 map to named modes. Any other non-empty code gets the localised
        // "Level" appended, so "2" becomes "2" plus that word.
        if (text == QLatin1String("0"))
            cell.text = lz(QStringLiteral("Normal"));
        else if (text == QLatin1String("1"))
            cell.text = lz(QStringLiteral("Sleep"));
        else if (text == QLatin1String("3"))
            cell.text = lz(QStringLiteral("Low_power"));
        else if (!text.isEmpty())
            cell.text = text + lz(QStringLiteral("Level"));
    } else if (title == lz(QStringLiteral("Updated_at"))) {
        cell.text = localTimeText(text);
    } else if (title == lz(QStringLiteral(" Runtime"))) {
        cell.text = runtimeText(text);
    }

    // The check matches anywhere in the text, so any value containing "null", not only the bare
    // word, ends up blank.
    if (cell.text.contains(QLatin1String("null")))
        cell.text.clear();
    return cell;
}

} // namespace MmMoniterCells
