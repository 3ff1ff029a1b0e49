#include "app/view/device_pixels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/view/window_fit.h"
#include "app/view/zoom.h"

namespace tessary {
namespace {

constexpr double kRatios[] = {1, 1.25, 1.5, 1.75, 2, 3};

bool isWholeDevice(int logical, double ratio) {
    const double device = logical * ratio;
    return std::abs(device - std::round(device)) < 1e-9;
}

// Every length comes out whole in device pixels, never shorter than asked,
// and by no more than the slack longer; the slack is reached.
TEST(DevicePixelsTest, WholeLogicalLengthsAreWholeInDevicePixelsAndBarelyLonger) {
    for (const double ratio : kRatios) {
        int longest = 0;
        for (int device = 0; device <= 4100; ++device) {
            const int logical = wholeLogicalLength(device, ratio);
            ASSERT_TRUE(isWholeDevice(logical, ratio)) << ratio << " " << device;
            const int excess = deviceLength(logical, ratio) - device;
            ASSERT_GE(excess, 0) << ratio << " " << device;
            ASSERT_LE(excess, deviceRoundingSlack(ratio)) << ratio << " " << device;
            longest = std::max(longest, excess);
        }
        EXPECT_EQ(longest, deviceRoundingSlack(ratio)) << ratio;
    }
    struct Case {
        double ratio;
        int device, logical, slack;
    };
    const Case cases[] = {
        {1, 1000, 1000, 0},  {2, 1000, 500, 1},   {2, 1001, 501, 1},
        {1.5, 1000, 668, 2}, {1.5, 1002, 668, 2}, {1.5, 999, 666, 2},
        {1.25, 640, 512, 4}, {1.25, 641, 516, 4}, {1.25, 19, 16, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeLogicalLength(c.device, c.ratio), c.logical) << c.ratio << " " << c.device;
        EXPECT_EQ(deviceRoundingSlack(c.ratio), c.slack) << c.ratio;
    }
}

// A widget's logical length grows to the next one that ends on a device
// pixel, and never shrinks.
TEST(DevicePixelsTest, LogicalLengthsGrowToEndOnADevicePixel) {
    const struct {
        double ratio;
        int logical, whole;
    } cases[] = {{1, 23, 23}, {2, 23, 23}, {1.5, 23, 24}, {1.5, 24, 24}, {1.25, 23, 24}, {1.25, 25, 28}};
    for (const auto& c : cases)
        EXPECT_EQ(wholeLogicalLengthOver(c.logical, c.ratio), c.whole) << c.ratio << " " << c.logical;
}

// A pointer anywhere in a device pixel maps to it, also where the position
// arrives in Wayland's 1/256 of a logical pixel, rounded either way.
TEST(DevicePixelsTest, PointerMapsToTheDevicePixelUnderItAtEveryRatio) {
    for (const double ratio : kRatios) {
        for (int device = -40; device <= 4100; ++device) {
            for (const double within : {0.0, 0.25, 0.5, 0.99}) {
                const double exact = (device + within) / ratio;
                ASSERT_EQ(devicePixelOf(exact, ratio), device) << ratio << " " << device + within;
                // wl_fixed's nearest step, which may fall just short.
                const double sent = std::round(exact * 256) / 256;
                if (within == 0.0 || within == 0.5) {
                    ASSERT_EQ(devicePixelOf(sent, ratio), device)
                        << ratio << " " << device + within << " sent as " << sent;
                }
            }
        }
    }
}

// An output's scale from its mode and the logical size the compositor
// rounded it to, either way.
TEST(DevicePixelsTest, OutputScaleComesBackFromTheRoundedLogicalSize) {
    struct Case {
        int device, logical;
        double scale;
    };
    const Case cases[] = {
        {1280, 1280, 1},   {1280, 1024, 1.25}, {1280, 853, 1.5},   {1278, 852, 1.5},
        {2560, 1706, 1.5}, {2560, 1707, 1.5},  {1920, 1097, 1.75}, {3840, 1920, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputScale(c.device, c.logical), c.scale) << c.device << " " << c.logical;
}

// A photo on a laptop's 1920x1200 panel at 1.25 and on a 2560x1600 one at
// 1.5, under a menu bar of 19 logical pixels and a window frame of 2 and 27:
// fitted to the available area less the slack, the window stays on the
// screen once laid out in whole logical pixels.
TEST(DevicePixelsTest, FittedWindowAtAFractionalScaleStaysWithinTheScreenInDevicePixels) {
    struct Case {
        double ratio;
        int screenWidth, screenHeight;  // device pixels
        int pictureWidth, pictureHeight;
        Zoom expected;
    };
    const Case cases[] = {
        {1.25, 1920, 1200, 4032, 3024, {1, 3}},
        {1.5, 2560, 1600, 4032, 3024, {1, 2}},
        {1.25, 1920, 1200, 1000, 1139, {2, 3}},
        {1.25, 1920, 1200, 1908, 1000, {1, 1}},
        {1.5, 2560, 1600, 1000, 700, {2, 1}},
    };
    for (const Case& c : cases) {
        const int slack = deviceRoundingSlack(c.ratio);
        const int menu = deviceLength(wholeLogicalLength(deviceLength(19, c.ratio), c.ratio), c.ratio);
        const WindowChrome chrome{deviceLength(4, c.ratio),
                                  deviceLength(2 + 27, c.ratio) + menu,
                                  deviceLength(16, c.ratio)};
        const ScreenRect available{0, 0, c.screenWidth - slack, c.screenHeight - slack};
        const int step = fittingZoomStep(c.pictureWidth, c.pictureHeight,
                                         {available.width, available.height}, chrome);
        EXPECT_EQ(kZoomSteps[std::size_t(step)], c.expected) << c.ratio << " " << c.pictureWidth;
        const Zoom zoom = kZoomSteps[std::size_t(step)];
        const ViewLayout layout =
            layOutView(zoomedLength(c.pictureWidth, zoom), zoomedLength(c.pictureHeight, zoom),
                       available, chrome);
        // What the window really takes once its canvas is laid out in whole
        // logical pixels.
        const int canvasWidth =
            deviceLength(wholeLogicalLength(layout.canvasWidth, c.ratio), c.ratio);
        const int canvasHeight =
            deviceLength(wholeLogicalLength(layout.canvasHeight, c.ratio), c.ratio);
        EXPECT_LE(layout.windowX + canvasWidth + chrome.width, c.screenWidth) << c.ratio;
        EXPECT_LE(layout.windowY + canvasHeight + chrome.height, c.screenHeight) << c.ratio;
        EXPECT_GE(layout.windowX, 0);
        EXPECT_GE(layout.windowY, 0);
    }
}

}  // namespace
}  // namespace tessary
