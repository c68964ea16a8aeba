// The miners page against the simulated back end serving 10,000 miners from a thread of its own:
// opening to page 1 shown, one further page with 100 and with 10,000 rows held (with and without the
// round trip), a page's arrival against its floor, and the heap held per loaded row.
//
// Goals of a page's arrival (BM_ArrivalVsFloor, this thread's CPU time, cases in turn each round):
// the arrival at most 1.3 times its floor (read the page's records from its bytes with simdjson, every
// value read and checked, and repaint exactly what the arrival repaints), and the arrival with 2,900
// rows held at most 1.1 times the arrival with 100 held. Beside them: simdjson alone touching every
// value of the page, the limit of any reading; the floor again right after the same request answered
// past the client, so from the caches an arrival's reading starts from; that round trip's own time
// on this thread (Qt's request and reply of the page, nothing read: the console's client does that on
// a thread of its own, so qt_bound_to_floor is what the page thread would pay were it done here); the
// page thread's context switches during an arrival; and, per arrival, the CPU time of the client's
// network thread (the reply's reading included), of Qt's network threads and of the whole process (the
// back end's serving included), to show where the work went, with the arrival on the page thread and
// the client's network thread together over the floor (the reading moved, not saved).
#include "app/even/event_bus.h"
#include "bench_timing.h"
#include "miner_data.h"
#include "models/miner_list_page_entity.h"
#include "models/site_list_simple_entity.h"
#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/reply_records.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/miners/mm_moniter_page_state.h"
#include "services/storage.h"
#include "sim_data.h"
#include "sim_server.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/tv_items_view.h"
#include "utils/warn_util.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPaintEvent>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

using json = nlohmann::ordered_json;
constexpr int siteId = 101;
constexpr int minerCount = 10000;

// The simulated back end on a thread of its own, so the timings below are the console's side:
// the page's thread only sends, receives and shows.
struct Backend
{
    QTemporaryDir dir;
    QThread thread;
    // Lives in the back end's thread; the server is made, filled and started there.
    QObject home;
    sim::SimServer *server = nullptr;

    Backend()
    {
        Storage::setLocation(dir.path());
        home.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &home, [this] { start(); }, Qt::BlockingQueuedConnection);
        BackendAddress::setOrigin(QUrl(server->origin()));
        const auto tokens = issued;
        Storage::setString(QStringLiteral("token"), tokens.token);
        Storage::setString(QStringLiteral("refresh_token"), tokens.refreshToken);
        Storage::setString(QStringLiteral("site_select"), storedSite);
    }
    ~Backend()
    {
        QMetaObject::invokeMethod(
            &home, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

private:
    void start()
    {
        server = new sim::SimServer;
        issued = server->issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        // The stored site, as the navigation frame leaves it.
        for (const json &site : server->data().siteListSimple()) {
            if (site.value("id", 0) == siteId)
                storedSite = SiteListSimpleEntity::fromJson(site)->toString();
        }
        // Grow the site to 10,000 miners, each with its own id, address and serial number.
        std::vector<json> &rows = server->data().miners().miners(siteId);
        const size_t seeded = rows.size();
        for (int i = int(seeded); i < minerCount; ++i) {
            json row = rows[size_t(i) % seeded];
            row["id"] = 500000 + i;
            row["ip"] = QStringLiteral("10.%1.%2.%3").arg(siteId).arg(i / 250).arg(i % 250 + 2).toStdString();
            row["sn"] = QStringLiteral("ZRV%1").arg(i, 8, 10, QLatin1Char('0')).toStdString();
            rows.push_back(std::move(row));
        }
        server->listen(0);
    }

public:
    decltype(std::declval<sim::SimServer>().issueTokens(QString())) issued;

private:
    QString storedSite;
};

Backend *backend = nullptr;

// The events delivered while a census runs, by thread, receiver and type: those delivered straight
// from the event loop (posted events, timers, socket activity) apart from those sent while another
// is handled.
class CensusApplication : public QApplication
{
public:
    using QApplication::QApplication;
    struct Key
    {
        bool pageThread;
        bool fromLoop;
        int type;
        std::string receiver;
        auto operator<=>(const Key &) const = default;
    };
    std::map<Key, int> delivered;
    std::atomic<bool> counting = false;
    // What the replies of the counted requests announced to the console: readyRead, with the bytes
    // it had then, and downloadProgress.
    int readyReads = 0;
    int progresses = 0;
    qint64 bytesRead = 0;
    std::vector<qint64> readyBytes;

    void watchReply(QNetworkReply *reply)
    {
        m_watched.insert(reply);
        QObject::connect(reply, &QObject::destroyed, reply, [this, reply] { m_watched.remove(reply); });
        // Connected as the reply is made, so before the client's own handlers: the bytes seen are
        // all the client would read.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
            ++readyReads;
            readyBytes.push_back(reply->bytesAvailable());
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this](qint64 received, qint64) {
            ++progresses;
            bytesRead = received;
        });
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        thread_local int depth = 0;
        if (counting && receiver) {
            const bool pageThread = QThread::currentThread() == thread();
            // This thread counts in `delivered`, the others (network, back end) under a lock.
            Key key{pageThread, depth == 0, int(event->type()), receiver->metaObject()->className()};
            if (pageThread)
                ++delivered[key];
            else
                countElsewhere(std::move(key));
            // The reply's first event comes while its request starts (its time-out timer), before
            // the client connects its own handlers.
            if (auto *reply = qobject_cast<QNetworkReply *>(receiver);
                reply && pageThread && !m_watched.contains(reply))
                watchReply(reply);
        }
        ++depth;
        const bool result = QApplication::notify(receiver, event);
        --depth;
        return result;
    }
    // The network thread's events, gathered under a lock and merged into `delivered` by take().
    void countElsewhere(Key key)
    {
        std::lock_guard lock(m_mutex);
        ++m_elsewhere[std::move(key)];
    }
    std::map<Key, int> take()
    {
        std::lock_guard lock(m_mutex);
        std::map<Key, int> all = std::exchange(delivered, {});
        for (auto &[key, count] : std::exchange(m_elsewhere, {}))
            all[key] += count;
        return all;
    }

private:
    std::mutex m_mutex;
    std::map<Key, int> m_elsewhere;
    QSet<QObject *> m_watched;
};

bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(120000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

struct OpenPage
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MmMoniterPage *page = nullptr;

    OpenPage()
    {
        window->resize(1206, 720);
        page = new MmMoniterPage(window.get());
        page->resize(window->size());
        window->show();
    }
    MmMoniterPageState *state() const { return page->state(); }
    bool firstPageShown() const { return page->grid() && state()->rowList()->size() == 100; }
    bool loadUntil(int rows)
    {
        // The whole site (not every miner is on the shelf): a load of its own from page 1.
        state()->filter.label.clear();
        if (!waitUntil([&] { return !state()->isLoading(); }))
            return false;
        state()->pager.restart();
        while (state()->rowList()->size() < rows) {
            const qsizetype before = state()->rowList()->size();
            if (!waitUntil([&] { return !state()->isLoading(); }))
                return false;
            state()->getNetMinerListData(std::nullopt, false);
            if (!waitUntil([&] { return !state()->isLoading(); }) || state()->rowList()->size() == before)
                return false;
        }
        return true;
    }
    // Back to exactly `rows` rows held, the next page due.
    void holdRows(int rows)
    {
        state()->rowList()->resize(rows);
        // With the whole site held, the last page is fetched again.
        state()->pager.page = qMin(rows / MmMoniterPageState::pageSize + 1, minerCount / MmMoniterPageState::pageSize);
        eventBus().fire(TavroTableEven{});
        QCoreApplication::processEvents();
    }
};

void BM_OpenToFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        OpenPage open;
        if (!waitUntil([&] { return open.firstPageShown(); })) {
            state.SkipWithError("page 1 did not arrive");
            break;
        }
        state.PauseTiming();
        // Let the other replies of the load land before the page goes.
        waitUntil([&] { return !open.state()->chipList.isEmpty() && !open.state()->selectorOptions.empty(); });
        open.window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// A further page requested at the end of the scroll and shown, with `rows` rows held.
void BM_NextPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    OpenPage open;
    if (!waitUntil([&] { return open.firstPageShown(); }) || !open.loadUntil(held)) {
        state.SkipWithError("could not load the rows");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        open.holdRows(held);
        state.ResumeTiming();
        open.state()->onScrolledToEnd();
        if (!waitUntil([&] { return !open.state()->isLoading(); })) {
            state.SkipWithError("the page did not arrive");
            break;
        }
        QCoreApplication::processEvents(); // the grid takes the rows
    }
    state.counters["rows_after"] = double(open.state()->rowList()->size());
}
BENCHMARK(BM_NextPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The page's own work for a further page (append, renumber, columns, grid refill), without the
// round trip.
void BM_ApplyPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    OpenPage open;
    if (!waitUntil([&] { return open.firstPageShown(); }) || !open.loadUntil(qMin(held + 100, minerCount))) {
        state.SkipWithError("could not load the rows");
        return;
    }
    const MinerRowList page(open.state()->rowList()->end() - 100, open.state()->rowList()->end());
    MinerRowList copies;
    for (const MinerListPageItemsPtr &row : page)
        copies.append(std::make_shared<MinerListPageItems>(*row));
    for (auto _ : state) {
        state.PauseTiming();
        open.holdRows(held);
        state.ResumeTiming();
        open.state()->pager.applyPage(copies, minerCount);
        open.state()->setTableUI();
        QCoreApplication::processEvents(); // TavroTableEven reaches the grid
    }
}
BENCHMARK(BM_ApplyPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

using BenchTiming::median;
using BenchTiming::threadSeconds;

// Sleeps until an event comes, so waiting costs this thread no CPU time.
void sleepUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(120000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The bytes the back end answers to body, fetched past the client.
QByteArray replyBytes(QNetworkAccessManager &nam, const nlohmann::ordered_json &body)
{
    QNetworkRequest request{QUrl(Endpoints::siteUrl(Endpoints::minerListPage, siteId).url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("authorization", "Bearer " + backend->issued.token.toUtf8());
    QNetworkReply *reply = nam.post(request, QByteArray::fromStdString(body.dump()));
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&done] { done = true; });
    sleepUntil([&done] { return done; });
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

// Counts the events this thread delivers.
class EventCounter : public QObject
{
public:
    int delivered = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++delivered;
        return false;
    }
};

// Delivers what is due until a pass delivers nothing: what a change set off (layouts, the header's and
// the grid's deferred updates, the repaint they ask for) is done.
void settle()
{
    EventCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    do {
        counter.delivered = 0;
        QCoreApplication::processEvents();
    } while (counter.delivered > 0);
    QCoreApplication::instance()->removeEventFilter(&counter);
}

// Exactly the first `rows` of the loaded rows held again, the next page due.
void restoreRows(OpenPage &open, const MinerRowList &loaded, int rows)
{
    *open.state()->rowList() = loaded.mid(0, rows);
    open.state()->pager.page = rows / MmMoniterPageState::pageSize + 1;
    eventBus().fire(TavroTableEven{});
    // The grid's refill and the repaint it asks for are done before the measured part starts.
    settle();
    open.window->repaint();
}

// A further page from the end of the scroll to the rows on screen: request, reply, records, the
// grid taking them and the repaint that follows. The page's thread only; the back end and the
// network run on threads of their own.
[[gnu::noinline]] double arrivalSeconds(OpenPage &open)
{
    const qsizetype before = open.state()->rowList()->size();
    const double t0 = threadSeconds();
    open.state()->onScrolledToEnd();
    sleepUntil([&] { return !open.state()->isLoading(); });
    settle(); // the grid takes the rows and repaints what changed
    const double seconds = threadSeconds() - t0;
    return open.state()->rowList()->size() == before + MmMoniterPageState::pageSize ? seconds : -1;
}

// The widgets a change repainted, each with the region it repainted.
class PaintRecorder : public QObject
{
public:
    struct Painted
    {
        QPointer<QWidget> widget;
        QRegion region;
    };
    std::vector<Painted> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted.push_back({static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(event)->region()});
        return false;
    }
};

// The page thread's context switches so far, voluntary and not.
long contextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The least a page's arrival can cost: read its records from its bytes (simdjson, every value read
// and checked), repaint what the arrival repainted, in one pass.
[[gnu::noinline]] double floorSeconds(const QByteArray &bytes, const std::vector<PaintRecorder::Painted> &repaint)
{
    const double t0 = threadSeconds();
    std::optional<MinerListPageEntity> page;
    ReplyRecords::readRecord<MinerListPageEntity>(bytes, true, page);
    for (const PaintRecorder::Painted &painted : repaint) {
        if (painted.widget)
            painted.widget->update(painted.region);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const double seconds = threadSeconds() - t0;
    return page && page->items.size() == MmMoniterPageState::pageSize ? seconds : -1;
}

// The paints of a call of `run`.
template <class Run> std::vector<PaintRecorder::Painted> paintsOf(Run run)
{
    PaintRecorder recorder;
    QCoreApplication::instance()->installEventFilter(&recorder);
    run();
    QCoreApplication::instance()->removeEventFilter(&recorder);
    return std::move(recorder.painted);
}

// The paints less those a painted ancestor's region holds: updating what is left repaints them all,
// once.
std::vector<PaintRecorder::Painted> outermost(const std::vector<PaintRecorder::Painted> &paints)
{
    std::vector<PaintRecorder::Painted> out;
    for (const PaintRecorder::Painted &paint : paints) {
        const bool held = std::any_of(paints.begin(), paints.end(), [&paint](const PaintRecorder::Painted &other) {
            return other.widget != paint.widget && other.widget->isAncestorOf(paint.widget) &&
                   (paint.region.translated(paint.widget->mapTo(other.widget, QPoint(0, 0))) - other.region).isEmpty();
        });
        if (!held)
            out.push_back(paint);
    }
    return out;
}

// Every value below value read: texts unescaped, numbers parsed. Counts what it read.
std::size_t touch(simdjson::ondemand::value value)
{
    using simdjson::ondemand::json_type;
    std::size_t read = 1;
    switch (value.type().value_unsafe()) {
    case json_type::object:
        for (auto member : value.get_object()) {
            read += member.unescaped_key().value_unsafe().size();
            read += touch(member.value().value_unsafe());
        }
        break;
    case json_type::array:
        for (auto element : value.get_array())
            read += touch(element.value_unsafe());
        break;
    case json_type::string:
        read += value.get_string().value_unsafe().size();
        break;
    case json_type::number:
        benchmark::DoNotOptimize(value.get_double().value_unsafe());
        break;
    case json_type::boolean:
        read += value.get_bool().value_unsafe();
        break;
    case json_type::null:
        break;
    }
    return read;
}

// The limit of any reading: simdjson's On-Demand parser touching every value of the page, no
// records, no paint.
[[gnu::noinline]] double touchSeconds(const simdjson::padded_string &bytes)
{
    static simdjson::ondemand::parser parser;
    const double t0 = threadSeconds();
    simdjson::ondemand::document document = parser.iterate(bytes);
    const std::size_t read = touch(document.get_value().value_unsafe());
    const double seconds = threadSeconds() - t0;
    return read > bytes.size() / 4 ? seconds : -1;
}

// The two arrivals under names of their own, so an instruction count can tell them apart:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*arrivalWith*' ...
[[gnu::noinline, gnu::no_icf]] double arrivalWithFewHeld(OpenPage &open)
{
    return arrivalSeconds(open);
}
[[gnu::noinline, gnu::no_icf]] double arrivalWithManyHeld(OpenPage &open)
{
    return arrivalSeconds(open);
}

// The events of an arrival, per arrival, by thread, receiver and type (BENCH_EVENT_CENSUS=1): on
// stderr, untimed, after the timed rounds.
void eventCensus(OpenPage &open, const MinerRowList &loaded)
{
    constexpr int arrivals = 20;
    static bool done = false;
    if (std::exchange(done, true))
        return;
    auto *app = static_cast<CensusApplication *>(QCoreApplication::instance());
    // The page thread's user and system time, page faults and context switches over the arrivals.
    double user = 0, system = 0, faults = 0, waits = 0, preempted = 0;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    for (int i = 0; i < arrivals; ++i) {
        restoreRows(open, loaded, 100);
        rusage before{}, after{};
        app->counting = true;
        getrusage(RUSAGE_THREAD, &before);
        arrivalSeconds(open);
        getrusage(RUSAGE_THREAD, &after);
        app->counting = false;
        user += seconds(after.ru_utime) - seconds(before.ru_utime);
        system += seconds(after.ru_stime) - seconds(before.ru_stime);
        faults += double(after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt);
        waits += double(after.ru_nvcsw - before.ru_nvcsw);
        preempted += double(after.ru_nivcsw - before.ru_nivcsw);
    }
    std::fprintf(stderr, "per arrival: user %.0f us, system %.0f us, %.2f page faults, %.2f waits, %.2f preempted\n",
                 user / arrivals * 1e6, system / arrivals * 1e6, faults / arrivals, waits / arrivals,
                 preempted / arrivals);
    std::vector<std::pair<int, CensusApplication::Key>> rows;
    for (const auto &[key, count] : app->take())
        rows.emplace_back(count, key);
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<qint64> &bytes = app->readyBytes;
    std::sort(bytes.begin(), bytes.end());
    std::fprintf(stderr, "per arrival: %.2f readyRead, %.2f downloadProgress; reply %lld bytes\n",
                 double(app->readyReads) / arrivals, double(app->progresses) / arrivals, (long long)app->bytesRead);
    if (!bytes.empty()) {
        std::fprintf(stderr, "bytes a readyRead found: least %lld, median %lld, most %lld\n", (long long)bytes.front(),
                     (long long)bytes[bytes.size() / 2], (long long)bytes.back());
    }
    std::fprintf(stderr, "per arrival  thread  from  type  receiver\n");
    for (const auto &[count, key] : rows) {
        std::fprintf(stderr, "%11.2f  %-6s  %-4s  %4d  %s\n", double(count) / arrivals,
                     key.pageThread ? "page" : "other", key.fromLoop ? "loop" : "sent", key.type, key.receiver.c_str());
    }
}

// The CPU time so far of the threads of this process whose name starts with one of `names`, read
// through each thread's own clock (nanoseconds, where /proc counts in ticks).
class ThreadClocks
{
public:
    explicit ThreadClocks(const QList<QByteArray> &names)
    {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
            if (!comm.open(QIODevice::ReadOnly))
                continue;
            const QByteArray name = comm.readAll().trimmed();
            if (std::any_of(names.begin(), names.end(), [&name](const QByteArray &n) { return name.startsWith(n); }))
                m_clocks.push_back(clockid_t((~clockid_t(tid.toInt()) << 3) | 6)); // the thread's scheduler clock
        }
    }
    double seconds() const
    {
        double total = 0;
        for (const clockid_t clock : m_clocks) {
            timespec ts{};
            if (clock_gettime(clock, &ts) == 0)
                total += double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
        }
        return total;
    }
    bool empty() const { return m_clocks.empty(); }

private:
    std::vector<clockid_t> m_clocks;
};

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Each round: the arrival with 100 rows held, its floor, the arrival with 2,900 rows held.
void BM_ArrivalVsFloor(benchmark::State &state)
{
    constexpr int fewHeld = 100;
    constexpr int manyHeld = 2900;
    OpenPage open;
    if (!waitUntil([&] { return open.firstPageShown(); }) || !open.loadUntil(manyHeld + 100)) {
        state.SkipWithError("could not load the rows");
        return;
    }
    const MinerRowList loaded = *open.state()->rowList();
    restoreRows(open, loaded, fewHeld);
    QNetworkAccessManager nam;
    const json body = open.state()->listBody();
    const QByteArray bytes = replyBytes(nam, body);
    const simdjson::padded_string padded(bytes.constData(), std::size_t(bytes.size()));
    // What an arrival repaints (its rows land below the rows on screen: the scroll bars and what lies
    // under them), and what the floor repaints of it.
    restoreRows(open, loaded, fewHeld);
    const std::vector<PaintRecorder::Painted> arrivalPaints = paintsOf([&] { arrivalSeconds(open); });
    const std::vector<PaintRecorder::Painted> repaint = outermost(arrivalPaints);
    restoreRows(open, loaded, fewHeld);
    const std::vector<PaintRecorder::Painted> floorPaints = paintsOf([&] { floorSeconds(bytes, repaint); });
    const auto samePaint = [](const PaintRecorder::Painted &a, const PaintRecorder::Painted &b) {
        return a.widget == b.widget && a.region == b.region;
    };
    if (!std::is_permutation(arrivalPaints.begin(), arrivalPaints.end(), floorPaints.begin(), floorPaints.end(),
                             samePaint)) {
        state.SkipWithError("the floor does not repaint what the arrival repaints");
        return;
    }
    // The client's network thread, and Qt's (one per manager: the client's, and this benchmark's idle
    // during an arrival).
    const ThreadClocks clientNetwork({QByteArrayLiteral("zorvek.net")});
    const ThreadClocks qtNetwork({QByteArrayLiteral("QNetworkAccessM")});
    std::vector<double> few, many, floors, afterTrip, trips, touches, toFloor, toFloorAfterTrip, heldRatio, switches,
        bound, clientNet, qtNet, process, withNetwork;
    for (auto _ : state) {
        restoreRows(open, loaded, fewHeld);
        const long switchesBefore = contextSwitches();
        const double c0 = clientNetwork.seconds(), q0 = qtNetwork.seconds(), p0 = processSeconds();
        const double a = arrivalWithFewHeld(open);
        const double n = clientNetwork.seconds() - c0;
        clientNet.push_back(n);
        qtNet.push_back(qtNetwork.seconds() - q0);
        process.push_back(processSeconds() - p0);
        switches.push_back(double(contextSwitches() - switchesBefore));
        const double f = floorSeconds(bytes, repaint);
        const double t = touchSeconds(padded);
        // The floor again from the caches an arrival's reading starts from: the grid at rest, then
        // the same request answered past the client (the back end and the network thread run on
        // these cores meanwhile), timed apart: Qt's own request and reply, nothing read.
        restoreRows(open, loaded, fewHeld);
        const double r0 = threadSeconds();
        const bool answered = replyBytes(nam, body).size() == bytes.size();
        const double r = threadSeconds() - r0;
        const double g = floorSeconds(bytes, repaint);
        restoreRows(open, loaded, manyHeld);
        const double b = arrivalWithManyHeld(open);
        if (a < 0 || b < 0 || f < 0 || g < 0 || t < 0 || !answered) {
            state.SkipWithError("the page did not arrive");
            return;
        }
        few.push_back(a);
        many.push_back(b);
        floors.push_back(f);
        afterTrip.push_back(g);
        trips.push_back(r);
        touches.push_back(t);
        if (f > 0) {
            toFloor.push_back(a / f);
            withNetwork.push_back((a + n) / f);
        }
        if (g > 0)
            toFloorAfterTrip.push_back(a / g);
        // The best any client could do with Qt's request and reply on this thread: the floor from
        // the caches a round trip leaves, plus that round trip, over the floor.
        if (f > 0)
            bound.push_back((g + r) / f);
        if (a > 0)
            heldRatio.push_back(b / a);
    }
    state.counters["arrival_100_us"] = median(few) * 1e6;
    state.counters["arrival_2900_us"] = median(many) * 1e6;
    state.counters["floor_us"] = median(floors) * 1e6;
    state.counters["floor_after_trip_us"] = median(afterTrip) * 1e6;
    state.counters["arrival_to_floor_after_trip"] = median(toFloorAfterTrip);
    state.counters["arrival_switches"] = median(switches);
    state.counters["qt_round_trip_us"] = median(trips) * 1e6;
    state.counters["simdjson_touch_us"] = median(touches) * 1e6;
    state.counters["arrival_to_floor"] = median(toFloor);
    state.counters["qt_bound_to_floor"] = median(bound);
    state.counters["held_2900_to_100"] = median(heldRatio);
    state.counters["client_net_thread_us"] = clientNetwork.empty() ? -1 : median(clientNet) * 1e6;
    state.counters["arrival_with_net_to_floor"] = clientNetwork.empty() ? -1 : median(withNetwork);
    state.counters["qt_net_threads_us"] = median(qtNet) * 1e6;
    state.counters["process_per_arrival_us"] = median(process) * 1e6;
    state.counters["arrival_paints"] = double(arrivalPaints.size());
    state.counters["floor_paints"] = double(floorPaints.size());
    if (qEnvironmentVariableIsSet("BENCH_EVENT_CENSUS"))
        eventCensus(open, loaded);
}
BENCHMARK(BM_ArrivalVsFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Heap held per row loaded beyond page 1.
void BM_MemoryPerRow(benchmark::State &state)
{
    for (auto _ : state) {
        OpenPage open;
        if (!waitUntil([&] { return open.firstPageShown(); }) ||
            !waitUntil([&] { return !open.state()->chipList.isEmpty() && !open.state()->selectorOptions.empty(); })) {
            state.SkipWithError("page 1 did not arrive");
            return;
        }
        QCoreApplication::processEvents();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        if (!open.loadUntil(minerCount)) {
            state.SkipWithError("could not load the rows");
            return;
        }
        QCoreApplication::processEvents();
        malloc_trim(0);
        const size_t after = mallinfo2().uordblks;
        const double rows = double(open.state()->rowList()->size() - 100);
        state.counters["rows"] = double(open.state()->rowList()->size());
        state.counters["bytes_per_row"] = (double(after) - double(before)) / rows;
    }
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CensusApplication app(argc, argv);
    Backend data;
    backend = &data;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
