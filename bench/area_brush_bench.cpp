// One application of the area brush, which runs for every pointer event of a
// drag, and the whole-image mosaic on a large photo.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/busy_picture.h"
#include "tools/area_brush.h"
#include "tools/whole_mosaic.h"

namespace tessary {
namespace {

// A press at block size 15: a 150 x 150 square in the middle of a 1920 x 1080
// picture. Graying an already gray square costs the same as the first time,
// and a mosaic square always runs its grab and both resizes in full.
void brushPress(benchmark::State& state, AreaTool tool) {
    ToolState tools;
    tools.blockSize = 15;
    tools.areaTool = tool;
    tools.images.put(workImage, busyPicture(1920, 1080, int(state.range(0))));
    for (auto _ : state) {
        moveBrush(tools, 900, 500, true);
        benchmark::ClobberMemory();
    }
}

void BM_MosaicSquare15On1920x1080(benchmark::State& state) { brushPress(state, AreaTool::Mosaic); }
BENCHMARK(BM_MosaicSquare15On1920x1080)->ArgName("bits")->Arg(24)->Arg(32)
    ->Unit(benchmark::kMicrosecond);

void BM_GraySquare15On1920x1080(benchmark::State& state) { brushPress(state, AreaTool::Gray); }
BENCHMARK(BM_GraySquare15On1920x1080)->ArgName("bits")->Arg(24)->Arg(32)
    ->Unit(benchmark::kMicrosecond);

void BM_MosaicAll6000x4000(benchmark::State& state) {
    const Image source = busyPicture(6000, 4000, int(state.range(0)));
    ToolState tools;
    for (auto _ : state) {
        state.PauseTiming();
        tools.images.put(workImage, Image(source));
        state.ResumeTiming();
        mosaicAll(tools);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MosaicAll6000x4000)->ArgName("bits")->Arg(24)->Arg(32)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessary
