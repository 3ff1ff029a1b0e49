// One pointer event as the window's core handles it: the brush snaps, paints
// a mosaic square at the largest block size and the canvas buffer is redrawn
// where the frame was and is. No screen: the platform only counts. Arguments:
// the picture's width and height.
#include <benchmark/benchmark.h>

#include "app/commands/event_dispatch.h"
#include "app/view/canvas_view.h"
#include "bench/busy_picture.h"
#include "bench/silent_platform.h"
#include "engine/drawing.h"

namespace tessary {
namespace {

void runEvents(benchmark::State& state, int buttons) {
    const int width = int(state.range(0)), height = int(state.range(1));
    SilentPlatform platform;
    Shell shell(platform);
    shell.state.images.put(workImage, busyPicture(width, height, 24));
    shell.canvas.resize(width, height);
    shell.redrawCanvas();
    shell.state.blockSize = 15;
    // The pointer wanders over the picture so that no two squares are alike.
    int step = 0;
    for (auto _ : state) {
        const CanvasEvent event{CanvasEventKind::MouseMove, 40 + (step * 37) % (width - 200),
                                40 + (step * 23) % (height - 200), buttons};
        ++step;
        dispatchEvent(shell, AppEvent::canvasInput(event));
    }
}

void BM_CanvasEventMosaicStroke(benchmark::State& state) { runEvents(state, LeftButton); }
BENCHMARK(BM_CanvasEventMosaicStroke)
    ->Args({1920, 1080})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond);

// The frame alone, for comparison: what every pointer move costs.
void BM_CanvasEventFrameOnly(benchmark::State& state) { runEvents(state, 0); }
BENCHMARK(BM_CanvasEventFrameOnly)
    ->Args({1920, 1080})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond);

// What opening a large photo adds to decoding it: the whole view at the
// step that fits a full-HD screen, rendered once. Arguments: the zoom step's
// numerator and denominator.
void BM_RenderWholeReducedView(benchmark::State& state) {
    CanvasBuffer canvas(6000, 4000);
    startDrawing(canvas.output());
    Image picture = busyPicture(6000, 4000, 24);
    drawImage(&picture, 0, 0);
    stopDrawing();
    CanvasView view;
    view.zoom = {int(state.range(0)), int(state.range(1))};
    view.contentWidth = view.viewportWidth = zoomedLength(6000, view.zoom);
    view.contentHeight = view.viewportHeight = zoomedLength(4000, view.zoom);
    std::vector<std::uint32_t> screen(std::size_t(view.contentWidth) * std::size_t(view.contentHeight));
    for (auto _ : state) {
        renderView(canvas, view, {0, 0, view.contentWidth, view.contentHeight}, screen.data(),
                   view.contentWidth);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderWholeReducedView)
    ->Args({1, 4})
    ->Args({2, 3})
    ->Args({1, 16})
    ->Args({1061, 4000})  // as a full-HD screen fits it
    ->Unit(benchmark::kMillisecond);

// The same view as an open makes it: rendered while the picture is drawn
// into the buffer, against the two done one after the other.
void BM_DrawPictureAndView(benchmark::State& state) {
    const bool together = state.range(0) != 0;
    const Zoom zoom{1, 4};
    CanvasBuffer canvas(6000, 4000);
    const Image picture = busyPicture(6000, 4000, 24);
    CanvasView view;
    view.zoom = zoom;
    view.contentWidth = view.viewportWidth = zoomedLength(6000, zoom);
    view.contentHeight = view.viewportHeight = zoomedLength(4000, zoom);
    std::vector<std::uint32_t> screen(std::size_t(view.contentWidth) * std::size_t(view.contentHeight));
    for (auto _ : state) {
        if (!together || !canvas.drawPictureKeepingView(picture, zoom))
            canvas.drawPicture(picture, {0, 0, 6000, 4000});
        renderView(canvas, view, {0, 0, view.contentWidth, view.contentHeight}, screen.data(),
                   view.contentWidth);
        benchmark::ClobberMemory();
    }
    state.SetLabel(together ? "together" : "one after the other");
}
BENCHMARK(BM_DrawPictureAndView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary
