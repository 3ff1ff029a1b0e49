// The window's side of a pointer event, with the real window: the canvas is
// painted and handed to the window system before the handler returns. Only
// what the event changed is repainted, so the time should not grow with the
// picture's size, at any zoom. And opening a large photo to a shown, fitted
// window beside decoding it alone; on a full-HD screen both photos open at
// zooms between the steps. Needs an X server of a full-HD screen:
//   xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/app_window_bench
#include <algorithm>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/commands/file_commands.h"
#include "app/qt/main_window.h"
#include "app/shell/view_layout.h"
#include "bench/busy_picture.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"

namespace tessary {
namespace {

// The window without its modal message: a picture larger than the screen
// would otherwise wait for someone to press OK.
class QuietWindow : public MainWindow {
public:
    void showError(const std::string&) override {}
};

// Starts the window without a picture and waits until it is on screen.
bool showEmpty(QuietWindow& window, benchmark::State& state) {
    window.startUp(std::nullopt);
    if (QTest::qWaitForWindowExposed(&window)) return true;
    state.SkipWithError("the window was never shown");
    return false;
}

// A busy 24-bit picture of the arguments' width and height, shown at their
// zoom step in a window shown empty first.
bool showBusyPicture(QuietWindow& window, benchmark::State& state) {
    if (!showEmpty(window, state)) return false;
    Shell& shell = window.shell();
    const int width = int(state.range(0)), height = int(state.range(1));
    shell.state.images.put(workImage, busyPicture(width, height, 24));
    shell.canvas.resize(width, height);
    showAtZoomStep(shell, int(state.range(2)));
    shell.redrawCanvas();
    return true;
}

// Arguments: picture width, height and zoom step.
void BM_WindowCanvasEventMosaicStroke(benchmark::State& state) {
    QuietWindow window;
    if (!showBusyPicture(window, state)) return;
    Shell& shell = window.shell();
    shell.state.blockSize = 15;
    QCoreApplication::processEvents();
    // The pointer strokes over the part of the view on screen, a few device
    // pixels per event as a hand moves it.
    const int spanX = std::max(shell.view.viewportWidth - 40, 1);
    const int spanY = std::max(shell.view.viewportHeight - 40, 1);
    int step = 0;
    for (auto _ : state) {
        const CanvasEvent event{CanvasEventKind::MouseMove, 20 + (step * 9) % spanX,
                                20 + (step * 5) % spanY, LeftButton};
        ++step;
        dispatchEvent(shell, AppEvent::canvasInput(event));
    }
    state.SetLabel(std::to_string(shell.view.zoom().numerator) + "/" +
                   std::to_string(shell.view.zoom().denominator));
    shell.state.images = ImageStore();
}

void zoomSteps(benchmark::internal::Benchmark* benchmark) {
    for (const auto& size : {std::pair{1920, 1080}, std::pair{6000, 4000}})
        for (int step = 0; step < kZoomStepCount; ++step)
            benchmark->Args({size.first, size.second, step});
}
BENCHMARK(BM_WindowCanvasEventMosaicStroke)->Apply(zoomSteps)->Unit(benchmark::kMillisecond);

// One move of a rectangle being dragged with the repaint of its outline, the
// same arguments: the outline spans most of the view and changes size each
// event, yet only its borders are repainted, so it should cost what a brush
// event does.
void BM_WindowCanvasEventRubberBand(benchmark::State& state) {
    QuietWindow window;
    if (!showBusyPicture(window, state)) return;
    Shell& shell = window.shell();
    dispatchEvent(shell, AppEvent::menu(CmdRectangleShape));
    QCoreApplication::processEvents();
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 10, 10, LeftButton}));
    const int spanX = std::max(shell.view.viewportWidth / 2, 1);
    const int spanY = std::max(shell.view.viewportHeight / 2, 1);
    int step = 0;
    for (auto _ : state) {
        const CanvasEvent event{CanvasEventKind::MouseMove,
                                shell.view.viewportWidth - 10 - (step * 9) % spanX,
                                shell.view.viewportHeight - 10 - (step * 5) % spanY, LeftButton};
        ++step;
        dispatchEvent(shell, AppEvent::canvasInput(event));
    }
    dispatchEvent(shell, AppEvent::menu(CmdCancelRectangle));
    state.SetLabel(std::to_string(shell.view.zoom().numerator) + "/" +
                   std::to_string(shell.view.zoom().denominator));
    shell.state.images = ImageStore();
}
BENCHMARK(BM_WindowCanvasEventRubberBand)->Apply(zoomSteps)->Unit(benchmark::kMillisecond);

// The release of a 1000x1000 rectangle dragged with Erase on a 6000x4000
// picture at actual size: the history's copy, the fill and the repaint, then
// Ctrl+Z outside the timing so that every release erases the same pixels.
void BM_WindowEraseRectangle(benchmark::State& state) {
    QuietWindow window;
    if (!showEmpty(window, state)) return;
    Shell& shell = window.shell();
    shell.state.images.put(workImage, busyPicture(6000, 4000, 24));
    shell.canvas.resize(6000, 4000);
    showAtZoomStep(shell, kActualSizeStep);
    shell.redrawCanvas();
    dispatchEvent(shell, AppEvent::menu(CmdRectangleShape));
    dispatchEvent(shell, AppEvent::menu(CmdEraseArea));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonDown, 20, 20, LeftButton}));
        dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::MouseMove, 1019, 1019, LeftButton}));
        state.ResumeTiming();
        dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, 1019, 1019, 0}));
        state.PauseTiming();
        dispatchEvent(shell, AppEvent::menu(CmdUndo));
        state.ResumeTiming();
    }
    shell.state.images = ImageStore();
}
BENCHMARK(BM_WindowEraseRectangle)->Unit(benchmark::kMillisecond);

// Ctrl+Z and Ctrl+Y of a 200-square stroke across a 6000x4000 picture in the
// real window, the repaint included, at the zoom it opens at on a full-HD
// screen (1/4) and at actual size. Argument: the zoom step.
void BM_WindowUndoRedoStroke(benchmark::State& state) {
    QuietWindow window;
    if (!showEmpty(window, state)) return;
    Shell& shell = window.shell();
    shell.state.images.put(workImage, busyPicture(6000, 4000, 24));
    shell.canvas.resize(6000, 4000);
    // Painted at actual size, where pointer positions are picture pixels.
    for (int i = 0; i < 200; ++i) {
        const CanvasEventKind kind =
            i == 0 ? CanvasEventKind::LeftButtonDown : CanvasEventKind::MouseMove;
        const CanvasEvent event{kind, 150 + 27 * i, 2000 + int(900 * std::sin(i / 15.0)),
                                LeftButton};
        dispatchEvent(shell, AppEvent::canvasInput(event));
    }
    dispatchEvent(shell, AppEvent::canvasInput({CanvasEventKind::LeftButtonUp, 0, 0, 0}));
    showAtZoomStep(shell, int(state.range(0)));
    QCoreApplication::processEvents();
    bool undo = true;
    for (auto _ : state) {
        dispatchEvent(shell, AppEvent::menu(undo ? CmdUndo : CmdRedo));
        undo = !undo;
    }
    state.SetLabel(std::to_string(shell.view.zoom().numerator) + "/" +
                   std::to_string(shell.view.zoom().denominator));
    shell.state.images = ImageStore();
}
BENCHMARK(BM_WindowUndoRedoStroke)->Arg(3)->Arg(kActualSizeStep)->Unit(benchmark::kMillisecond);

// A photo-like picture of width x height saved as JPEG once for the
// benchmarks below: a smooth 6000x4000, and a phone's 4032x3024 with some of
// the grain of a phone's sensor, without which it would decode far faster
// than a photo does.
std::string photoPath(int width, int height) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("tessary-bench-photo-" + std::to_string(width) + ".jpg"))
                                 .string();
    if (std::filesystem::exists(file)) return file;
    Image picture = *createImage(width, height, 24);
    const bool grain = width == 4032;
    std::uint32_t noise = 1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            const int b = int(128 + 120 * std::sin(x / 210.0 + y / 530.0));
            const int g = y * 240 / (height - 1) + 8;
            const int r = int(128 + 120 * std::cos(x * y / 900000.0));
            int shift[3] = {0, 0, 0};
            for (int& each : shift) {
                noise = noise * 1664525u + 1013904223u;
                each = grain ? int(noise >> 28) - 8 : 0;
            }
            row[3 * x] = std::uint8_t(b + shift[0]);
            row[3 * x + 1] = std::uint8_t(g + shift[1]);
            row[3 * x + 2] = std::uint8_t(r + shift[2]);
        }
    }
    ImageStore store;
    store.put(0, std::move(picture));
    if (!saveImage(store, 0, file, ImageFormat::Jpeg)) std::fprintf(stderr, "can't write %s\n", file.c_str());
    return file;
}

void photoSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({6000, 4000})->Args({4032, 3024});
}

// Arguments: the photo's width and height.
void BM_DecodePhotoJpeg(benchmark::State& state) {
    const std::string path = photoPath(int(state.range(0)), int(state.range(1)));
    ImageStore store;
    for (auto _ : state) {
        if (!loadImage(store, 0, path)) state.SkipWithError("can't read the photo");
        store.clear(0);
    }
}
BENCHMARK(BM_DecodePhotoJpeg)->Apply(photoSizes)->Unit(benchmark::kMillisecond);

void openToShownWindow(Shell& shell, const std::string& path) {
    openImageFile(shell, path);
    shell.redrawCanvas();
    QCoreApplication::processEvents();
}

// The same file to a window fitted to the screen and painted, in a window
// that has shown it before: as when going through one camera's photos.
void BM_OpenPhotoToFittedWindow(benchmark::State& state) {
    const std::string path = photoPath(int(state.range(0)), int(state.range(1)));
    QuietWindow window;
    if (!showEmpty(window, state)) return;
    Shell& shell = window.shell();
    openToShownWindow(shell, path);
    for (auto _ : state) openToShownWindow(shell, path);
    state.SetLabel(std::to_string(shell.view.zoom().numerator) + "/" +
                   std::to_string(shell.view.zoom().denominator));
    shell.state.images = ImageStore();
}
BENCHMARK(BM_OpenPhotoToFittedWindow)->Apply(photoSizes)->Unit(benchmark::kMillisecond);

// The same as the first picture of a window just started, as from the
// command line: every buffer, the window system's included, is new.
void BM_OpenPhotoToNewWindow(benchmark::State& state) {
    const std::string path = photoPath(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QuietWindow>();
        if (!showEmpty(*window, state)) return;
        state.ResumeTiming();
        openToShownWindow(window->shell(), path);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPhotoToNewWindow)->Apply(photoSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* width : {"6000", "4032"})
        std::filesystem::remove(std::filesystem::temp_directory_path() /
                                (std::string("tessary-bench-photo-") + width + ".jpg"));
    return 0;
}
