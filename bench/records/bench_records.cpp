// A miners page reply read into records through the client's real reply path, against the bare
// nlohmann::ordered_json parse of the same reply bytes (the reference). The simulated back end serves
// its own miner rows (every member a list row has, as the back end sends them) from a thread of its
// own, so the console's thread does only the console's work.
//
// Goal: reply bytes to records through the real reply path at most 0.35 times the bare parse, for
// 100 and 1,000 rows. The reply path is the reading of the body into the result and the records, on
// the client's network thread where the body arrived (the capped reader took it there), plus this
// thread's part from the one queued call that hands the outcome over to the records in hand. The
// request before it (building it, handing it to the network thread) is the same whatever reads the
// reply; it is timed beside it as the round trip (this thread's part and the read).
//
// The two cases run in turn within every round and are timed in CPU time of the thread each part runs
// on (the back end's thread and the network thread's own request work are left out, and so is the time
// other processes take on a shared machine); `read_us` is the read's share of the reply path,
// `ratio_median` the median of the per-round ratios reply path / bare parse, `roundtrip_ratio` the
// same with the request included. `user_us`, `sys_us`, `waits` and `preempted` split this thread's
// part of a round trip by getrusage: user and kernel time, the times the thread slept for an event and
// the times another thread took its core.
//
// Under callgrind (--collect-atstart=no) the reply path switches the count on and off itself, on both
// threads; add --toggle-collect='*bareParseSeconds*' for the reference (README, "Benchmarks").
#include "bench_timing.h"
#include "models/miner_list_page_entity.h"
#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net/typed_reads.h"
#include "services/storage.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <ctime>
#include <functional>
#include <future>
#include <vector>

namespace {

using json = nlohmann::ordered_json;
constexpr int siteId = 101;

using BenchTiming::median;
using BenchTiming::threadSeconds;

// The simulated back end, made, run and destroyed in its own thread.
class BackendThread : public QThread
{
public:
    struct Ready
    {
        QString origin;
        QString token;
    };

    Ready start()
    {
        std::future<Ready> ready = m_ready.get_future();
        QThread::start();
        return ready.get();
    }

    ~BackendThread() override
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        sim::SimServer server;
        if (server.listen(0) == 0)
            qFatal("the simulated back end could not listen on loopback");
        const auto tokens = server.issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        m_ready.set_value({server.origin(), tokens.token});
        exec();
    }

private:
    std::promise<Ready> m_ready;
};

struct Setup
{
    QTemporaryDir dir;
    BackendThread backend;
    QString token;

    Setup()
    {
        Storage::setLocation(dir.path());
        const BackendThread::Ready ready = backend.start();
        token = ready.token;
        BackendAddress::setOrigin(QUrl(ready.origin));
        Storage::setString(QStringLiteral("token"), token);
    }
};

Setup *setup = nullptr;

RequestTarget pageUrl()
{
    return Endpoints::siteUrl(Endpoints::minerListPage, siteId);
}

json pageBody(int rows)
{
    json body;
    body["page"] = 1;
    body["page_size"] = rows;
    json filter;
    filter["label"] = "onshelf";
    filter["source"] = "miner";
    body["filter"] = std::move(filter);
    return body;
}

// Sleeps until an event comes, so the wait costs this thread no CPU time (the variant of
// processEvents with a time limit spins instead).
void waitFor(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The reply bytes as the back end sends them for this page, fetched past the client.
std::string replyBytes(int rows)
{
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(pageUrl().url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("authorization", "Bearer " + setup->token.toUtf8());
    QNetworkReply *reply = nam.post(request, QByteArray::fromStdString(pageBody(rows).dump()));
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&done] { done = true; });
    waitFor(done);
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes.toStdString();
}

rusage threadUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

double secondsOf(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

// Runs `arrived` as a queued call reaches the object it watches, before the call runs.
class OutcomeArrival : public QObject
{
public:
    explicit OutcomeArrival(std::function<void()> arrived) : m_arrived(std::move(arrived)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            m_arrived();
        return false;
    }

private:
    std::function<void()> m_arrived;
};

struct Call
{
    double roundTrip = -1; // request out to records in hand
    double reply = -1;     // the read on the network thread, and the outcome on this thread to records in hand
    double read = -1;      // the read alone
    double user = 0;
    double sys = 0;
    double waits = 0;
    double preempted = 0;
};

// One page through DioUtils as the list pages read it: request out, reply in, its records read from
// the bytes, the result handed over. Negative times on failure.
[[gnu::noinline]] Call replyPathSeconds(int rows)
{
    Call call;
    bool done = false;
    double replyStart = -1;
    const json body = pageBody(rows);
    auto page = std::make_shared<std::optional<MinerListPageEntity>>();
    // The list pages' reader, timed on the thread it runs on (the client's network thread); the
    // result reaches this thread in the queued call, after the read.
    double read = -1;
    DioUtils::BodyReader reader = [records = TypedReads::recordReader(page), &read](const QByteArray &bytes,
                                                                                    bool jsonContent) {
        CALLGRIND_TOGGLE_COLLECT;
        const double r0 = threadSeconds();
        ResponseInfo info = records(bytes, jsonContent);
        read = threadSeconds() - r0;
        CALLGRIND_TOGGLE_COLLECT;
        return info;
    };
    const rusage before = threadUsage();
    const double t0 = threadSeconds();
    DioUtils::getInstance().postRequest(pageUrl(), nullptr, body, nullptr, std::move(reader),
                                        [&done, &call, &replyStart, &read, page, rows, t0](const ResponseInfo &info) {
                                            const double now = threadSeconds();
                                            if (replyStart >= 0)
                                                CALLGRIND_TOGGLE_COLLECT;
                                            if (info.success && *page && (*page)->items.size() == rows &&
                                                replyStart >= 0 && read >= 0) {
                                                call.roundTrip = now - t0 + read;
                                                call.reply = now - replyStart + read;
                                                call.read = read;
                                            }
                                            benchmark::DoNotOptimize(*page);
                                            done = true;
                                        });
    // The reply's outcome reaching this thread: the client's one queued call.
    OutcomeArrival arrival([&replyStart] {
        if (replyStart >= 0)
            return;
        replyStart = threadSeconds();
        CALLGRIND_TOGGLE_COLLECT;
    });
    DioUtils::getInstance().installEventFilter(&arrival);
    waitFor(done);
    DioUtils::getInstance().removeEventFilter(&arrival);
    page->reset();
    const rusage after = threadUsage();
    call.user = secondsOf(after.ru_utime) - secondsOf(before.ru_utime);
    call.sys = secondsOf(after.ru_stime) - secondsOf(before.ru_stime);
    call.waits = double(after.ru_nvcsw - before.ru_nvcsw);
    call.preempted = double(after.ru_nivcsw - before.ru_nivcsw);
    return call;
}

[[gnu::noinline]] double bareParseSeconds(const std::string &bytes)
{
    const double t0 = threadSeconds();
    json parsed = json::parse(bytes);
    benchmark::DoNotOptimize(parsed);
    return threadSeconds() - t0;
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

void BM_ReplyPathVsBareParse(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::string bytes = replyBytes(rows);
    std::vector<double> replyTimes, readTimes, roundTrips, parseTimes, ratios, roundTripRatios;
    std::vector<double> user, sys, waits, preempted;
    for (auto _ : state) {
        const Call call = replyPathSeconds(rows);
        const double parse = bareParseSeconds(bytes);
        if (call.reply < 0) {
            state.SkipWithError("the page did not arrive as records");
            break;
        }
        replyTimes.push_back(call.reply);
        readTimes.push_back(call.read);
        roundTrips.push_back(call.roundTrip);
        parseTimes.push_back(parse);
        user.push_back(call.user);
        sys.push_back(call.sys);
        waits.push_back(call.waits);
        preempted.push_back(call.preempted);
        if (parse > 0) {
            ratios.push_back(call.reply / parse);
            roundTripRatios.push_back(call.roundTrip / parse);
        }
    }
    state.counters["reply_us"] = median(replyTimes) * 1e6;
    state.counters["read_us"] = median(readTimes) * 1e6;
    state.counters["roundtrip_us"] = median(roundTrips) * 1e6;
    state.counters["parse_us"] = median(parseTimes) * 1e6;
    state.counters["ratio_median"] = median(ratios);
    state.counters["roundtrip_ratio"] = median(roundTripRatios);
    state.counters["reply_bytes"] = double(bytes.size());
    state.counters["user_us"] = mean(user) * 1e6;
    state.counters["sys_us"] = mean(sys) * 1e6;
    state.counters["waits"] = mean(waits);
    state.counters["preempted"] = mean(preempted);
}
BENCHMARK(BM_ReplyPathVsBareParse)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Setup s;
    setup = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
