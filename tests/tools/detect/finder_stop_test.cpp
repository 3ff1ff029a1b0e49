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

// Code built with AddressSanitizer runs some three times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// A search stopped before or while it reads ends with kSearchStopped and no
// boxes, within 200 ms (thrice that when sanitized): the noise keeps either
// finder busy for a second or more, the text reader mostly where Tesseract
// can't be interrupted (starting up, and the layout analysis of a band), the
// face finder in the scan of each strip. How soon it ends is measured in
// bench/finding_bench.cpp. The tests running beside this one may hold every
// core for a moment, so a stop that was late is tried twice more: a finder
// that doesn't look at its token is late every time.
TEST(FinderStopTest, AStoppedSearchEndsSoonAndSaysSo) {
    if (!findersBuilt()) GTEST_SKIP() << kFindersNotBuilt;
    const TextPattern everyWord;
    // The face detector is read from its data once per process, which no
    // stop can shorten.
    findFaces(noise(64, 64));
    struct Case {
        const char* finder;
        Image picture;
    };
    const Case cases[] = {{"text", noise(2400, 1600)}, {"faces", noise(3000, 2000)}};
    for (const Case& c : cases) {
        for (int afterMs : {0, 100, 400}) {
            SCOPED_TRACE(std::string(c.finder) + " stopped after " + std::to_string(afterMs) + " ms");
            const std::chrono::milliseconds bound(kSanitized ? 600 : 200);
            bool inTime = false;
            for (int attempt = 0; attempt < 3 && !inTime; ++attempt) {
                std::stop_source stop;
                auto search = std::async(std::launch::async, [&] {
                    return std::string(c.finder) == "text"
                               ? findText(c.picture, everyWord, stop.get_token())
                               : findFaces(c.picture, stop.get_token());
                });
                if (search.wait_for(std::chrono::milliseconds(afterMs)) ==
                    std::future_status::ready) {
                    inTime = true;  // over before the stop came: nothing to test
                    continue;
                }
                stop.request_stop();
                inTime = search.wait_for(bound) == std::future_status::ready;
                const Findings findings = search.get();
                EXPECT_EQ(findings.error, kSearchStopped);
                EXPECT_TRUE(findings.boxes.empty());
            }
            EXPECT_TRUE(inTime) << "still searching " << bound.count()
                                << " ms after the stop, three times";
        }
    }
}

}  // namespace
}  // namespace tessary
