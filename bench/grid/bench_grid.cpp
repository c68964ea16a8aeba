// The grid's cost must not grow with the rows it holds: appending a page of rows (as a list page
// appends it: numbered on from the rows held, then announced) and painting a full viewport, each
// with few and with very many rows held.
//
// The *Ratio cases hold both grids at once and run the two sizes in turn within every round, so a
// change of machine load hits both alike; they report the median of the per-round ratios
// (100,000 rows held / 100 rows held; goal: about 1). The single-size cases are for callgrind.
//
// BM_ReloadReadAloud runs only with the accessibility bridge (scripts/with_atspi.sh): a reload of a
// grid whose cells a screen reader has read.
#include "app/even/event_bus.h"
#include "bench_timing.h"
#include "list_page/list_page_support.h"
#include "screen_reader.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/tv_items_view.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

// Under callgrind with --collect-atstart=no, only the timed parts are counted, which
// gives repeatable instruction counts; elsewhere the toggle does nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

struct BenchRow
{
    qint64 index = 0;
    QString ip;
    double rate = 0;
};
using BenchRowPtr = std::shared_ptr<BenchRow>;
// The grid with its refill reachable: the interleaved cases refill one grid directly instead of
// announcing the change to every grid.
class BenchGrid : public TvItemsView<BenchRowPtr>
{
public:
    using TvItemsView::TvItemsView;
    void refillNow(const TavroTableEven &change = {}) { refill(change); }
};

constexpr int pageSize = 100;
constexpr int columnCount = 50;

void appendRows(QList<BenchRowPtr> &rows, int count)
{
    const int from = int(rows.size());
    for (int i = 0; i < count; ++i) {
        const int n = from + i + 1;
        // Texts of one length whatever the row number, so that both sizes draw the same glyphs and
        // the comparison measures the grid rather than longer numbers.
        const QString ip = QStringLiteral("10.%1.%2.%3")
                               .arg(n / 65536, 3, 10, QLatin1Char('0'))
                               .arg((n / 256) % 256, 3, 10, QLatin1Char('0'))
                               .arg(n % 256, 3, 10, QLatin1Char('0'));
        rows.append(std::make_shared<BenchRow>(BenchRow{n, ip, 100 + (n % 1000) * 0.37}));
    }
}

// Fifty text columns as the miners table has them: a value, a grey unit and a copy icon on hover.
std::shared_ptr<TvColumnList<BenchRowPtr>> columns()
{
    auto list = std::make_shared<TvColumnList<BenchRowPtr>>();
    for (int c = 0; c < columnCount; ++c) {
        TvItemsViewColumnDef<BenchRowPtr>::Options options;
        const QString title = QStringLiteral("Column ") + QString::number(c);
        options.buildColumnHeader = [title](QWidget *, TvItemsViewState<BenchRowPtr> &) {
            TvCellContent content;
            content.text = title;
            content.fontSize = 14;
            content.textColor = QColor(0xFF999999);
            return content;
        };
        options.buildDisplay = [c](QWidget *, const BenchRowPtr &row, const TvItemsViewDisplayInfo &) {
            TvCellContent content;
            content.fontSize = 14;
            content.textColor = QColor(0xFF333333);
            content.copyable = true;
            if (c == 0) {
                content.text = QStringLiteral("%1").arg(row->index, 6, 10, QLatin1Char('0'));
            } else if (c % 3 == 1) {
                content.text = row->ip;
            } else {
                content.text = QString::number(row->rate + c, 'f', 2);
                content.unit = QStringLiteral("TH/s");
            }
            return content;
        };
        list->append(std::make_shared<TvItemsViewColumnDef<BenchRowPtr>>(QStringLiteral("col") + QString::number(c),
                                                                         c == 0 ? 50 : 130, options));
    }
    return list;
}

// Runs the event loop until the work an event started has ended: a refill's row layout and its
// repaint each come one turn of the loop after the event that caused them.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Fixture
{
    explicit Fixture(int held) : rows(std::make_shared<QList<BenchRowPtr>>())
    {
        appendRows(*rows, held);
        makeGrid();
        // Somewhere in the middle, as an operator would be.
        grid->verticalBar()->setValue(grid->verticalBar()->maximum() / 2);
        grid->horizontalBar()->setValue(600);
        settle();
    }
    // A grid of the rows, shown.
    void makeGrid()
    {
        TvItemsViewSelectionSettings selection;
        selection.showSelectBox = true;
        grid = std::make_unique<BenchGrid>(columns(), rows, TvItemsViewSettings<BenchRowPtr>({}, selection, 40, 40));
        grid->resize(1400, 760);
        grid->show();
        settle();
    }
    std::shared_ptr<QList<BenchRowPtr>> rows;
    std::unique_ptr<BenchGrid> grid;
};

// The page appends a page of rows and announces it; the grid refills and draws what changed.
void BM_AppendPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    const bool announced = state.range(1) != 0;
    Fixture f(held);
    QList<BenchRowPtr> page;
    appendRows(page, pageSize);
    for (auto _ : state) {
        CALLGRIND_TOGGLE_COLLECT;
        ListPageSupport::appendNumbered(*f.rows, page);
        eventBus().fire(announced ? TavroTableEven{f.rows.get(), held} : TavroTableEven{});
        settle();
        CALLGRIND_TOGGLE_COLLECT;
        state.PauseTiming();
        // Back to the held rows so every round appends to the same amount; the list keeps its spare
        // room, as a list grown page by page has it between the times it grows.
        f.rows->resize(held);
        eventBus().fire(TavroTableEven{});
        settle();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = held;
}
// Args: rows held; 1 when the append is announced as one (see BM_AppendPageRatio).
BENCHMARK(BM_AppendPage)
    ->Args({100, 1})
    ->Args({100000, 1})
    ->Args({100, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// One full paint of the body's viewport (every visible cell of the fifty columns).
void BM_PaintViewport(benchmark::State &state)
{
    const int held = int(state.range(0));
    Fixture f(held);
    QWidget *viewport = f.grid->body()->viewport();
    for (auto _ : state) {
        CALLGRIND_TOGGLE_COLLECT;
        viewport->repaint();
        CALLGRIND_TOGGLE_COLLECT;
    }
    state.counters["rows_held"] = held;
}
BENCHMARK(BM_PaintViewport)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

using BenchTiming::median;
using BenchTiming::threadSeconds;

// One round: the same work on the small and on the large grid, one right after the other. While
// one grid is measured the other is kept from painting. work(f) returns the seconds of its timed
// part.
template <class Work> void interleaved(benchmark::State &state, Fixture &small, Fixture &large, Work work)
{
    std::vector<double> smallTimes;
    std::vector<double> largeTimes;
    std::vector<double> ratios;
    const auto measure = [&work](Fixture &measured, Fixture &idle) {
        idle.grid->setUpdatesEnabled(false);
        const double seconds = work(measured);
        idle.grid->setUpdatesEnabled(true);
        settle();
        return seconds;
    };
    for (auto _ : state) {
        const double s = measure(small, large);
        const double l = measure(large, small);
        smallTimes.push_back(s);
        largeTimes.push_back(l);
        if (s > 0)
            ratios.push_back(l / s);
    }
    state.counters["small_us"] = median(smallTimes) * 1e6;
    state.counters["large_us"] = median(largeTimes) * 1e6;
    state.counters["ratio_median"] = median(ratios);
}

// Arg 1: the append announced as the list pages announce it; 0: announced as any change, so the
// grid compares the rows it shows (every refill did so before appends were announced).
void BM_AppendPageRatio(benchmark::State &state)
{
    const bool announced = state.range(0) != 0;
    Fixture small(100);
    Fixture large(100000);
    QList<BenchRowPtr> page;
    appendRows(page, pageSize);
    // Each grid refills only when told; the other one stays out of the measured round.
    eventBus().cancelAll(small.grid.get());
    eventBus().cancelAll(large.grid.get());
    interleaved(state, small, large, [&page, announced](Fixture &f) {
        const qsizetype held = f.rows->size();
        const double t0 = threadSeconds();
        ListPageSupport::appendNumbered(*f.rows, page);
        f.grid->refillNow(announced ? TavroTableEven{f.rows.get(), held} : TavroTableEven{});
        settle();
        const double t1 = threadSeconds();
        f.rows->resize(held);
        f.grid->refillNow();
        settle();
        return t1 - t0;
    });
}
BENCHMARK(BM_AppendPageRatio)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PaintViewportRatio(benchmark::State &state)
{
    Fixture small(100);
    Fixture large(100000);
    interleaved(state, small, large, [](Fixture &f) {
        const double t0 = threadSeconds();
        f.grid->body()->viewport()->repaint();
        return threadSeconds() - t0;
    });
}
BENCHMARK(BM_PaintViewportRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A reload of a grid of 100 rows whose every cell a screen reader has read (the reading is not
// timed): the grid takes the new rows as the list pages do now (arg 0), or goes and a grid is made
// anew for them, as the pages did before (arg 1). Reports this thread's CPU time and the wall time
// of the reload, and the longest the thread took to answer a posted event meanwhile, on the clock
// and in its own CPU time (goal: under 0.5 s). Needs the accessibility bridge:
//   scripts/with_atspi.sh build-bench/bench/grid/bench_grid --benchmark_filter=ReloadReadAloud
void BM_ReloadReadAloud(benchmark::State &state)
{
    const bool replaceGrid = state.range(0) != 0;
    // The bridge comes up once its bus has answered.
    const QDeadlineTimer bridgeDeadline(10000);
    while (!QAccessible::isActive() && !bridgeDeadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!QAccessible::isActive()) {
        state.SkipWithError("no accessibility bridge: run under scripts/with_atspi.sh");
        return;
    }
    ScreenReader reader;
    if (!reader.start()) {
        state.SkipWithError(qPrintable(reader.why()));
        return;
    }
    auto f = std::make_unique<Fixture>(pageSize);
    std::vector<double> cpu, wall, answer, answerCpu;
    for (auto _ : state) {
        state.PauseTiming();
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(f->grid->body());
        if (!reader.readTable(table, 600000) || reader.rowsRead().size() != pageSize) {
            state.SkipWithError(qPrintable(QStringLiteral("the reading failed: ") + reader.why()));
            return;
        }
        auto rows = std::make_shared<QList<BenchRowPtr>>();
        appendRows(*rows, pageSize);
        state.ResumeTiming();
        LoopAnswer answered;
        QElapsedTimer elapsed;
        elapsed.start();
        const double t0 = threadSeconds();
        if (replaceGrid) {
            f->grid.reset();
            f->rows = rows;
            f->makeGrid();
        } else {
            f->rows = rows;
            f->grid->showRows(rows);
        }
        settle();
        cpu.push_back(threadSeconds() - t0);
        wall.push_back(elapsed.nsecsElapsed() * 1e-9);
        // The last probe is answered once the reload is done.
        QCoreApplication::processEvents();
        answer.push_back(double(answered.longestMs()));
        answerCpu.push_back(double(answered.longestCpuMs()));
    }
    state.counters["cpu_ms"] = median(cpu) * 1e3;
    state.counters["wall_ms"] = median(wall) * 1e3;
    state.counters["answer_ms_max"] = answer.empty() ? 0 : *std::max_element(answer.begin(), answer.end());
    state.counters["answer_cpu_ms_max"] = answerCpu.empty() ? 0 : *std::max_element(answerCpu.begin(), answerCpu.end());
}
BENCHMARK(BM_ReloadReadAloud)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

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
