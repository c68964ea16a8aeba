// The grid's cost must not grow with the rows it holds: appending a page of rows and painting a
// full viewport, each with few and with very many rows held.
#include "app/even/event_bus.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/tv_items_view.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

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
    int n = 0;
    QString ip;
    double rate = 0;
};
using BenchRowPtr = std::shared_ptr<BenchRow>;
using BenchGrid = TvItemsView<BenchRowPtr>;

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
                content.text = QStringLiteral("%1").arg(row->n, 6, 10, QLatin1Char('0'));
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

struct Fixture
{
    explicit Fixture(int held) : rows(std::make_shared<QList<BenchRowPtr>>())
    {
        appendRows(*rows, held);
        TvItemsViewSelectionSettings selection;
        selection.showSelectBox = true;
        grid = std::make_unique<BenchGrid>(columns(), rows, TvItemsViewSettings<BenchRowPtr>({}, selection, 40, 40));
        grid->resize(1400, 760);
        grid->show();
        QCoreApplication::processEvents();
        // Somewhere in the middle, as an operator would be.
        grid->verticalBar()->setValue(grid->verticalBar()->maximum() / 2);
        grid->horizontalBar()->setValue(600);
        QCoreApplication::processEvents();
    }
    std::shared_ptr<QList<BenchRowPtr>> rows;
    std::unique_ptr<BenchGrid> grid;
};

// The page appends a page of rows and announces it; the grid refills and draws what changed.
void BM_AppendPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    Fixture f(held);
    QList<BenchRowPtr> page;
    appendRows(page, pageSize);
    for (auto _ : state) {
        CALLGRIND_TOGGLE_COLLECT;
        f.rows->append(page);
        eventBus().fire(TavroTableEven{});
        QCoreApplication::processEvents();
        CALLGRIND_TOGGLE_COLLECT;
        state.PauseTiming();
        // Back to the held rows so every round appends to the same amount.
        f.rows->resize(held);
        eventBus().fire(TavroTableEven{});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = held;
}
BENCHMARK(BM_AppendPage)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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
