#include "tuned_start.h"

#include "carried_pictures.h"
#include "drawn_ahead.h"
#include "pages/login_background.h"
#include "pages_ahead.h"
#include "shell/app_fonts.h"
#include "shell/picture_hand_over.h"
#include "start_switches.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QWidget>
#include <QWindow>
#ifdef Q_OS_LINUX
#include <QDBusConnection>
#endif

#include <algorithm>
#include <future>
#include <thread>
#include <utility>

#ifdef ZORVEK_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

using StartSwitches::on;

namespace {

Q_LOGGING_CATEGORY(lcStart, "zorvek.start")

// ---- The switch ----

QString text(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Says once which tricks the run leaves out, and which names of the switch are no trick: a misspelt
// name leaves out nothing.
void sayLeftOut()
{
    static bool said = false;
    if (std::exchange(said, true))
        return;
    QStringList known;
    QStringList leftOut;
    for (const std::string_view trick : StartSwitches::tricks) {
        known.append(text(trick));
        if (StartSwitches::leftOut(trick))
            leftOut.append(text(trick));
    }
    for (const std::string_view name : StartSwitches::listed()) {
        if (name != StartSwitches::all && !known.contains(text(name)))
            qCWarning(lcStart).noquote()
                << QStringLiteral("ZORVEK_START_LEAVE_OUT names \"%1\", which is no start-up trick; it leaves out "
                                  "nothing (the tricks: %2; \"all\" leaves out every one)")
                       .arg(text(name), known.join(QStringLiteral(", ")));
    }
    if (StartSwitches::plain())
        qCInfo(lcStart) << "every start-up trick is left out: the plain start";
    else if (!leftOut.isEmpty())
        qCInfo(lcStart).noquote() << "start-up tricks left out:" << leftOut.join(QStringLiteral(", "));
}

// ---- Fonts ----

// The configuration being loaded; it ends before the first text.
std::shared_future<void> &configuration()
{
    static std::shared_future<void> loading;
    return loading;
}

// The families being found; Qt's font database, which the worker asks, ends with the application.
std::shared_future<QStringList> &finding()
{
    static std::shared_future<QStringList> found;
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

// Loads the font configuration and resolves the console's own families with it. Reading the
// configuration and scanning the font files needs nothing of Qt, so it runs beside the application's
// own set-up.
void loadFontConfiguration()
{
#ifdef ZORVEK_HAS_FONTCONFIG
    FcInit();
    QStringList resolved;
    for (const QString &family : AppFonts::consoleFamilies())
        resolved.append(resolvedFamily(family));
    consoleResolved() = resolved;
#endif
}

#ifdef Q_OS_LINUX
// Whether Qt is to run on a desktop platform (xcb, wayland): their accessibility bridge connects to
// the session bus. Nothing asked for chooses the desktop's.
bool desktopPlatform(int argc, char *argv[])
{
    // -platform (or --platform) wins over QT_QPA_PLATFORM.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    }
    return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}
#endif

// ---- The window's backing store ----

// Reads the window's backing store's pages on a worker, joined before the first exposure paints into
// them. A child of the window, it goes before the window's backing store does.
class StoreAhead : public QObject
{
public:
    StoreAhead(QWidget *window, std::jthread worker) : QObject(window), m_worker(std::move(worker))
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            // Painting starts here; Qt may also make the store again here.
            m_worker = {};
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    std::jthread m_worker;
};

// Makes the native window and its backing store, at the window's present size, before show(), and
// has a worker make the store's pages present while the first page is built and shown: the first
// paint writes the whole store, and each page it found missing cost it a fault. Should the size
// change before the first paint, Qt makes the store again, as it would have.
void prepareFirstFrame(QWidget *window)
{
    if (window->testAttribute(Qt::WA_WState_Created))
        return;
    // What show() would do first: the native window, made through its public handle.
    window->winId();
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    // Sized as the first paint finds the window, the store is not made again there.
    store->resize(window->size());
    // Null under a high-DPI scale factor until the first paint begins: then nothing is read ahead.
    const QPaintDevice *device = store->paintDevice();
    if (!on("store-present") || !device || device->devType() != QInternal::Image)
        return;
    const QImage *image = static_cast<const QImage *>(device);
    new StoreAhead(window, PagesAhead::makePresent(image->constBits(), size_t(image->sizeInBytes())));
}

// ---- The login page's background ----

// Starts preparing the login page's background for a page of that size on a worker, offered to the
// page: copied out of the program where it carries it, drawn otherwise.
void prepareLoginBackground(const QSize &pageSize)
{
    if (!on("background"))
        return;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize pixels = pageSize * ratio;
    const QString carried = CarriedPictures::path(LoginBackground::name, pixels, ratio);
    if (on("carried") && CarriedPictures::carries(carried, pixels, ratio)) {
        // The program carries this background: one copy on a worker, nothing drawn.
        PictureHandOver::offer(LoginBackground::name, pageSize, ratio, DrawnAhead::start([carried, pixels, ratio] {
                                   return CarriedPictures::read(carried, pixels, ratio);
                               }));
        return;
    }
    PictureHandOver::offer(LoginBackground::name, pageSize, ratio,
                           DrawnAhead::start([pageSize, ratio] { return LoginBackground::draw(pageSize, ratio); }));
}

} // namespace

TunedStart &TunedStart::instance()
{
    static TunedStart tricks;
    return tricks;
}

std::vector<std::jthread> TunedStart::beforeApplication(int argc, char *argv[])
{
    std::vector<std::jthread> threads;
#ifdef Q_OS_LINUX
    // The accessibility bridge connects to the session bus when the first page sets an accessible
    // name, and the UI thread waits there. Without a bus address (a bare X session, xvfb-run) D-Bus
    // forks to look for one, and a fork costs in proportion to the process, which is smallest now:
    // connected here on a thread of its own, the bridge finds the connection made.
    // Qt takes the first thread that asks for its own thread as the program's main thread: this one
    // asks before the bus thread can, or the application object would find itself on a foreign
    // thread.
    QThread::currentThread();
    if (desktopPlatform(argc, argv) && on("bus")) {
        threads.emplace_back([] { QDBusConnection::sessionBus(); });
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's allocator does not hold its locks across a fork (GCC 12): D-Bus's child,
        // forked while the application object is being made, can find a lock taken for ever and wait
        // there before it runs anything, and the start with it. A sanitized build connects first.
        threads.back().join();
#endif
    }
#else
    (void)argc;
    (void)argv;
#endif
#ifdef ZORVEK_HAS_FONTCONFIG
    if (on("fontconfig") && !configuration().valid()) {
        std::packaged_task<void()> load(loadFontConfiguration);
        configuration() = load.get_future().share();
        threads.emplace_back(std::move(load));
    }
#endif
    return threads;
}

void TunedStart::install()
{
    sayLeftOut();
    if (StartSwitches::plain())
        return;
    StartTricks::install(&instance());
    // The first text waits for the installed families: finding them starts as soon as the
    // application exists.
    if (finding().valid() || !on("families"))
        return;
    finding() = std::async(std::launch::async, [] { return findInstalled(AppFonts::consoleFamilies()); }).share();
    AppFonts::findAhead(AppFonts::consoleFamilies(), finding());
    qAddPostRoutine(waitForFamilies);
}

QStringList TunedStart::findInstalled(const QStringList &families)
{
    // Qt would load the configuration a second time if asked before the loader is done.
    if (configuration().valid())
        configuration().wait();
#ifdef ZORVEK_HAS_FONTCONFIG
    QStringList resolved = families == AppFonts::consoleFamilies() ? consoleResolved() : QStringList();
    if (resolved.size() != families.size()) {
        resolved.clear();
        for (const QString &family : families)
            resolved.append(resolvedFamily(family));
    }
    const QStringList databaseFamilies = QFontDatabase::families();
    return AppFonts::keepInstalled(families, [&](qsizetype i) { return listed(databaseFamilies, resolved.at(i)); });
#else
    return AppFonts::askFontDatabase(families);
#endif
}

void TunedStart::beforeFirstPage(const QSize &windowSize, bool loginFirst)
{
    // The login page's picture takes longer to make than the rest of start-up: it starts first.
    if (loginFirst)
        prepareLoginBackground(windowSize);
    // Where no worker finds the families, the first text asks Qt's font database itself, which would
    // load the configuration a second time if asked before the loader is done.
    if (!finding().valid() && configuration().valid())
        configuration().wait();
}

void TunedStart::beforeFirstShow(QWidget *window)
{
    // The window's store before the page is built, so that the first paint finds it made.
    if (on("store"))
        prepareFirstFrame(window);
}

void TunedStart::finish()
{
    // Pictures prepared on worker threads are done before the application goes.
    PictureHandOver::clear();
}
