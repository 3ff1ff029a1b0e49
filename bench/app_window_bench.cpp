// The same pointer event with the real window: the canvas is painted and
// handed to the window system before the handler returns. Needs an X server,
// for instance: xvfb-run -s "-screen 0 2560x1600x24" build/release/bench/app_window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "app/event_dispatch.h"
#include "app/qt/main_window.h"

namespace tessary {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_WindowCanvasEventMosaicStroke(benchmark::State& state) {
    MainWindow window;
    window.startUp(std::nullopt);
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    Shell& shell = window.shell();
    Image picture = *createImage(kWidth, kHeight, 24);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i * 7 + i / 4099);
    shell.state.images.put(workImage, std::move(picture));
    shell.canvas.resize(kWidth, kHeight);
    window.resizeCanvas(kWidth, kHeight);
    shell.state.blockSize = 15;
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const CanvasEvent event{CanvasEventKind::MouseMove, 40 + (step * 37) % (kWidth - 200),
                                40 + (step * 23) % (kHeight - 200), LeftButton};
        ++step;
        dispatchEvent(shell, AppEvent::canvasInput(event));
    }
    shell.state.images = ImageStore();
}
BENCHMARK(BM_WindowCanvasEventMosaicStroke)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
