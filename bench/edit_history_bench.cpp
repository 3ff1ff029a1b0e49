// Undo and redo of one long stroke on a 6000 x 4000 picture, as Ctrl+Z and
// Ctrl+Y run them: the pixels exchanged and the canvas buffer repainted. No
// screen: the platform only counts. Reports what the stroke's step keeps in
// memory against the bytes of the pixels it changed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "bench/busy_picture.h"
#include "bench/silent_platform.h"

namespace tessary {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSquares = 200;

// A drag across the picture that wavers up and down, each square reaching
// well into the last, as a quick hand paints.
CanvasEvent strokePoint(int i) {
    const int x = 150 + 27 * i;
    const int y = 2000 + int(900 * std::sin(i / 15.0));
    return {i == 0 ? CanvasEventKind::LeftButtonDown : CanvasEventKind::MouseMove, x, y,
            LeftButton};
}

std::size_t changedBytes(const Image& before, const Image& after) {
    std::size_t changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const std::uint8_t* a = before.row(y) + x * 3;
            const std::uint8_t* b = after.row(y) + x * 3;
            changed += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        }
    return changed * 3;
}

// `first` is timed; `second` puts the picture back for the next round.
void runStepBack(benchmark::State& state, int first, int second) {
    SilentPlatform platform;
    Shell shell(platform);
    shell.state.images.put(workImage, busyPicture(kWidth, kHeight, 24));
    shell.canvas.resize(kWidth, kHeight);
    const Image before = *imageRef(shell.state.images, workImage);
    for (int i = 0; i < kSquares; ++i) dispatchEvent(shell, AppEvent::canvasInput(strokePoint(i)));
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, 0, 0, 0}));
    if (first == CmdRedo) dispatchEvent(shell, AppEvent::menu(CmdUndo));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        dispatchEvent(shell, AppEvent::menu(first));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        dispatchEvent(shell, AppEvent::menu(second));
    }
    const Image* after = imageRef(shell.state.images, workImage);
    if (first == CmdRedo) dispatchEvent(shell, AppEvent::menu(CmdRedo));
    const std::size_t changed = changedBytes(before, *after);
    state.counters["changed_MB"] = double(changed) / 1e6;
    state.counters["kept_MB"] = double(shell.history.bytes()) / 1e6;
    state.counters["kept_per_changed"] = double(shell.history.bytes()) / double(changed);
}

void BM_UndoStroke(benchmark::State& state) { runStepBack(state, CmdUndo, CmdRedo); }
BENCHMARK(BM_UndoStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RedoStroke(benchmark::State& state) { runStepBack(state, CmdRedo, CmdUndo); }
BENCHMARK(BM_RedoStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tessary
