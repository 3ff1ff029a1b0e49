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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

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

// One of dlib's labelled group photos enlarged to 4000x3000, or a blank
// picture of that size where the photos are not installed.
struct Photo {
    Image picture;
    bool real = false;
};

Photo photo12Megapixels() {
    std::optional<Image> photo;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/doc")) {
        const auto candidate = entry.path() / "examples/faces/2008_002470.jpg";
        if (entry.path().filename().string().rfind("libdlib", 0) == 0 &&
            std::filesystem::exists(candidate))
            photo = loaded(candidate.string());
    }
    return {*(photo ? resized(*photo, 4000, 3000) : createImage(4000, 3000, 24)), bool(photo)};
}

void BM_FindFaces12Megapixels(benchmark::State& state) {
    const Photo photo = photo12Megapixels();
    std::size_t faces = 0;
    for (auto _ : state) {
        const Findings search = findFaces(photo.picture);
        faces = search.boxes.size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faces);
    if (!photo.real) state.SetLabel("no dlib example photo: a blank picture");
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

// The lines of the screenshot as the finder matches them: every word read,
// joined by spaces in rows of words whose tops lie within a few pixels.
std::vector<std::string> linesOf(const Image& picture) {
    std::map<int, std::vector<std::pair<int, std::string>>> rows;
    for (const FoundBox& word : findText(picture, TextPattern()).boxes) {
        auto row = rows.lower_bound(word.box.top - 4);
        if (row == rows.end() || row->first > word.box.top + 4)
            row = rows.emplace(word.box.top, std::vector<std::pair<int, std::string>>{}).first;
        row->second.emplace_back(word.box.left, word.text);
    }
    std::vector<std::string> lines;
    for (auto& [top, words] : rows) {
        std::sort(words.begin(), words.end());
        std::string line;
        for (const auto& word : words) line += (line.empty() ? "" : " ") + word.second;
        lines.push_back(line);
    }
    return lines;
}

// Matching every line of the screenshot, to set beside BM_FindText1920x1080:
// the reading is what costs.
void BM_MatchEveryLine1920x1080(benchmark::State& state, const char* word) {
    const std::optional<Image> picture = loaded(screenshotPath);
    if (!picture) {
        state.SkipWithError("give the screenshot of bench/make_screenshot.py as the argument");
        return;
    }
    const std::vector<std::string> lines = linesOf(*picture);
    const TextPattern pattern = parseTextPattern(word).pattern;
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& line : lines) found += pattern.matchesIn(line).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines"] = double(lines.size());
    state.counters["matches"] = double(found);
}
BENCHMARK_CAPTURE(BM_MatchEveryLine1920x1080, presets, "email,phone,url,number,iban")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MatchEveryLine1920x1080, user_pattern, "(invoice|order) ?#?[0-9]{4,}|j(ane)? ?doe")
    ->Unit(benchmark::kMicrosecond);

// From a stop request to the search's return, the request made the
// argument's milliseconds into the search: what a window that quits or
// searches again waits for. Early requests land in the reader's layout
// analysis of the screenshot, later ones in its recognition of the words,
// and for faces in the detector's scan of a 12-megapixel photo.
template <class Search>
void timeStops(benchmark::State& state, Search search) {
    for (auto _ : state) {
        std::stop_source stop;
        auto running = std::async(std::launch::async, [&] { return search(stop.get_token()); });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto asked = std::chrono::steady_clock::now();
        stop.request_stop();
        const Findings findings = running.get();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
        if (findings.error != kSearchStopped) state.SkipWithError("the search ended before the stop");
    }
}

void BM_StopTextReading1920x1080(benchmark::State& state) {
    const std::optional<Image> picture = loaded(screenshotPath);
    if (!picture) {
        state.SkipWithError("give the screenshot of bench/make_screenshot.py as the argument");
        return;
    }
    const TextPattern pattern = parseTextPattern("email,phone").pattern;
    timeStops(state, [&](std::stop_token stop) { return findText(*picture, pattern, stop); });
}
BENCHMARK(BM_StopTextReading1920x1080)
    ->Arg(20)->Arg(100)->Arg(250)->Arg(500)
    ->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StopFaceSearch12Megapixels(benchmark::State& state) {
    const Photo photo = photo12Megapixels();
    timeStops(state, [&](std::stop_token stop) { return findFaces(photo.picture, stop); });
}
BENCHMARK(BM_StopFaceSearch12Megapixels)
    ->Arg(20)->Arg(100)->Arg(200)
    ->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) tessary::screenshotPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
