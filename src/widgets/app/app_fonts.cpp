#include "app/app_fonts.h"

#include "app/start_tricks.h"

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

QStringList installed(const QStringList &families)
{
    static QMutex mutex;
    static QHash<QStringList, QStringList> answers;
    // Held while asking: a second thread waits for the answer instead of asking again.
    const QMutexLocker lock(&mutex);
    if (const auto it = answers.constFind(families); it != answers.constEnd())
        return *it;
    QStringList present;
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family))
            present.append(family);
    }
    if (present.isEmpty())
        present = families;
    answers.insert(families, present);
    return present;
}

QStringList uiFamilies()
{
    const QStringList ahead = StartTricks::current().installedFamilies(consoleFamilies());
    return ahead.isEmpty() ? installed(consoleFamilies()) : ahead;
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
