// drawImage against the copy it must stay near, measured side by side; and
// the per-pixel accessors the gray tools lean on.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/busy_picture.h"
#include "engine/drawing.h"

namespace tessary {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_MemcpySameBytes(benchmark::State& state) {
    // Source and target share size and depth, so their buffers are equally long and the copy of
    // source.pixels.size() bytes fits the target.
    Image source = busyPicture(kWidth, kHeight, 24);
    Image target = *createImage(kWidth, kHeight, 24);
    for (auto _ : state) {
        std::memcpy(target.pixels.data(), source.pixels.data(), source.pixels.size());
        // Makes the compiler treat the written pixels as read, so it can't drop the copy as dead
        // work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.pixels.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

void BM_DrawImage24Onto24(benchmark::State& state) {
    Image source = busyPicture(kWidth, kHeight, 24);
    ImageStore store;
    store.put(0, *createImage(kWidth, kHeight, 24));
    for (auto _ : state) {
        // drawImage names no target: it draws on the one chosen here, and this set-up is timed
        // with it.
        startDrawing(imageOutput(store, 0));
        drawImage(&source, 0, 0);
        stopDrawing();
        benchmark::ClobberMemory();
    }
    // Counted from the source as in the memcpy benchmark, so the two throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.pixels.size()));
}
BENCHMARK(BM_DrawImage24Onto24)->Unit(benchmark::kMicrosecond);

void BM_PointAtPlotAtWholePicture(benchmark::State& state) {
    ImageStore store;
    store.put(0, busyPicture(kWidth, kHeight, 24));
    for (auto _ : state) {
        startDrawing(imageOutput(store, 0));
        // Goes down each column, so successive accesses lie a row apart in memory. The XOR is its
        // own inverse: values alternate between two states instead of drifting.
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y) plotAt(x, y, pointAt(x, y) ^ 0x010101);
        stopDrawing();
        benchmark::ClobberMemory();
    }
    // One item is a pixel read and written back, 1920 x 1080 = 2073600 per iteration.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PointAtPlotAtWholePicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary
