#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <stop_token>
#include <thread>

#include "tools/detect/face_finder.h"
#include "tools/detect/finders_built.h"
#include "tools/detect/text_finder.h"

namespace tessary {
namespace {

// Gray noise, which the text reader takes for tens of seconds of
// would-be letters and the face finder searches at every scale.
Image noise(int width, int height) {
    Image image = *createImage(width, height, 24);
    std::uint32_t state = 29;
    for (std::uint8_t& byte : image.pixels) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.row(y) + 3 * x;
            p[1] = p[2] = p[0];
        }
    return image;
}

// A search stopped before or while it reads ends with kSearchStopped and no
// boxes. How soon it ends is measured in bench/finding_bench.cpp.
TEST(FinderStopTest, AStoppedSearchEndsAndSaysSo) {
    if (!findersBuilt()) GTEST_SKIP() << kFindersNotBuilt;
    const Image picture = noise(800, 600);
    const TextPattern everyWord;
    for (const char* finder : {"text", "faces"}) {
        for (int afterMs : {0, 400}) {
            SCOPED_TRACE(std::string(finder) + " stopped after " + std::to_string(afterMs) + " ms");
            std::stop_source stop;
            auto search = std::async(std::launch::async, [&] {
                return std::string(finder) == "text" ? findText(picture, everyWord, stop.get_token())
                                                     : findFaces(picture, stop.get_token());
            });
            if (search.wait_for(std::chrono::milliseconds(afterMs)) == std::future_status::ready)
                continue;  // over before the stop came: nothing to test
            stop.request_stop();
            const Findings findings = search.get();
            EXPECT_EQ(findings.error, kSearchStopped);
            EXPECT_TRUE(findings.boxes.empty());
        }
    }
}

}  // namespace
}  // namespace tessary
