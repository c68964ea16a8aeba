#include "app/app_fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

#include <future>

#ifdef ZORVEK_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace AppFonts {

namespace {

const QStringList &consoleFamilies()
{
    static const QStringList families{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

// The configuration being loaded, then the families being found; both end before the application.
std::shared_future<void> &configuration()
{
    static std::shared_future<void> loading;
    return loading;
}

std::shared_future<void> &finding()
{
    static std::shared_future<void> found;
    return found;
}

void waitForFamilies()
{
    if (finding().valid())
        finding().wait();
}

} // namespace

QStringList installed(const QStringList &families)
{
    static QMutex mutex;
    static QHash<QStringList, QStringList> answers;
    // Held while asking: a second thread waits for the answer instead of asking again.
    const QMutexLocker lock(&mutex);
    if (const auto it = answers.constFind(families); it != answers.constEnd())
        return *it;
    // Qt would load the configuration a second time if asked before the loader is done.
    if (configuration().valid())
        configuration().wait();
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

void startLoadingConfiguration()
{
#ifdef ZORVEK_HAS_FONTCONFIG
    // Reading the configuration and scanning the font files needs nothing of Qt, so it runs beside
    // the application's own set-up.
    if (!configuration().valid())
        configuration() = std::async(std::launch::async, [] { FcInit(); }).share();
#endif
}

void startFindingFamilies()
{
    if (finding().valid() || !qApp)
        return;
    finding() = std::async(std::launch::async, [] { installed(consoleFamilies()); }).share();
    // The worker asks Qt's font database, which ends with the application.
    qAddPostRoutine(waitForFamilies);
}

QStringList uiFamilies()
{
    waitForFamilies();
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
