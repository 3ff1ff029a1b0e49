// Writing the recovery file of a 6000 x 4000 picture, as Quit does before
// the program ends, at 24 and 32 bits: the checksum, the write and the sync
// to disk. The folder is a new one beside the build unless
// TESSARY_BENCH_STATE names another, so that the disk measured is a real one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/recovery/recovery_file.h"
#include "bench/busy_picture.h"

namespace tessary {
namespace {

void BM_WriteRecoveryFile(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Image picture = busyPicture(6000, 4000, depth);
    const char* chosen = std::getenv("TESSARY_BENCH_STATE");
    const std::string folder = std::string(chosen ? chosen : "recovery-bench-state") + "/tessary-" +
                               std::to_string(getpid());
    for (auto _ : state) {
        const auto file = writeRecoveryFile(folder, picture, "/home/someone/photo.jpeg", 0);
        if (!file) {
            state.SkipWithError("the recovery file couldn't be written");
            break;
        }
        state.PauseTiming();
        std::remove(file->c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(picture.pixels.size()));
    rmdir(folder.c_str());
}
BENCHMARK(BM_WriteRecoveryFile)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessary
