// The miners page against the simulated back end serving 10,000 miners: opening to page 1 shown,
// one further page with 100 and with 10,000 rows held (with and without the round trip), and the
// heap held per loaded row.
#include "app/even/event_bus.h"
#include "miner_data.h"
#include "models/miner_list_page_entity.h"
#include "models/site_list_simple_entity.h"
#include "net/address/backend_address.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/miners/mm_moniter_page_state.h"
#include "services/storage.h"
#include "sim_data.h"
#include "sim_server.h"
#include "utils/warn_util.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using json = nlohmann::ordered_json;
constexpr int siteId = 101;
constexpr int minerCount = 10000;

struct Backend
{
    QTemporaryDir dir;
    sim::SimServer server;

    Backend()
    {
        Storage::setLocation(dir.path());
        server.listen(0);
        BackendAddress::setOrigin(QUrl(server.origin()));
        const auto tokens = server.issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        Storage::setString(QStringLiteral("token"), tokens.token);
        Storage::setString(QStringLiteral("refresh_token"), tokens.refreshToken);
        // The stored site, as the navigation frame leaves it.
        for (const json &site : server.data().siteListSimple()) {
            if (site.value("id", 0) == siteId)
                Storage::setString(QStringLiteral("site_select"), SiteListSimpleEntity::fromJson(site)->toString());
        }
        // Grow the site to 10,000 miners, each with its own id, address and serial number.
        std::vector<json> &rows = server.data().miners().miners(siteId);
        const size_t seeded = rows.size();
        for (int i = int(seeded); i < minerCount; ++i) {
            json row = rows[size_t(i) % seeded];
            row["id"] = 500000 + i;
            row["ip"] = QStringLiteral("10.%1.%2.%3").arg(siteId).arg(i / 250).arg(i % 250 + 2).toStdString();
            row["sn"] = QStringLiteral("ZRV%1").arg(i, 8, 10, QLatin1Char('0')).toStdString();
            rows.push_back(std::move(row));
        }
    }
};

Backend *backend = nullptr;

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
        // The whole site: not every miner is on the shelf.
        state()->filter.label.clear();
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
    QApplication app(argc, argv);
    Backend data;
    backend = &data;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
