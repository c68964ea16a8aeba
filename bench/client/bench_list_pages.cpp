// Connections and CPU time per list page: the first page of the IP range list (20 or 100 rows, the
// body {"page": 1, "page_size": rows}) asked for 100 times in a row, each request after the last
// reply, sent as the client sends a list page (a read: its connection kept) and as it sends a write
// (a connection of its own that closes after the reply), as it sent every POST before list pages
// were named as reads. The simulated back end runs in a process of its own (this program with
// --serve), answers both the same way and counts the connections it accepts; so this process's CPU
// time and instructions are the console's alone: its UI thread, the client's network thread and
// Qt's HTTP threads.
//
// The two cases run in turn within every round, 100 pages each. Per page, medians over the rounds:
// `read_connections` and `write_connections` (the back end's count; `read_connections_max` the most
// of any round), `read_cpu_us` and `write_cpu_us` (this process, every thread, user and system
// time; `read_sys_us` and `write_sys_us` the system part, where connections are made and ended),
// `read_wall_us` and `write_wall_us`, `read_backend_cpu_us` and `write_backend_cpu_us` (the
// back end's process); `cpu_ratio` is the median of the rounds' ratios read / write.
//
// Instructions per page, this process only (valgrind does not follow the back end's process):
//   valgrind --tool=callgrind build-bench/bench/client/bench_list_pages --callgrind 100
//   grep -H summary: callgrind.out.<pid>.*     # .1 as a write, .2 as a read; divide by 100
// --callgrind runs each case once after a warm-up, its pages between a zeroing and a dump of the
// counts.
#include "models/miner_list_page_entity.h"
#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net/typed_reads.h"
#include "services/storage.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::ordered_json;
constexpr int siteId = 101;
constexpr int pagesPerRound = 100;

// User and system seconds of this process, every thread.
std::pair<double, double> processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6,
            double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// ---- the back end's process ----------------------------------------------------------------------

// Prints its port and a token, then for every line on its input the connections it accepted and its
// own CPU seconds so far.
int serve()
{
    sim::SimServer server;
    if (server.listen(0) == 0)
        return 1;
    const auto tokens = server.issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
    std::printf("%u %s\n", unsigned(server.port()), qPrintable(tokens.token));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&server] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            QCoreApplication::quit();
            return;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        std::printf("%d %.9f\n", server.connectionsAccepted(), cpu);
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

// ---- the console's side --------------------------------------------------------------------------

struct Backend
{
    QProcess process;
    QTemporaryDir store;

    bool start()
    {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
        if (!process.waitForReadyRead(10000))
            return false;
        const QList<QByteArray> first = process.readLine().trimmed().split(' ');
        if (first.size() != 2)
            return false;
        Storage::setLocation(store.path());
        Storage::setString(QStringLiteral("token"), QString::fromUtf8(first.at(1)));
        BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(first.at(0).toInt())));
        return true;
    }

    struct Stats
    {
        int connections = 0;
        double cpu = 0;
    };
    Stats stats()
    {
        process.write("stats\n");
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000))
                return {};
        }
        const QList<QByteArray> line = process.readLine().trimmed().split(' ');
        return {line.value(0).toInt(), line.value(1).toDouble()};
    }

    ~Backend()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

Backend *backend = nullptr;

// One page through the client as the list pages read it: its records read from the bytes. False
// when it did not arrive as rows.
bool onePage(const RequestTarget &target, int rows)
{
    json body;
    body["page"] = 1;
    body["page_size"] = rows;
    auto page = std::make_shared<std::optional<MinerListPageEntity>>();
    bool done = false;
    bool ok = false;
    DioUtils::getInstance().postRequest(target, nullptr, body, nullptr, TypedReads::recordReader(page),
                                        [&](const ResponseInfo &info) {
                                            ok = info.success && *page && (*page)->items.size() == rows;
                                            done = true;
                                        });
    // Sleeps until an event comes, so the wait costs no CPU time.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ok;
}

// The list's page, sent as what it is or as a write.
RequestTarget caseTarget(bool asRead)
{
    RequestTarget target = Endpoints::siteUrl(Endpoints::iprangeListPage, siteId);
    if (!asRead)
        target.kind = RequestKind::Write;
    return target;
}

struct Round
{
    double connections = 0; // per page
    double cpu = 0;         // seconds per page, this process
    double sys = 0;         // of which in the kernel
    double wall = 0;
    double backendCpu = 0;
};

std::optional<Round> runPages(bool asRead, int rows, int pages)
{
    const RequestTarget target = caseTarget(asRead);
    const Backend::Stats before = backend->stats();
    QElapsedTimer wall;
    wall.start();
    const auto [user0, sys0] = processSeconds();
    for (int i = 0; i < pages; ++i) {
        if (!onePage(target, rows))
            return std::nullopt;
    }
    const auto [user1, sys1] = processSeconds();
    const double sys = sys1 - sys0;
    const double cpu = user1 - user0 + sys;
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const Backend::Stats after = backend->stats();
    return Round{double(after.connections - before.connections) / pages, cpu / pages, sys / pages, elapsed / pages,
                 (after.cpu - before.cpu) / pages};
}

void BM_ListPages(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // Warm: the managers made, the read connection open, the code paged in.
    if (!runPages(true, rows, 10) || !runPages(false, rows, 10)) {
        state.SkipWithError("the page did not arrive as rows");
        return;
    }
    std::vector<Round> reads, writes;
    std::vector<double> ratios;
    bool readFirst = true;
    for (auto _ : state) {
        std::optional<Round> read, write;
        if (readFirst) {
            read = runPages(true, rows, pagesPerRound);
            write = runPages(false, rows, pagesPerRound);
        } else {
            write = runPages(false, rows, pagesPerRound);
            read = runPages(true, rows, pagesPerRound);
        }
        readFirst = !readFirst;
        if (!read || !write) {
            state.SkipWithError("the page did not arrive as rows");
            break;
        }
        reads.push_back(*read);
        writes.push_back(*write);
        if (write->cpu > 0)
            ratios.push_back(read->cpu / write->cpu);
    }
    const auto field = [](const std::vector<Round> &rounds, double Round::*member) {
        std::vector<double> values;
        for (const Round &r : rounds)
            values.push_back(r.*member);
        return median(values);
    };
    state.counters["read_connections"] = field(reads, &Round::connections);
    state.counters["read_connections_max"] =
        std::max_element(reads.begin(), reads.end(), [](const Round &a, const Round &b) {
            return a.connections < b.connections;
        })->connections;
    state.counters["write_connections"] = field(writes, &Round::connections);
    state.counters["read_cpu_us"] = field(reads, &Round::cpu) * 1e6;
    state.counters["write_cpu_us"] = field(writes, &Round::cpu) * 1e6;
    state.counters["read_sys_us"] = field(reads, &Round::sys) * 1e6;
    state.counters["write_sys_us"] = field(writes, &Round::sys) * 1e6;
    state.counters["read_wall_us"] = field(reads, &Round::wall) * 1e6;
    state.counters["write_wall_us"] = field(writes, &Round::wall) * 1e6;
    state.counters["read_backend_cpu_us"] = field(reads, &Round::backendCpu) * 1e6;
    state.counters["write_backend_cpu_us"] = field(writes, &Round::backendCpu) * 1e6;
    state.counters["cpu_ratio"] = median(ratios);
}
BENCHMARK(BM_ListPages)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Each case's pages between a zeroing and a dump of callgrind's counts.
int countInstructions(int pages)
{
    constexpr int rows = 100;
    for (const bool asRead : {false, true}) {
        if (!runPages(asRead, rows, 10))
            return 1;
        CALLGRIND_ZERO_STATS;
        if (!runPages(asRead, rows, pages))
            return 1;
        CALLGRIND_DUMP_STATS_AT(asRead ? "as a read" : "as a write");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--serve"))
        return serve();
    Backend server;
    if (!server.start()) {
        std::fprintf(stderr, "the simulated back end did not start\n");
        return 1;
    }
    backend = &server;
    int result = 0;
    if (args.value(0) == QLatin1String("--callgrind")) {
        result = countInstructions(std::max(1, args.value(1).toInt()));
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    backend = nullptr;
    return result;
}
