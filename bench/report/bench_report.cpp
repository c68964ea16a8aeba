// The report table's cost of one layout (width table and row heights) and one paint of the rows in
// view, with 100 and with 1,000 report rows. Layout grows with the rows; the paint must not. Goal:
// the 1,000-row case at most 12x the 100-row case, measured in one run with the cases interleaved
// (the "Interleaved" case reports the median ratio). A hover repaints one item and measures nothing.
// The event table (the same engine in its event configuration) is measured the same way; its
// columns stretch to the page, and the stretch is worked out once per layout.
#include "app/localization.h"
#include "frozen_table/frozen_table_layout.h"
#include "frozen_table/frozen_table_view.h"
#include "frozen_table/text_measurer.h"
#include "pages/report/event_columns.h"
#include "pages/report/event_table.h"
#include "pages/report/report_columns.h"
#include "pages/report/report_table_style.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using json = nlohmann::ordered_json;

// Counts the measurements a table asks for.
class CountingMeasurer : public TextMeasurer
{
public:
    qreal lineWidth(const QString &text, int pixelSize) const override
    {
        ++count;
        return TextMeasurer::platform().lineWidth(text, pixelSize);
    }
    Block block(const QString &text, int pixelSize, qreal maxWidth, int maxLines) const override
    {
        ++count;
        return TextMeasurer::platform().block(text, pixelSize, maxWidth, maxLines);
    }
    mutable qint64 count = 0;
};

// Rows shaped like the back end's, every row's texts of one length so both sizes draw alike.
TableRows reportRows(int count)
{
    TableRows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string n = QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')).toStdString();
        const json element = {
            {"id", "7f3a-" + n},
            {"site_id", 101},
            {"pools_account", {"sub-a" + n, "sub-b" + n}},
            {"miner_type", "S19 Pro"},
            {"customer", "Northwind " + n},
            {"miner_hashrate", {"110 TH/s", "95TH/s"}},
            {"hosted_count", {10, 20}},
            {"on_shelf", {9, 18}},
            {"pool_online", "27"},
            {"yesterday_hashrate", "2.9 PH/s"},
            {"hosted_online_rate", "90%"},
            {"online_rate", "96%"},
            {"computility_rate", "88%"},
            {"wait_off_shelf", {1, 2}},
            {"total_off_shelf", {5, 5}},
            {"on_site_repair", {1, 1}},
            {"send_repair", {0, 3}},
            {"wait_repair", {0, 0}},
            {"scrap", {0, 0}},
            {"wait_on_shelf", {0, 1}},
            {"today_on_shelf", {0, 2}},
            {"today_off_shelf", {1, 0}},
            {"seat_count", "120"},
            {"seat_count_usable", "14"},
            {"updater", "ops-" + n},
        };
        rows.append(*ReportColumns::todayRow(element));
    }
    return rows;
}

struct Fixture
{
    explicit Fixture(int count)
    {
        data.rows = reportRows(count);
        data.frozenColumn = ReportColumns::frozenColumn(ReportColumns::Today);
        data.scrollableColumns = ReportColumns::scrollableColumns(ReportColumns::blankRow(0), ReportColumns::Today);
        data.editableColumns = ReportColumns::editableColumns(ReportColumns::Today);
        data.actionLabel = lz(QStringLiteral("Action"));
        data.widthCorrection = 350;
        view = std::make_unique<FrozenTableView>(&data, &metrics, &style);
        view->resize(1049, view->height());
        image = QImage(1049, 700, QImage::Format_ARGB32_Premultiplied);
    }

    // Layout, then one paint of the rows in a 700 px high view at the top.
    void layoutAndPaint()
    {
        view->relayout();
        view->render(&image, QPoint(), QRegion(0, 0, 1049, 700));
    }

    int tab = ReportColumns::Today;
    FrozenTableData data;
    FrozenTableMetrics metrics{TextMeasurer::platform()};
    ReportTableStyle style{&tab};
    std::unique_ptr<FrozenTableView> view;
    QImage image;
};

// Events shaped like the back end's: two customers, a model list, a cause of two lines.
TableRows eventRows(int count)
{
    TableRows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string n = QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')).toStdString();
        const json element = {
            {"id", "9" + n},
            {"event_type", std::to_string(i % 10 + 1)},
            {"start_at", "2025-08-03T22:35:00+08:05"},
            {"end_at", "2025-08-04T02:00:00Z"},
            {"customers", {{{"id", 1}, {"name", "Hashpower " + n}}, {{"id", 2}, {"name", "北辰算力"}}}},
            {"miner_type", {"Z19 Pro", "Z19 XP"}},
            {"miner_count", "1" + n},
            {"reason", "Substation maintenance " + n + ", planned with the grid operator two weeks ahead"},
            {"updater", "ops-" + n},
        };
        rows.append(*EventColumns::todayRow(element));
    }
    return rows;
}

struct EventFixture
{
    explicit EventFixture(int count)
    {
        data.rows = eventRows(count);
        data.frozenColumn = EventColumns::frozenColumn(ReportColumns::Today);
        data.scrollableColumns =
            EventColumns::scrollableColumns(EventColumns::blankRow(ReportColumns::Today), ReportColumns::Today);
        data.editableColumns = EventColumns::editableColumns(ReportColumns::Today);
        data.actionLabel = lz(QStringLiteral("Action"));
        data.actionWidth = 60;
        data.unsplitColumns = {EventColumns::label("Event_Cause")};
        data.widthCorrection = 350;
        metrics.setPageWidth(1049);
        view = std::make_unique<FrozenTableView>(&data, &metrics, &style);
        view->resize(1049, view->height());
        image = QImage(1049, 700, QImage::Format_ARGB32_Premultiplied);
    }

    void layoutAndPaint()
    {
        view->relayout(1049 - 260);
        view->render(&image, QPoint(), QRegion(0, 0, 1049, 700));
    }

    int tab = ReportColumns::Today;
    FrozenTableData data;
    EventTableMetrics metrics{TextMeasurer::platform()};
    EventTableStyle style{&tab, &data, nullptr};
    std::unique_ptr<FrozenTableView> view;
    QImage image;
};

// One table of each size per kind, made on first use.
template <typename TableFixture> TableFixture &sized(int count)
{
    static std::unique_ptr<TableFixture> small;
    static std::unique_ptr<TableFixture> large;
    std::unique_ptr<TableFixture> &f = count <= 100 ? small : large;
    if (!f)
        f = std::make_unique<TableFixture>(count);
    return *f;
}

template <typename TableFixture> void LayoutAndPaintOf(benchmark::State &state)
{
    TableFixture &f = sized<TableFixture>(int(state.range(0)));
    for (auto _ : state) {
        CALLGRIND_TOGGLE_COLLECT;
        f.layoutAndPaint();
        CALLGRIND_TOGGLE_COLLECT;
    }
}

// Both sizes in alternation within one run; reports the median of the per-round ratios.
template <typename TableFixture> void InterleavedOf(benchmark::State &state)
{
    TableFixture &small = sized<TableFixture>(100);
    TableFixture &large = sized<TableFixture>(1000);
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        small.layoutAndPaint();
        const auto t1 = std::chrono::steady_clock::now();
        large.layoutAndPaint();
        const auto t2 = std::chrono::steady_clock::now();
        ratios.push_back(std::chrono::duration<double>(t2 - t1).count() /
                         std::max(std::chrono::duration<double>(t1 - t0).count(), 1e-9));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_1000_vs_100"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["goal"] = 12;
}

BENCHMARK(LayoutAndPaintOf<Fixture>)->Name("LayoutAndPaint")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(InterleavedOf<Fixture>)->Name("Interleaved")->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutAndPaintOf<EventFixture>)
    ->Name("EventLayoutAndPaint")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InterleavedOf<EventFixture>)->Name("EventInterleaved")->Iterations(40)->Unit(benchmark::kMillisecond);

// Counts how often one event layout works out the width table (the stretch is part of it).
class CountingEventMetrics : public EventTableMetrics
{
public:
    using EventTableMetrics::EventTableMetrics;
    mutable int finished = 0;

protected:
    void finishWidths(WidthTable &widths, const FrozenTableData &data) const override
    {
        ++finished;
        EventTableMetrics::finishWidths(widths, data);
    }
};

void EventStretchPerLayout(benchmark::State &state)
{
    FrozenTableData data;
    data.rows = eventRows(1000);
    data.frozenColumn = EventColumns::frozenColumn(ReportColumns::Today);
    data.actionLabel = lz(QStringLiteral("Action"));
    data.actionWidth = 60;
    CountingEventMetrics metrics(TextMeasurer::platform());
    metrics.setPageWidth(3000);
    int layouts = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrozenTableLayout::compute(data, metrics));
        ++layouts;
    }
    state.counters["stretches_per_layout"] = double(metrics.finished) / std::max(layouts, 1);
}
BENCHMARK(EventStretchPerLayout)->Iterations(5)->Unit(benchmark::kMillisecond);

// Moving the pointer from one item to the next repaints one item box each and measures nothing.
void HoverRepaint(benchmark::State &state)
{
    int tab = ReportColumns::Today;
    CountingMeasurer measurer;
    FrozenTableMetrics metrics(measurer);
    ReportTableStyle style(&tab);
    FrozenTableData data;
    data.rows = reportRows(1000);
    data.frozenColumn = ReportColumns::frozenColumn(ReportColumns::Today);
    data.scrollableColumns = ReportColumns::scrollableColumns(ReportColumns::blankRow(0), ReportColumns::Today);
    FrozenTableView view(&data, &metrics, &style);
    view.resize(1049, view.height());
    const QPointF first = view.itemRect(0, data.frozenColumn, 0).center();
    const QPointF second = view.itemRect(0, data.frozenColumn, 1).center();
    const qint64 before = measurer.count;
    bool flip = false;
    for (auto _ : state) {
        const QPointF at = flip ? first : second;
        flip = !flip;
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.frozenPane(), &move);
    }
    state.counters["measures"] = double(measurer.count - before);
}
BENCHMARK(HoverRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
