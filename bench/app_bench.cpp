// One pointer event over a full-HD picture, as the window handles it: the
// brush snaps, paints a mosaic square at the largest block size and the whole
// canvas buffer is redrawn with the frame. No screen: the platform only counts.
#include <benchmark/benchmark.h>

#include "app/event_dispatch.h"
#include "app/platform.h"
#include "bench/busy_picture.h"

namespace tessary {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct SilentPlatform : Platform {
    std::string chooseFileToOpen() override { return {}; }
    void showError(const std::string&) override {}
    ScreenSize desktopSize() override { return {3840, 2160}; }
    ScreenRect availableArea() override { return {0, 0, 3840, 2160}; }
    WindowChrome windowChrome() override { return {}; }
    void moveWindow(int, int) override {}
    void resizeCanvas(int, int) override {}
    void setTitle(const std::string&) override {}
    void setMenuCheck(int, bool) override {}
    void showCanvas(const CanvasBuffer&, const CanvasView&, const PixelRect&) override {
        benchmark::ClobberMemory();
    }
    void quit() override {}
};

// The pointer wanders over the picture so that no two squares are alike.
CanvasEvent wanderingPointer(int step, int buttons) {
    return {CanvasEventKind::MouseMove, 40 + (step * 37) % (kWidth - 200),
            40 + (step * 23) % (kHeight - 200), buttons};
}

void runEvents(benchmark::State& state, int buttons) {
    SilentPlatform platform;
    Shell shell(platform);
    shell.state.images.put(workImage, busyPicture(kWidth, kHeight, 24));
    shell.canvas.resize(kWidth, kHeight);
    shell.state.blockSize = 15;
    int step = 0;
    for (auto _ : state)
        dispatchEvent(shell, AppEvent::canvasInput(wanderingPointer(step++, buttons)));
}

void BM_CanvasEventMosaicStroke(benchmark::State& state) { runEvents(state, LeftButton); }
BENCHMARK(BM_CanvasEventMosaicStroke)->Unit(benchmark::kMillisecond);

// The frame alone, for comparison: what every pointer move costs.
void BM_CanvasEventFrameOnly(benchmark::State& state) { runEvents(state, 0); }
BENCHMARK(BM_CanvasEventFrameOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary
