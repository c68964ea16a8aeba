#include "app/app_fonts.h"

#include <QFontDatabase>
#include <QHash>

#include <thread>

#ifdef ZORVEK_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace AppFonts {

QStringList installed(const QStringList &families)
{
    static QHash<QStringList, QStringList> answers;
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

namespace {

// Joined at the latest when the program ends.
struct Loader
{
    std::thread thread;
    ~Loader()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::thread &loader()
{
    static Loader holder;
    return holder.thread;
}

} // namespace

void startLoadingConfiguration()
{
#ifdef ZORVEK_HAS_FONTCONFIG
    // Reading the configuration and scanning the font files is the largest single step before the
    // first text; it needs nothing of Qt, so it runs beside the application's own set-up.
    if (!loader().joinable())
        loader() = std::thread([] { FcInit(); });
#endif
}

void waitForConfiguration()
{
    // Qt would load the configuration a second time if asked before the thread is done.
    if (loader().joinable())
        loader().join();
}

QStringList uiFamilies()
{
    return installed({QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans")});
}

QFont uiFont(int pixelSize)
{
    QFont font;
    font.setFamilies(uiFamilies());
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace AppFonts
