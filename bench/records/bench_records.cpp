// A miners page reply read into records through the client's real reply path, against the bare
// nlohmann::ordered_json parse of the same reply bytes (the reference). The simulated back end serves
// its own miner rows (every member a list row has, as the back end sends them) from a thread of its
// own, so the console's thread does only the console's work: send, read the reply, parse it with
// simdjson straight into the result and the records.
//
// Goal: reply bytes to records through the real reply path at most 0.35 times the bare parse, for
// 100 and 1,000 rows.
//
// The two cases run in turn within every round and are timed in this thread's CPU time (the back
// end's thread and the network thread are left out, and so is the time other processes take on a
// shared machine); `ratio_median` is the median of the per-round ratios reply path / bare parse.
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

#include <algorithm>
#include <ctime>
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

QString pageUrl()
{
    return Endpoints::siteUrl(QLatin1String(Endpoints::minerListPage), siteId);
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
    QNetworkRequest request{QUrl(pageUrl())};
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

// One page through DioUtils as the list pages read it: request out, reply in, its records read from
// the bytes, the result handed over. Returns the thread's CPU seconds up to the records, or a
// negative value on failure.
[[gnu::noinline]] double replyPathSeconds(int rows)
{
    bool done = false;
    double seconds = -1;
    const json body = pageBody(rows);
    auto page = std::make_shared<std::optional<MinerListPageEntity>>();
    const double t0 = threadSeconds();
    DioUtils::getInstance().postRequest(pageUrl(), nullptr, body, nullptr, TypedReads::recordReader(page),
                                        [&done, &seconds, page, rows, t0](const ResponseInfo &info) {
                                            if (info.success && *page && (*page)->items.size() == rows)
                                                seconds = threadSeconds() - t0;
                                            benchmark::DoNotOptimize(*page);
                                            done = true;
                                        });
    waitFor(done);
    page->reset(); // freed inside, as the bare parse frees its tree
    return seconds;
}

[[gnu::noinline]] double bareParseSeconds(const std::string &bytes)
{
    const double t0 = threadSeconds();
    json parsed = json::parse(bytes);
    benchmark::DoNotOptimize(parsed);
    return threadSeconds() - t0;
}

void BM_ReplyPathVsBareParse(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::string bytes = replyBytes(rows);
    std::vector<double> replyTimes;
    std::vector<double> parseTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double reply = replyPathSeconds(rows);
        const double parse = bareParseSeconds(bytes);
        if (reply < 0) {
            state.SkipWithError("the page did not arrive as records");
            break;
        }
        replyTimes.push_back(reply);
        parseTimes.push_back(parse);
        if (parse > 0)
            ratios.push_back(reply / parse);
    }
    state.counters["reply_us"] = median(replyTimes) * 1e6;
    state.counters["parse_us"] = median(parseTimes) * 1e6;
    state.counters["ratio_median"] = median(ratios);
    state.counters["reply_bytes"] = double(bytes.size());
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
