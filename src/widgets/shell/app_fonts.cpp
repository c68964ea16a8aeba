/*
 * Finds which font families are installed and remembers the answer for each requested list.
 * installed() keeps one shared future per list in a mutex-guarded map: the first caller computes
 * the answer through askFontDatabase, and callers that come later or at the same time wait on that
 * same future. findAhead lets a worker's future stand in for that first computation. uiFamilies
 * and uiFont apply this to the console's families.
 */
#include "shell/app_fonts.h"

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

// Each answer as it is being found or found.
QHash<QStringList, std::shared_future<QStringList>> &answers()
{
    static QHash<QStringList, std::shared_future<QStringList>> kept;
    return kept;
}

} // namespace

QStringList installed(const QStringList &families)
{
    QMutexLocker lock(&answering());
    // The answer is either kept or still being found, so the lock is released before get(), which
    // may block until the finder sets the value.
    if (const auto it = answers().constFind(families); it != answers().constEnd()) {
        const std::shared_future<QStringList> answer = *it;
        lock.unlock();
        return answer.get();
    }
    // Found here, outside the lock; a second thread that asks meanwhile waits for this answer.
    std::promise<QStringList> finding;
    answers().insert(families, finding.get_future().share());
    lock.unlock();
    const QStringList present = askFontDatabase(families);
    finding.set_value(present);
    return present;
}

QStringList keepInstalled(const QStringList &families, const std::function<bool(qsizetype)> &isInstalled)
{
    QStringList present;
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (isInstalled(i))
            present.append(families.at(i));
    }
    // For {A, B, C} with only B installed the result is {B}; with none installed it is {A, B, C}
    // unchanged.
    return present.isEmpty() ? families : present;
}

QStringList askFontDatabase(const QStringList &families)
{
    return keepInstalled(families, [&families](qsizetype i) { return QFontDatabase::hasFamily(families.at(i)); });
}

void findAhead(const QStringList &families, std::shared_future<QStringList> answer)
{
    const QMutexLocker lock(&answering());
    if (!answers().contains(families))
        answers().insert(families, std::move(answer));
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
