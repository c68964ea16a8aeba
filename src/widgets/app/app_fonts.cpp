#include "app/app_fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

#include <algorithm>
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

std::promise<void> &configurationLoaded()
{
    static std::promise<void> loaded;
    return loaded;
}

std::shared_future<void> &finding()
{
    static std::shared_future<void> found;
    return found;
}

// The console's families as the font database's family check resolves them, worked out on the
// configuration's thread once it is loaded; empty until then.
QStringList &consoleResolved()
{
    static QStringList resolved;
    return resolved;
}

#ifdef ZORVEK_HAS_FONTCONFIG
// What Qt's fontconfig database resolves a family name to before looking it up: the first family
// of the name after the configuration's substitutions (a generic name such as "sans-serif" becomes
// the face it prefers). Needs nothing of Qt, so it can run before the application exists.
QString resolvedFamily(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return family;
    if (!family.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8 *first = nullptr;
    FcPatternGetString(pattern, FC_FAMILY, 0, &first);
    const QString resolved = QString::fromUtf8(reinterpret_cast<const char *>(first));
    FcPatternDestroy(pattern);
    return resolved;
}

// Whether a resolved family is one the font database holds. A family made by several foundries is
// listed once per foundry, as "Family [Foundry]".
bool listed(const QStringList &databaseFamilies, const QString &resolved)
{
    return std::any_of(databaseFamilies.begin(), databaseFamilies.end(), [&resolved](const QString &name) {
        return name.compare(resolved, Qt::CaseInsensitive) == 0 ||
               (name.size() > resolved.size() + 2 && name.endsWith(QLatin1Char(']')) &&
                name.startsWith(resolved + QLatin1String(" ["), Qt::CaseInsensitive));
    });
}
#endif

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
#ifdef ZORVEK_HAS_FONTCONFIG
    // QFontDatabase::hasFamily answers the same, but resolves every name with the configuration's
    // substitutions on this thread, after the database is filled; the console's own names were
    // resolved beside the making of the application.
    QStringList resolved = families == consoleFamilies() ? consoleResolved() : QStringList();
    if (resolved.size() != families.size()) {
        resolved.clear();
        for (const QString &family : families)
            resolved.append(resolvedFamily(family));
    }
    const QStringList databaseFamilies = QFontDatabase::families();
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (listed(databaseFamilies, resolved.at(i)))
            present.append(families.at(i));
    }
#else
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family))
            present.append(family);
    }
#endif
    if (present.isEmpty())
        present = families;
    answers.insert(families, present);
    return present;
}

void expectConfiguration()
{
#ifdef ZORVEK_HAS_FONTCONFIG
    if (!configuration().valid())
        configuration() = configurationLoaded().get_future().share();
#endif
}

void loadConfiguration()
{
#ifdef ZORVEK_HAS_FONTCONFIG
    // Reading the configuration and scanning the font files needs nothing of Qt, so it runs beside
    // the application's own set-up.
    FcInit();
    QStringList resolved;
    for (const QString &family : consoleFamilies())
        resolved.append(resolvedFamily(family));
    consoleResolved() = resolved;
    configurationLoaded().set_value();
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
