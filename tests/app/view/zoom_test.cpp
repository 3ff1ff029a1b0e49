#include "app/view/zoom.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessary {
namespace {

TEST(ZoomTest, StepsRiseFromOneSixteenthToEightWithOneAmongThem) {
    EXPECT_EQ(kZoomSteps.front(), (Zoom{1, 16}));
    EXPECT_EQ(kZoomSteps.back(), (Zoom{8, 1}));
    EXPECT_EQ(kZoomSteps[kActualSizeStep], (Zoom{1, 1}));
    for (std::size_t i = 1; i < kZoomSteps.size(); ++i)
        EXPECT_LT(kZoomSteps[i - 1].numerator * kZoomSteps[i].denominator,
                  kZoomSteps[i].numerator * kZoomSteps[i - 1].denominator)
            << i;
}

// From a zoom between two steps, as a fit gives, the zoom keys go to the
// steps on either side; from a step, to the next ones.
TEST(ZoomTest, ZoomKeysGoToTheNeighbouringSteps) {
    struct Case {
        Zoom zoom;
        std::optional<Zoom> above, below;
    };
    const Case cases[] = {
        {{169, 756}, Zoom{1, 4}, Zoom{1, 6}},  {{103, 108}, Zoom{1, 1}, Zoom{2, 3}},
        {{1, 1}, Zoom{2, 1}, Zoom{2, 3}},      {{1, 5}, Zoom{1, 4}, Zoom{1, 6}},
        {{8, 1}, std::nullopt, Zoom{6, 1}},    {{1, 16}, Zoom{1, 8}, std::nullopt},
        {{479, 8000}, Zoom{1, 16}, std::nullopt},
    };
    auto zoomOf = [](std::optional<int> step) {
        return step ? std::optional<Zoom>(kZoomSteps[std::size_t(*step)]) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom.numerator) + "/" + std::to_string(c.zoom.denominator));
        EXPECT_EQ(zoomOf(stepAbove(c.zoom)), c.above);
        EXPECT_EQ(zoomOf(stepBelow(c.zoom)), c.below);
    }
    EXPECT_EQ(reducedZoom(676, 3024), (Zoom{169, 756}));
    EXPECT_EQ(stepOf({2, 3}), std::optional<int>(kActualSizeStep - 1));
    EXPECT_EQ(stepOf({4, 6}), std::nullopt) << "steps are in lowest terms";
}

// floor(position / zoom), in device pixels, also left of and above the
// picture and past its far edge, as during a drag.
TEST(ZoomTest, PointerPositionMapsToTheCanvasPixelUnderIt) {
    struct Case {
        Zoom zoom;
        int device;
        int canvas;
    };
    const Case cases[] = {
        {{1, 4}, 0, 0},    {{1, 4}, 3, 12},    {{1, 4}, -1, -4},  {{1, 4}, 1500, 6000},
        {{1, 3}, 1, 3},    {{1, 3}, -1, -3},   {{1, 3}, -2, -6},  {{1, 3}, 2001, 6003},
        {{1, 1}, 0, 0},    {{1, 1}, -1, -1},   {{1, 1}, 6000, 6000},
        {{3, 1}, 2, 0},    {{3, 1}, 3, 1},     {{3, 1}, -1, -1},  {{3, 1}, -3, -1},
        {{3, 1}, -4, -2},  {{3, 1}, 902, 300}, {{2, 3}, 1, 1},    {{2, 3}, 2, 3},
        {{2, 3}, -1, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureCoordinate(c.device, c.zoom), c.canvas)
            << c.zoom.numerator << "/" << c.zoom.denominator << " at " << c.device;
}

TEST(ZoomTest, ZoomedLengthKeepsTheLastPixelAndEveryDevicePixelShowsOne) {
    EXPECT_EQ(zoomedLength(6000, {1, 4}), 1500);
    EXPECT_EQ(zoomedLength(1001, {1, 3}), 334);
    EXPECT_EQ(zoomedLength(7, {2, 3}), 5);
    EXPECT_EQ(zoomedLength(1, {1, 16}), 1);
    EXPECT_EQ(zoomedLength(32767, {8, 1}), 262136);
    // Every canvas pixel is under some device pixel, and every device pixel
    // is over some canvas pixel.
    for (const Zoom zoom : kZoomSteps)
        for (int length : {1, 2, 3, 17, 48, 100}) {
            const long long zoomed = zoomedLength(length, zoom);
            EXPECT_GE(zoomed * zoom.denominator, (long long)length * zoom.numerator);
            EXPECT_LT((zoomed - 1) * zoom.denominator, (long long)length * zoom.numerator);
        }
}

// A device pixel belongs to the rectangle of a canvas rectangle exactly when
// the stretch of canvas it covers, [d / zoom, (d + 1) / zoom), meets it.
TEST(ZoomTest, DeviceRectHoldsEveryDevicePixelThatShowsTheCanvasRect) {
    for (const Zoom zoom : kZoomSteps)
        for (int left : {-5, 0, 3, 10})
            for (int right : {left + 1, left + 4, left + 31}) {
                const PixelRect device = deviceRect({left, 0, right, 1}, zoom);
                for (int d = -200; d < 300; ++d) {
                    // In units of 1/(numerator) of a canvas pixel, scaled by
                    // the denominator: d covers [d * den, (d + 1) * den).
                    const long long from = (long long)d * zoom.denominator;
                    const long long to = from + zoom.denominator;
                    const bool meets = from < (long long)right * zoom.numerator &&
                                       to > (long long)left * zoom.numerator;
                    EXPECT_EQ(d >= device.left && d < device.right, meets)
                        << zoom.numerator << "/" << zoom.denominator << " [" << left << ", "
                        << right << ") at " << d;
                }
            }
}

}  // namespace
}  // namespace tessary
