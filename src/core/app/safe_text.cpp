#include "app/safe_text.h"

#include <QtGlobal>

namespace {

const QChar ellipsis(0x2026);

// The length of text cut to at most max characters without splitting a surrogate pair.
qsizetype boundaryAtMost(const QString &text, qsizetype max)
{
    if (max >= text.size())
        return text.size();
    if (max > 0 && text.at(max - 1).isHighSurrogate())
        --max;
    return max;
}

bool needsEscape(char32_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029 ||
           QChar::category(c) == QChar::Other_Format;
}

QString escaped(char32_t c)
{
    switch (c) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c < 0x100)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

namespace SafeText {

QString capped(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    return text.left(boundaryAtMost(text, qMax(0, maxChars - 1))) + ellipsis;
}

QString logLine(const QString &text, int maxChars)
{
    QString out;
    // Enough input for the longest output: every character is at least one of the result.
    const qsizetype scan = qMin<qsizetype>(text.size(), qsizetype(maxChars) + 1);
    out.reserve(scan + 16);
    for (qsizetype i = 0; i < text.size() && out.size() <= maxChars; ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            if (needsEscape(c)) {
                out += escaped(c);
            } else {
                out += text.at(i);
                out += text.at(i + 1);
            }
            ++i;
            continue;
        }
        if (text.at(i).isSurrogate())
            out += escaped(c); // a lone half is no character
        else if (needsEscape(c))
            out += escaped(c);
        else
            out += text.at(i);
    }
    return capped(out, maxChars);
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Escaped and wrapped in a rich-text frame that keeps blanks, tabs and line breaks: shown
    // exactly as the text stands, whatever it looks like.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + capped(text, maxToolTipChars).toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString menuText(const QString &text)
{
    QString shown = capped(text, maxMenuChars);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    shown.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return shown;
}

namespace {

QtMessageHandler previousHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    previousHandler(type, context, SafeText::logLine(message));
}

} // namespace

void installLogFilter()
{
    if (previousHandler)
        return;
    previousHandler = qInstallMessageHandler(filterMessage);
}

} // namespace SafeText
