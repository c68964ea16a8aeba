// The file page's costs must not grow with the size of a folder or of the transfer list: reading a
// listing (per entry), painting a full view, and one progress report, each with few and with many
// entries held. Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N
// to compare the sizes within one run.
#include "models/oss_model.h"
#include "pages/files/file_entry_view.h"
#include "pages/files/transfer_list_page.h"
#include "provider/transfers_provider.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>

#include "net/json_instance.h"
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using json = nlohmann::ordered_json;

// A listing as the service sends it; names of one length so both sizes draw the same glyphs.
std::string listingText(int entries)
{
    json files = json::array();
    for (int i = 0; i < entries; ++i) {
        // Every fifth entry is a folder (i = 0, 5, 10, …), so 50 entries give 10 folders and 40
        // files.
        const bool folder = i % 5 == 0;
        // Adding 100000 keeps the number six digits for any count up to 900000, so every name has
        // one length and only folders lack the ".txt" suffix.
        const std::string name = (folder ? "folder-" : "file-") + std::to_string(100000 + i) + (folder ? "" : ".txt");
        files.push_back(json{{"title", name},
                             {"full_path", "bulk/" + name + (folder ? "/" : "")},
                             {"is_folder", folder},
                             {"is_file", !folder},
                             {"suffix", folder ? "" : ".txt"},
                             {"size", 1000 + i},
                             {"modify_time", 1700000000 + i},
                             {"modify_time_str", "2023-11-14 22:13:20"}});
    }
    // The array sits under "files" beside the status fields, which is where the reader looks for
    // it.
    return json{{"files", files}, {"message", "ok"}, {"success", true}}.dump();
}

void BM_ReadListing(benchmark::State &state)
{
    const int entries = int(state.range(0));
    // The text is built once, outside the loop, so each round times only the parse and the model
    // fill.
    const std::string text = listingText(entries);
    FileEntryModel model;
    for (auto _ : state) {
        CALLGRIND_TOGGLE_COLLECT;
        const auto listing = OssModel::fromJson(json::parse(text));
        // An empty list stands in when the listing has no "files", so setItems is always called.
        model.setItems(listing->files.value_or(QList<OssModelItems>()));
        CALLGRIND_TOGGLE_COLLECT;
        // The row count is read after collection stops, so it is not counted, but it keeps the
        // fill from being optimised away.
        benchmark::DoNotOptimize(model.rowCount());
    }
    // Counting entries rather than rounds gives a per-entry rate that compares directly across 50
    // and 5000.
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_ReadListing)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PaintView(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const bool grid = state.range(1) != 0;
    FileEntryView view;
    view.resize(1000, 600);
    view.setGrid(grid);
    view.entries()->setItems(OssModel::fromJson(json::parse(listingText(entries)))->files.value());
    view.show();
    // One pass of the event loop lets the view lay out its first show before any paint is timed.
    QApplication::processEvents();
    // One image the viewport's size is reused, so no round pays for an allocation.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        CALLGRIND_TOGGLE_COLLECT;
        QPainter painter(&image);
        view.viewport()->render(&painter);
        // The painter is ended inside the counted part, so finishing the paint is measured too.
        painter.end();
        CALLGRIND_TOGGLE_COLLECT;
    }
}
// Each pair is the entry count, then 0 for the list layout or 1 for the grid.
BENCHMARK(BM_PaintView)
    ->Args({50, 0})
    ->Args({5000, 0})
    ->Args({50, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

void BM_ProgressReport(benchmark::State &state)
{
    const int records = int(state.range(0));
    TransfersProvider transfers;
    for (int i = 0; i < records; ++i)
        transfers.updateData(TransfersModel::make(QStringLiteral("bulk/file-%1.txt").arg(100000 + i), 1 << 20, 0,
                                                  TransfersModel::Download));
    // The model is built after all records are held, so filling the list is never timed.
    TransferListModel model(transfers);
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new TransferRowDelegate(&view));
    view.setUniformItemSizes(true);
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents(); // the view lays its rows out once, outside the timed part
    // The busy record sits mid-list: with 10 records it is file-100005.txt, with 5000 it is
    // file-102500.txt.
    const QString busy = QStringLiteral("bulk/file-%1.txt").arg(100000 + records / 2);
    qint64 count = 0;
    for (auto _ : state) {
        // The count rises 4096 per round and wraps to 0 after 256 rounds, so it stays below the
        // 1<<20 size.
        count = (count + 4096) % (1 << 20);
        CALLGRIND_TOGGLE_COLLECT;
        transfers.updateData(TransfersModel::make(busy, 1 << 20, count, TransfersModel::Download));
        model.flush();
        CALLGRIND_TOGGLE_COLLECT;
    }
}
BENCHMARK(BM_ProgressReport)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken its own options from argv, so the benchmark sees only what is
    // left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
