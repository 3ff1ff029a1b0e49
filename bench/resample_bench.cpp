// The resizes behind a whole-picture mosaic of a 6000 x 4000 photo, each
// beside what it must stay near: one memcpy of the bytes it reads or writes,
// and, where libvips is installed, its own resize on the same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/resample/area_average.h"
#include "engine/resample/instruction_set.h"
#include "engine/resample/raw_stretch.h"
#include "engine/resample/resize.h"
#include "engine/resample/smooth_resample.h"

#ifdef TESSARY_HAVE_VIPS
#include <vips/vips.h>
#endif

namespace tessary {
namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kMosaicWidth = 600;
constexpr int kMosaicHeight = 400;

// Smooth runs and edges, opaque, so that nothing takes a shortcut on flat
// colour or on transparency.
Image photoLike(int width, int height, int depth) {
    Image image = *createImage(width, height, depth);
    const int bpp = image.bytesPerPixel();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.row(y) + x * bpp;
            p[0] = std::uint8_t(x * 255 / width);
            p[1] = std::uint8_t(y * 255 / height);
            p[2] = std::uint8_t((x / 37 + y / 23) % 2 ? 230 : 20);
            if (bpp == 4) p[3] = 255;
        }
    return image;
}

// Wall time, since libvips may use every core; the CPU column adds up all of
// the process's threads, the fairer figure on a busy machine.
void sideBySide(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

const Image& photo(int depth) {
    static const Image photo24 = photoLike(kPhotoWidth, kPhotoHeight, 24);
    static const Image photo32 = photoLike(kPhotoWidth, kPhotoHeight, 32);
    return depth == 32 ? photo32 : photo24;
}

void BM_MemcpyPhoto24(benchmark::State& state) {
    const Image& source = photo(24);
    Image target = *createImage(kPhotoWidth, kPhotoHeight, 24);
    for (auto _ : state) {
        std::memcpy(target.pixels.data(), source.pixels.data(), source.pixels.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyPhoto24)->Apply(sideBySide);

// Args: the instruction set whose path runs, and threads, 0 for every core.
// A set the processor lacks is skipped.
void BM_CubicShrinkPhoto32(benchmark::State& state) {
    const auto set = InstructionSet(state.range(0));
    const std::vector<InstructionSet> supported = supportedInstructionSets();
    if (std::find(supported.begin(), supported.end(), set) == supported.end()) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    const Image& source = photo(32);
    Image target = *createImage(kMosaicWidth, kMosaicHeight, 32);
    const int threads = int(state.range(1));
    capInstructionSet(set);
    for (auto _ : state) {
        smoothResample(source.pixels.data(), source.width, source.height, target.pixels.data(),
                       target.width, target.height, threads);
        benchmark::ClobberMemory();
    }
    capInstructionSet(InstructionSet::Avx512);
    state.SetLabel(std::string(nameOf(set)) + ", " +
                   (threads ? std::to_string(threads) + " thread" : "every core"));
}
BENCHMARK(BM_CubicShrinkPhoto32)
    ->ArgsProduct({{int(InstructionSet::Avx512), int(InstructionSet::Avx2),
                    int(InstructionSet::Baseline)},
                   {0, 1}})
    ->ArgNames({"set", "threads"})
    ->Apply(sideBySide);

void BM_AreaAveragePhoto24(benchmark::State& state) {
    const Image& source = photo(24);
    Image target = *createImage(kMosaicWidth, kMosaicHeight, 24);
    for (auto _ : state) {
        areaAverage(source, target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AreaAveragePhoto24)->Apply(sideBySide);

// The stretch alone into a picture already made, and then the whole call,
// which also makes (and zero-fills) the new picture.
void BM_RawEnlargeToPhoto24(benchmark::State& state) {
    const Image source = photoLike(kMosaicWidth, kMosaicHeight, 24);
    Image target = *createImage(kPhotoWidth, kPhotoHeight, 24);
    for (auto _ : state) {
        rawStretch(source, target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RawEnlargeToPhoto24)->Apply(sideBySide);

void BM_ResizeImageRawEnlargeToPhoto24(benchmark::State& state) {
    const Image source = photoLike(kMosaicWidth, kMosaicHeight, 24);
    ImageStore store;
    for (auto _ : state) {
        store.put(0, Image(source));
        resizeImage(store, 0, kPhotoWidth, kPhotoHeight, ResizeMode::Raw);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResizeImageRawEnlargeToPhoto24)->Apply(sideBySide);

#ifdef TESSARY_HAVE_VIPS

// libvips on the same bytes; its operation cache is off, or every run after
// the first would be a lookup. Arg: threads, 0 for its default.
VipsImage* vipsPhoto(int depth) {
    static const bool started = [] {
        if (VIPS_INIT("resample_bench")) return false;
        vips_cache_set_max(0);
        return true;
    }();
    if (!started) return nullptr;
    const Image& source = photo(depth);
    return vips_image_new_from_memory(source.pixels.data(), source.pixels.size(), source.width,
                                      source.height, depth / 8, VIPS_FORMAT_UCHAR);
}

void runVips(benchmark::State& state, int depth, VipsImage* (*resize)(VipsImage*)) {
    VipsImage* in = vipsPhoto(depth);
    if (!in) {
        state.SkipWithError("libvips did not start");
        return;
    }
    const int threads = int(state.range(0));
    vips_concurrency_set(threads);
    for (auto _ : state) {
        VipsImage* out = resize(in);
        std::size_t size = 0;
        void* bytes = out ? vips_image_write_to_memory(out, &size) : nullptr;
        if (!bytes) state.SkipWithError("libvips failed");
        g_free(bytes);
        if (out) g_object_unref(out);
    }
    state.SetLabel(threads ? std::to_string(threads) + " thread" : "default threads");
    g_object_unref(in);
}

VipsImage* vipsMitchellShrink(VipsImage* in) {
    VipsImage* out = nullptr;
    vips_resize(in, &out, double(kMosaicWidth) / kPhotoWidth, "kernel", VIPS_KERNEL_MITCHELL,
                "gap", 0.0, nullptr);
    return out;
}

VipsImage* vipsBoxShrink(VipsImage* in) {
    VipsImage* out = nullptr;
    vips_shrink(in, &out, double(kPhotoWidth) / kMosaicWidth, double(kPhotoHeight) / kMosaicHeight,
                nullptr);
    return out;
}

void BM_VipsMitchellShrinkPhoto32(benchmark::State& state) {
    runVips(state, 32, vipsMitchellShrink);
}
BENCHMARK(BM_VipsMitchellShrinkPhoto32)->Arg(0)->Arg(1)->Apply(sideBySide);

void BM_VipsShrinkPhoto24(benchmark::State& state) { runVips(state, 24, vipsBoxShrink); }
BENCHMARK(BM_VipsShrinkPhoto24)->Arg(0)->Arg(1)->Apply(sideBySide);

#endif

}  // namespace
}  // namespace tessary
