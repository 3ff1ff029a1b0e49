// Finding faces in a 12-megapixel photo and text in a full-HD screenshot,
// as tessary-cli and the window do. The photo is one of dlib's labelled
// group photos enlarged to 4000x3000 (a picture of the same size with no
// face where they are absent); the screenshot is bench/make_screenshot.py's:
//
//   bench/make_screenshot.py build/release/bench/screenshot.png
//   build/release/bench/finding_bench build/release/bench/screenshot.png
//       --benchmark_repetitions=5   (on the same line)
//
// The search reads the picture once per call, so each iteration is a whole
// search, recogniser or detector set-up included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/codecs/image_reader.h"
#include "engine/resample/resize.h"
#include "tools/detect/face_finder.h"
#include "tools/detect/text_finder.h"

namespace tessary {
namespace {

std::string screenshotPath;

std::optional<Image> loaded(const std::string& path) {
    ImageStore store;
    if (!loadImage(store, 0, path)) return std::nullopt;
    return std::move(*store.image(0));
}

void BM_FindFaces12Megapixels(benchmark::State& state) {
    std::optional<Image> photo;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/doc")) {
        const auto candidate = entry.path() / "examples/faces/2008_002470.jpg";
        if (entry.path().filename().string().rfind("libdlib", 0) == 0 &&
            std::filesystem::exists(candidate))
            photo = loaded(candidate.string());
    }
    const std::optional<Image> picture =
        photo ? resized(*photo, 4000, 3000) : createImage(4000, 3000, 24);
    std::size_t faces = 0;
    for (auto _ : state) {
        const Findings search = findFaces(*picture);
        faces = search.boxes.size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faces);
    if (!photo) state.SetLabel("no dlib example photo: a blank picture");
}
BENCHMARK(BM_FindFaces12Megapixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindText1920x1080(benchmark::State& state) {
    const std::optional<Image> picture = loaded(screenshotPath);
    if (!picture) {
        state.SkipWithError("give the screenshot of bench/make_screenshot.py as the argument");
        return;
    }
    const TextPattern pattern = parseTextPattern("email,phone").pattern;
    std::size_t found = 0;
    for (auto _ : state) {
        const Findings search = findText(*picture, pattern);
        found = search.boxes.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["boxes"] = double(found);
}
BENCHMARK(BM_FindText1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) tessary::screenshotPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
