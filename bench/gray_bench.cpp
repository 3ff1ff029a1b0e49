// Gray All against the cheapest pass that reads and writes the same bytes,
// side by side.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/busy_picture.h"
#include "tools/gray.h"

namespace tessary {
namespace {

// Gray of a gray is itself, so after the first pass every later one would
// meet only grays; the bytes are refreshed outside the timing instead.
void BM_GrayAll6000x4000(benchmark::State& state) {
    const Image source = busyPicture(6000, 4000, 24);
    ToolState tools;
    for (auto _ : state) {
        state.PauseTiming();
        tools.images.put(workImage, Image(source));
        state.ResumeTiming();
        grayAll(tools);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 6000 * 4000);
}
BENCHMARK(BM_GrayAll6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor Gray All is measured against: every colour byte read, changed
// and written back, row by row, with nothing computed.
void BM_ReadModifyWrite6000x4000(benchmark::State& state) {
    Image image = busyPicture(6000, 4000, 24);
    for (auto _ : state) {
        for (int y = 0; y < image.height; ++y) {
            std::uint8_t* p = image.row(y);
            for (int i = 0; i < image.width * 3; ++i) p[i] = std::uint8_t(p[i] + 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 6000 * 4000);
}
BENCHMARK(BM_ReadModifyWrite6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessary
