/*
 * Keeps one answer per family list for the program's life behind one mutex. installed and
 * findAhead both go through keptOrFound, so whichever asks first, the start's worker or the first
 * text, works the answer out and later callers reuse it. uiFont builds its fonts from that answer.
 */
#include "app/app_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace AppFonts {

const QStringList &consoleFamilies()
{
    static const QStringList families{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

namespace {

QMutex &answering()
{
    static QMutex mutex;
    return mutex;
}

QHash<QStringList, QStringList> &answers()
{
    static QHash<QStringList, QStringList> kept;
    return kept;
}

// The answer kept for families, found with find where there is none yet. Held while finding: a second
// thread waits for the answer instead of finding it again.
QStringList keptOrFound(const QStringList &families, const std::function<QStringList(const QStringList &)> &find)
{
    // The lock is held through find, so a second thread asking meanwhile waits, then gets the
    // stored answer rather than searching again.
    const QMutexLocker lock(&answering());
    if (const auto it = answers().constFind(families); it != answers().constEnd())
        return *it;
    return *answers().insert(families, find(families));
}

QStringList askTheFontDatabase(const QStringList &families)
{
    QStringList present;
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family))
            present.append(family);
    }
    // When none is installed the whole list is answered: {"A", "B"} with neither present stays
    // {"A", "B"}.
    return present.isEmpty() ? families : present;
}

} // namespace

QStringList installed(const QStringList &families)
{
    return keptOrFound(families, askTheFontDatabase);
}

void findAhead(const QStringList &families, const std::function<QStringList(const QStringList &)> &find)
{
    // The answer is dropped; only its stored copy matters, for later installed calls.
    keptOrFound(families, find);
}

QStringList uiFamilies()
{
    return installed(consoleFamilies());
}

QFont applicationFont()
{
    return uiFont(14);
}

QFont uiFont(int pixelSize)
{
    QFont font;
    font.setFamilies(uiFamilies());
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace AppFonts
