// drawImage against the copy it must stay near, measured side by side; and
// the per-pixel accessors the gray tools lean on.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/drawing.h"

namespace tessary {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

Image photoLike(int depth) {
    Image image = *createImage(kWidth, kHeight, depth);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = std::uint8_t(i * 7 + i / 4099);
    return image;
}

void BM_MemcpySameBytes(benchmark::State& state) {
    Image source = photoLike(24);
    Image target = *createImage(kWidth, kHeight, 24);
    for (auto _ : state) {
        std::memcpy(target.pixels.data(), source.pixels.data(), source.pixels.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.pixels.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

void BM_DrawImage24Onto24(benchmark::State& state) {
    Image source = photoLike(24);
    ImageStore store;
    store.put(0, *createImage(kWidth, kHeight, 24));
    for (auto _ : state) {
        startDrawing(imageOutput(store, 0));
        drawImage(&source, 0, 0);
        stopDrawing();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.pixels.size()));
}
BENCHMARK(BM_DrawImage24Onto24)->Unit(benchmark::kMicrosecond);

void BM_PointAtPlotAtWholePicture(benchmark::State& state) {
    ImageStore store;
    store.put(0, photoLike(24));
    for (auto _ : state) {
        startDrawing(imageOutput(store, 0));
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y) plotAt(x, y, pointAt(x, y) ^ 0x010101);
        stopDrawing();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PointAtPlotAtWholePicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary
