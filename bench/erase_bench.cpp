// The erase of a large rectangle beside the cover of the same one, the
// cheapest way to hide it: each byte of the area written once.
#include <benchmark/benchmark.h>

#include "bench/busy_picture.h"
#include "tools/erase_fill.h"
#include "tools/rect_operations.h"
#include "tools/text_mosaic.h"

namespace tessary {
namespace {

// The erase reads only the ring, which it never writes, so every pass does
// the same work on the same bytes.
constexpr PixelRect kArea{400, 40, 1400, 1040};  // 1000 x 1000 inside 1920 x 1080

void BM_Erase1000x1000(benchmark::State& state) {
    Image image = busyPicture(1920, 1080, int(state.range(0)));
    for (auto _ : state) {
        eraseRect(image, kArea);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Erase1000x1000)->ArgName("bits")->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_Cover1000x1000(benchmark::State& state) {
    Image image = busyPicture(1920, 1080, int(state.range(0)));
    for (auto _ : state) {
        coverRect(image, kArea);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Cover1000x1000)->ArgName("bits")->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// A found line of text across a screenshot.
void BM_TextMosaic1200x40(benchmark::State& state) {
    Image image = busyPicture(1920, 1080, 24);
    for (auto _ : state) {
        textMosaicRect(image, {300, 500, 1500, 540});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextMosaic1200x40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessary
