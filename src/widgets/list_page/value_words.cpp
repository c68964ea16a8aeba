/*
 * Turns the back end's value codes into shown words: "s" marks a good network or fan state, work
 * modes map fixed codes, and an empty value gets a fixed word per language.
 */
#include "list_page/value_words.h"

#include "app/localization.h"

namespace ValueWords {

QString emptyWord(bool isChinese)
{
    return isChinese ? QStringLiteral("空") : QStringLiteral("Empty");
}

bool isGood(const QString &code)
{
    return code == QLatin1String("s");
}

QString networkWord(const QString &code)
{
    return lz(isGood(code) ? QStringLiteral("Online") : QStringLiteral("Offline"));
}

QString fanWord(const QString &code, bool isChinese)
{
    if (isGood(code))
        return lz(QStringLiteral("Normal"));
    return isChinese ? QStringLiteral("异常") : QStringLiteral("Abnormal");
}

QString workModeWord(const QString &code, bool isChinese)
{
    if (code == QLatin1String("0"))
        return lz(QStringLiteral("Normal"));
    if (code == QLatin1String("1"))
        return lz(QStringLiteral("Sleep"));
    if (code == QLatin1String("3"))
        return lz(QStringLiteral("Low_power"));
    // Any other code is read as a level: "21.5" gives "21.5" followed by the Level text, and an
    // empty code gives the empty word followed by it.
    return (code.isEmpty() ? emptyWord(isChinese) : code) + lz(QStringLiteral("Level"));
}

} // namespace ValueWords
