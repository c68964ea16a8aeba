// The time-series chart's cost per point must stay flat: building a chart from its reply, and what
// one pointer move computes (pick, dot colours, tooltip texts) without the repaint, each with a day
// of minutes (1,440 points a line) and ten times that. Compare the rates of one run, e.g.
//   bench_charts --benchmark_enable_random_interleaving=true --benchmark_repetitions=5
// The first paint is measured on its own, as its cost follows the plot's width rather than the points.
#include "charts/line_chart_model.h"
#include "charts/line_chart_plot.h"
#include "charts/line_chart_sample12.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using json = nlohmann::ordered_json;

constexpr qint64 start = 1714896000000;

// One line of n minutes; values as the back end sends them, some as texts.
json line(int n, double base)
{
    json points = json::array();
    for (int i = 0; i < n; ++i) {
        const double value = base + 10 * std::sin(i / 50.0) + (i % 7) * 0.25;
        if (i % 3 == 0)
            points.push_back(json::array({start + qint64(i) * 60'000, std::to_string(value)}));
        else
            points.push_back(json::array({start + qint64(i) * 60'000, value}));
    }
    return points;
}

json powerReply(int n)
{
    return {{"unit", "MW"}, {"local", line(n, 90)}, {"outside", line(n, 70)}, {"power_price", line(n, 40)}};
}

// A chart of the dashboard's size: new state, series read, axis texts and the lines' screen points.
void BM_BuildChart(benchmark::State &state)
{
    const int n = int(state.range(0));
    const json reply = powerReply(n);
    QWidget host;
    host.resize(1206, 720);
    for (auto _ : state) {
        state.PauseTiming();
        json copy = reply;
        state.ResumeTiming();
        CALLGRIND_TOGGLE_COLLECT;
        auto *chart = new LineChartSample12(std::move(copy), false, false, true, &host);
        chart->resize(680, 158);
        chart->state()->buildSeries();
        chart->rebuild();
        benchmark::DoNotOptimize(chart->plot()->leftLabels().size());
        CALLGRIND_TOGGLE_COLLECT;
        state.PauseTiming();
        delete chart;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n * 3);
    state.counters["points_per_line"] = n;
}
BENCHMARK(BM_BuildChart)->Arg(1440)->Arg(14400)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first paint after a build: lines, areas and axis texts drawn into the chart's cache.
void BM_PaintChart(benchmark::State &state)
{
    const int n = int(state.range(0));
    QWidget host;
    host.resize(1206, 720);
    auto *chart = new LineChartSample12(powerReply(n), false, false, true, &host);
    chart->resize(680, 158);
    chart->state()->buildSeries();
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart->rebuild();
        CALLGRIND_TOGGLE_COLLECT;
        chart->plot()->render(&image);
        CALLGRIND_TOGGLE_COLLECT;
    }
    state.SetItemsProcessed(state.iterations() * n * 3);
    state.counters["points_per_line"] = n;
}
BENCHMARK(BM_PaintChart)->Arg(1440)->Arg(14400)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One pointer move over the plot: the pick on every line, the dot colours and the tooltip entries.
void BM_PointerMove(benchmark::State &state)
{
    const int n = int(state.range(0));
    LineChartSample12State chart(powerReply(n), false, false);
    chart.buildSeries();
    const QRectF plot(52, 0, 576, 118);
    const QList<const LinePoints *> lines = chart.lines();
    int step = 0;
    for (auto _ : state) {
        // Sweep the width so every move lands on another point.
        const double x = plot.left() + (step++ % 577);
        CALLGRIND_TOGGLE_COLLECT;
        const auto info = LineChartModel::pointerInfo(lines, false, false, chart.unit(), x, plot, chart.lastIndex());
        CALLGRIND_TOGGLE_COLLECT;
        benchmark::DoNotOptimize(info.entries.size());
    }
    state.counters["points_per_line"] = n;
}
BENCHMARK(BM_PointerMove)->Arg(1440)->Arg(14400)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
