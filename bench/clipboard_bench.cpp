// Ctrl+C of a 6000 x 4000 photograph in the real window: the longest time the
// event loop is held up, from the key until the clipboard has been read by
// another program, and how long until that program has the picture. Needs an
// X server and xclip, for instance:
//   xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/clipboard_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/commands/command_ids.h"
#include "app/commands/event_dispatch.h"
#include "app/qt/main_window.h"
#include <cmath>
#include <ctime>
#include <random>

namespace tessary {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth shading with grain, as a photograph has, so that the PNG is as
// large and as slow to make as a real one's rather than a pattern's.
Image photoLikePicture(int width, int height) {
    Image image = *createImage(width, height, 24);
    std::mt19937 grain(5);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double shade = 128 + 60 * std::sin(x / (37.0 + 11 * c)) +
                                     50 * std::cos(y / (53.0 + 7 * c));
                const int value = int(shade) + int(grain() % 9) - 4;
                row[x * 3 + c] = std::uint8_t(std::clamp(value, 0, 255));
            }
    }
    return image;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Notes the longest wait between two turns of the event loop.
class LoopWatch : public QObject {
public:
    LoopWatch() {
        ticks_.setInterval(0);
        connect(&ticks_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, sinceLast_.nsecsElapsed());
            sinceLast_.restart();
        });
    }
    void start() {
        longest_ = 0;
        sinceLast_.start();
        ticks_.start();
    }
    double longestMs() const { return double(longest_) / 1e6; }

private:
    QTimer ticks_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

void BM_CopyLargePicture(benchmark::State& state) {
    if (QGuiApplication::platformName() != "xcb") {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    MainWindow window;
    window.startUp(std::nullopt);
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    window.shell().state.images.put(workImage, photoLikePicture(kWidth, kHeight));
    QSignalSpy offered(&window.clipboard(), &PictureClipboard::offered);
    LoopWatch watch;
    double handlerMs = 0, handlerCpuMs = 0, blockUntilOffered = 0, blockWhileServing = 0;
    double offeredMs = 0, pastedMs = 0, pngMB = 0;
    for (auto _ : state) {
        offered.clear();
        watch.start();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        // Inside the loop's turn, as the shortcut delivers it.
        QTimer::singleShot(0, &window,
                           [&] {
                               QElapsedTimer handler;
                               handler.start();
                               const double cpuBefore = threadCpuMs();
                               dispatchEvent(window.shell(), AppEvent::menu(CmdCopy));
                               handlerMs = double(handler.nsecsElapsed()) / 1e6;
                               handlerCpuMs = threadCpuMs() - cpuBefore;
                           });
        if (!offered.wait(60000)) {
            state.SkipWithError("the copy was never offered");
            return;
        }
        offeredMs = double(clock.nsecsElapsed()) / 1e6;
        blockUntilOffered = watch.longestMs();
        watch.start();
        QProcess reader;
        reader.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
        // The loop serves the other program meanwhile, so it keeps turning.
        QSignalSpy finished(&reader, &QProcess::finished);
        if (!finished.wait(60000) || reader.exitCode() != 0) {
            state.SkipWithError("xclip could not read the clipboard");
            return;
        }
        pastedMs = double(clock.nsecsElapsed()) / 1e6;
        pngMB = double(reader.readAllStandardOutput().size()) / 1e6;
        blockWhileServing = watch.longestMs();
        state.SetIterationTime(pastedMs / 1e3);
    }
    // The key's handler copies the picture; the loop also waits while the
    // encoded bytes are handed over and while the other program reads them.
    state.counters["handler_ms"] = handlerMs;
    // The same on the event thread's own clock: what it would take on an
    // idle machine.
    state.counters["handler_cpu_ms"] = handlerCpuMs;
    state.counters["block_until_offered_ms"] = blockUntilOffered;
    state.counters["block_while_read_ms"] = blockWhileServing;
    state.counters["offered_ms"] = offeredMs;
    state.counters["pasted_ms"] = pastedMs;
    state.counters["png_MB"] = pngMB;
    window.shell().state.images = ImageStore();
}
BENCHMARK(BM_CopyLargePicture)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
