// A keystroke in an octet field of the IP range batch-add dialog with 1 and with 100 rows: the
// dialog rebuilds after every change, which should cost little more with many rows (the rows'
// fields are brought in line, never made anew). KeystrokeRatio times both sizes in turns in one
// run and reports the ratio.
#include "app/localization.h"
#include "pages/ipranges/iprange_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct OpenDialog
{
    std::unique_ptr<QWidget> window;
    DialogFrame *dialog = nullptr;
    QLineEdit *field = nullptr;

    explicit OpenDialog(int rows)
    {
        window = std::make_unique<QWidget>();
        window->resize(1206, 720);
        window->show();
        SiteListChildsEntity area;
        area.site_id = 101001;
        area.name = QStringLiteral("A区");
        dialog = DialogHelper::showIpPoolAddDialog(window.get(), {area}, {}, QStringLiteral("批量添加"));
        auto *add = dialog->findChild<QToolButton *>(QStringLiteral("ipAddRow"));
        for (int i = 1; i < rows; ++i)
            add->click();
        field = dialog->findChildren<QLineEdit *>(QStringLiteral("ip1")).first();
        field->setFocus();
        QCoreApplication::processEvents();
    }
    ~OpenDialog()
    {
        dialog->cancelButton()->click();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // One digit typed and taken back: two keystrokes, each with its rebuild and repaint.
    void keystrokes()
    {
        QTest::keyClick(field, Qt::Key_5);
        QCoreApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
};

void Keystroke(benchmark::State &state)
{
    OpenDialog open(int(state.range(0)));
    for (auto _ : state)
        open.keystrokes();
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(Keystroke)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void KeystrokeRatio(benchmark::State &state)
{
    constexpr int perTurn = 200;
    qint64 ns[2] = {0, 0};
    qint64 keys = 0;
    for (auto _ : state) {
        for (int which = 0; which < 2; ++which) {
            OpenDialog open(which == 0 ? 1 : 100);
            open.keystrokes(); // warm
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < perTurn; ++i)
                open.keystrokes();
            ns[which] += timer.nsecsElapsed();
        }
        keys += 2 * perTurn;
    }
    state.counters["ns_per_key_1_row"] = double(ns[0]) / double(keys);
    state.counters["ns_per_key_100_rows"] = double(ns[1]) / double(keys);
    state.counters["ratio"] = double(ns[1]) / double(ns[0]);
}
BENCHMARK(KeystrokeRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
