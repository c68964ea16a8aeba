// The container page against the simulated back end, which runs on its own thread and serves 400
// containers: opening to page 1 shown, and a further page with 100 and with 300 rows held. The two
// further-page cases alternate within one run, so the ratio is not skewed by a machine that gets
// busier or quieter between them.
#include "app/even/event_bus.h"
#include "models/site_list_simple_entity.h"
#include "net/address/backend_address.h"
#include "pages/containers/mboxm_page.h"
#include "pages/containers/mboxm_page_state.h"
#include "services/storage.h"
#include "sim_data.h"
#include "sim_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using json = nlohmann::ordered_json;
constexpr int siteId = 101;

struct Backend
{
    QTemporaryDir dir;
    QThread thread;
    QObject anchor; // lives on the back end's thread
    std::unique_ptr<sim::SimServer> server;

    Backend()
    {
        Storage::setLocation(dir.path());
        thread.start();
        anchor.moveToThread(&thread);
        QString origin;
        QString token;
        QString refresh;
        std::string site;
        QMetaObject::invokeMethod(
            &anchor,
            [&] {
                server = std::make_unique<sim::SimServer>();
                server->listen(0);
                origin = server->origin();
                const auto tokens = server->issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
                token = tokens.token;
                refresh = tokens.refreshToken;
                for (const json &s : server->data().siteListSimple()) {
                    if (s.value("id", 0) == siteId)
                        site = s.dump();
                }
            },
            Qt::BlockingQueuedConnection);
        BackendAddress::setOrigin(QUrl(origin));
        Storage::setString(QStringLiteral("token"), token);
        Storage::setString(QStringLiteral("refresh_token"), refresh);
        Storage::setString(QStringLiteral("site_select"),
                           SiteListSimpleEntity::fromJson(json::parse(site))->toString());
    }
    ~Backend()
    {
        QMetaObject::invokeMethod(
            &anchor, [this] { server.reset(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

Backend *backend = nullptr;

bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

struct OpenPage
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MBoxMPage *page = nullptr;
    MinerRowList loadedRows;

    OpenPage()
    {
        window->resize(1600, 900);
        page = new MBoxMPage(window.get());
        page->resize(window->size());
        window->show();
    }
    MBoxMPageState *state() const { return page->state(); }
    bool firstPageShown() const { return page->grid() && state()->rowList()->size() == 100; }
    bool loaded() const { return firstPageShown() && state()->boxAnggregation && !state()->listSiteChilds.isEmpty(); }
    bool loadUntil(int rows)
    {
        while (state()->rowList()->size() < rows) {
            const qsizetype before = state()->rowList()->size();
            state()->getNetMinerListData();
            if (!waitUntil([&] { return !state()->isLoading(); }) || state()->rowList()->size() == before)
                return false;
        }
        return true;
    }
    // Exactly the first `rows` of the loaded rows held, the following page due.
    void holdRows(int rows)
    {
        *state()->rowList() = MinerRowList(loadedRows.begin(), loadedRows.begin() + rows);
        state()->pager.page = rows / MBoxMPageState::pageSize + 1;
        eventBus().fire(TavroTableEven{});
        QCoreApplication::processEvents();
    }
    // A scroll end asks for the next page; returns the milliseconds until it is shown.
    double nextPage()
    {
        QElapsedTimer timer;
        timer.start();
        state()->onScrolledToEnd();
        if (!waitUntil([&] { return !state()->isLoading(); }))
            return -1;
        QCoreApplication::processEvents(); // the grid takes the rows
        return double(timer.nsecsElapsed()) / 1e6;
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
        waitUntil([&] { return open.loaded(); });
        open.window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// A further page with 100 and with 300 rows held, alternating; the counters give each case's mean
// and their ratio. The iteration time covers both.
void BM_NextPage100And300(benchmark::State &state)
{
    OpenPage open;
    if (!waitUntil([&] { return open.loaded(); }) || !open.loadUntil(400)) {
        state.SkipWithError("could not load the rows");
        return;
    }
    open.loadedRows = *open.state()->rowList();
    double sum100 = 0;
    double sum300 = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open.holdRows(100);
        state.ResumeTiming();
        const double a = open.nextPage();
        state.PauseTiming();
        open.holdRows(300);
        state.ResumeTiming();
        const double b = open.nextPage();
        if (a < 0 || b < 0) {
            state.SkipWithError("a page did not arrive");
            break;
        }
        sum100 += a;
        sum300 += b;
        ++rounds;
    }
    if (rounds > 0) {
        state.counters["ms_100_held"] = sum100 / rounds;
        state.counters["ms_300_held"] = sum300 / rounds;
        state.counters["ratio_300_to_100"] = sum300 / sum100;
    }
}
BENCHMARK(BM_NextPage100And300)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    backend = new Backend;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete backend;
    return 0;
}
