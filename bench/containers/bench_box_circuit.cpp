// Repainting one cooling-circuit body: with unchanged figures, with new figures each time, and a
// plain widget that paints the same pictures and laid-out texts as the floor to compare with. The
// heap allocations of each repaint are counted with a counting operator new ("allocs" per
// iteration). The cases are registered in turns, so a busy machine slows all of them alike.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/containers/bench_box_circuit
//
// Repeatable counts: a fixed number of iterations (ZORVEK_BENCH_ITERATIONS) under callgrind,
// collecting inside one case only, e.g.
//
//   ZORVEK_BENCH_ITERATIONS=200 QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind
//       --collect-atstart=no --toggle-collect='*newFigures*' build-bench/bench/containers/bench_box_circuit
//       --benchmark_filter='NewFigures/round:1'
// (one command line)
#include "app/localization.h"
#include "pages/containers/box_circuit_body.h"
#include "ui/app_images.h"

#include <QApplication>
#include <QPainter>
#include <QStaticText>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> allocations{0};

void *allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}
void *operator new[](std::size_t size)
{
    return allocate(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using json = nlohmann::ordered_json;

// Builds the details from JSON with every reading raised by shift. The fan frequency is an
// integer, 50 + int(shift * 10), so a shift of 1.5 gives 65. The result of fromJson is
// dereferenced without a check, so these keys must parse.
BoxDetailsEntity figures(double shift)
{
    const json d = {{"A_supply_liquid_temp", 32 + shift},       {"A_return_liquid_temp", 38.45 + shift},
                    {"A_supply_liquid_pressure", 0.32 + shift}, {"A_return_liquid_pressure", 0.18 + shift},
                    {"A_supply_liquid_flow", 42.5 + shift},     {"A_bypass_valve_flow_ratio", 37.26 + shift},
                    {"A_fan_frequency", 50 + int(shift * 10)}};
    return *BoxDetailsEntity::fromJson(d);
}

// The floor: the same pictures and laid-out texts at the body's places, painted as they are.
class PlainPictures : public QWidget
{
public:
    // Copies the body's layout. For each diagram element it takes a scaled picture, or a solid
    // pipe filled with its from colour, plus its label. It then adds the tag names and three fan
    // icons, so the plain widget draws what the body draws.
    explicit PlainPictures(const BoxCircuitBody &body)
    {
        const auto &elements = BoxDiagram::elements();
        for (int i = 0; i < BoxDiagram::elementCount; ++i) {
            const BoxDiagram::Element &e = elements[i];
            const QPoint at = body.elementPosition(i);
            if (e.image) {
                const QSizeF own = AppImages::defaultSize(QString::fromLatin1(e.image));
                // Width comes from the element and height keeps the image's own aspect. For
                // example, width 100 over an own size of 200×100 gives 100×50.
                const QSize size(qRound(e.size.w), qRound(e.size.w * own.height() / own.width()));
                m_pixmaps.push_back({at, AppImages::pixmap(QString::fromLatin1(e.image), size)});
            } else if (e.kind == BoxDiagram::Kind::Pipe) {
                QPixmap pipe(QSize(int(e.size.w), int(e.size.h)));
                pipe.fill(QColor::fromRgba(e.from));
                m_pixmaps.push_back({at, pipe});
            }
            if (e.label)
                addText(at, lz(QString::fromLatin1(e.label)));
        }
        for (int i = 0; i < body.tagCount(); ++i)
            addText(body.tagRect(i).topLeft(), body.tagName(i));
        // Three fan icons stacked 117 px apart, at y 60, 177 and 294.
        for (int i = 0; i < 3; ++i)
            m_pixmaps.push_back(
                {QPoint(60, 60 + 117 * i),
                 AppImages::pixmap(QStringLiteral("images/icon_box_tu_fengshan.png"), QSize(107, 107))});
        m_font = QApplication::font();
        m_font.setPixelSize(12);
        // The texts are laid out once here with the 12 px font, so each paintEvent only draws
        // them.
        for (auto &text : m_texts)
            text.second.prepare(QTransform(), m_font);
        m_pen = QPen(QColor(0xFF999999));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pictures are drawn first and texts after, so texts lie on top.
        for (const auto &[at, pixmap] : m_pixmaps)
            painter.drawPixmap(at, pixmap);
        painter.setFont(m_font);
        painter.setPen(m_pen);
        for (const auto &[at, text] : m_texts)
            painter.drawStaticText(at, text);
    }

private:
    void addText(const QPoint &at, const QString &text)
    {
        QStaticText staticText(text);
        staticText.setTextFormat(Qt::PlainText);
        m_texts.emplace_back(at, staticText);
    }

    std::vector<std::pair<QPoint, QPixmap>> m_pixmaps;
    std::vector<std::pair<QPoint, QStaticText>> m_texts;
    QFont m_font;
    QPen m_pen;
};

// first and second are the two figure sets that newFigures swaps between. The body must be resized
// before plain is built, because PlainPictures reads the body's element and tag positions.
struct Scene
{
    BoxDetailsEntity first = figures(0);
    BoxDetailsEntity second = figures(1.5);
    BoxCircuitBody body{BoxBoard::A};
    std::unique_ptr<PlainPictures> plain;

    Scene()
    {
        body.resize(1055, BoxCircuitBody::bodyHeight);
        body.setDetails(&first);
        body.show();
        // Each widget is shown and painted once, and events are processed, before any case runs.
        // This keeps the first paint out of every measurement.
        body.repaint();
        plain = std::make_unique<PlainPictures>(body);
        plain->resize(body.size());
        plain->show();
        plain->repaint();
        QCoreApplication::processEvents();
    }
};

Scene *scene = nullptr;

// The tally is zeroed before each step and counted only while the step runs. kAvgIterations
// divides the total by the iteration count, so 400 allocations over 200 iterations report allocs =
// 2.
template <typename Step> void measure(benchmark::State &state, Step step)
{
    long long allocs = 0;
    // counting is set only around step(), so the library's own work between iterations is not
    // counted.
    for (auto _ : state) {
        allocations = 0;
        counting = true;
        step();
        counting = false;
        allocs += allocations;
    }
    state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}

void unchangedFigures(benchmark::State &state)
{
    measure(state, [] { scene->body.repaint(); });
}

// flip is local to each run and toggles every iteration. Each repaint therefore follows a
// setDetails with the other set of figures.
void newFigures(benchmark::State &state)
{
    bool flip = false;
    measure(state, [&flip] {
        flip = !flip;
        scene->body.setDetails(flip ? &scene->second : &scene->first);
        scene->body.repaint();
    });
}

void plainWidget(benchmark::State &state)
{
    measure(state, [] { scene->plain->repaint(); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The language is set before the Scene is built, since the scene's labels and tag texts are
    // read in its constructor.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    Scene theScene;
    scene = &theScene;
    // Unset or zero leaves the iteration count to the library. A positive value fixes it, so
    // callgrind counts repeat from run to run.
    const int iterations = qEnvironmentVariableIntValue("ZORVEK_BENCH_ITERATIONS");
    const auto add = [iterations](const std::string &name, void (*run)(benchmark::State &)) {
        benchmark::internal::Benchmark *bench = benchmark::RegisterBenchmark(name.c_str(), run);
        bench->Unit(benchmark::kMicrosecond);
        if (iterations > 0)
            bench->Iterations(iterations);
    };
    // Three rounds each register all three cases in the same order. The run order interleaves
    // them, for example RepaintUnchanged/round:1, RepaintNewFigures/round:1,
    // RepaintPlainWidget/round:1, then round:2.
    for (int round = 1; round <= 3; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        add("RepaintUnchanged" + suffix, unchangedFigures);
        add("RepaintNewFigures" + suffix, newFigures);
        add("RepaintPlainWidget" + suffix, plainWidget);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The global is cleared while theScene still exists, before its destructor runs at the end of
    // main.
    scene = nullptr;
    return 0;
}
