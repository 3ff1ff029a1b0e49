// One pointer event over a full-HD picture, as the window handles it: the
// brush snaps, paints a mosaic square at the largest block size and the whole
// canvas buffer is redrawn with the frame. No screen: the platform only counts.
#include <benchmark/benchmark.h>

#include "app/event_dispatch.h"
#include "bench/busy_picture.h"
#include "bench/silent_platform.h"

namespace tessary {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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
