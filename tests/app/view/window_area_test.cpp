/*
 * Checks how windowArea turns a screen's logical geometry and a scale into the rectangle a window
 * may take, in device pixels from that screen's own corner. Each row of one table goes through a
 * single comparison, which relies on the two ScreenRect operators to compare and print rectangles.
 */
#include "app/view/window_area.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tessary {

// Outside the unnamed namespace below, so that gtest's templates find it by argument-dependent
// lookup; the same holds for the printer.
static bool operator==(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Makes a failed comparison show both rectangles as "x,y widthxheight" instead of raw bytes.
static std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

// A compositor's bounds replace the guess of a panel, and are in logical
// pixels like the rest, rounded inward to the device pixels of the scale.
TEST(WindowAreaTest, RoomFromTheBoundsElseFromWhatThePlatformReports) {
    const ScreenRect laptop{0, 0, 1366, 768};
    struct Case {
        const char* name;
        ScreenRoom room;
        double ratio;
        ScreenRect expected;
    };
    // Room is given as screen, available area, bounds, and whether an unreported panel is to be
    // guessed. The guess is 48 logical pixels of height, taken only when the available area equals
    // the screen and the bounds are empty or 0x0: at 1.25, (864 - 48) * 1.25 = 1020, less 4 of
    // slack, is 1016. At 2 nothing is taken off for slack.
    const Case cases[] = {
        {"X11 task bar below", {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {}, false}, 1,
         {0, 0, 1920, 1040}},
        {"X11 dock at the left", {{0, 0, 1920, 1080}, {64, 0, 1856, 1080}, {}, false}, 1,
         {64, 0, 1856, 1080}},
        {"X11 whole screen: no panel, none kept", {laptop, laptop, {}, false}, 1,
         {0, 0, 1366, 768}},
        {"second screen, measured from its own corner",
         {{1920, 0, 1366, 768}, {1920, 30, 1366, 738}, {}, false}, 1, {0, 30, 1366, 738}},
        {"Wayland, no bounds: a panel's room kept", {laptop, laptop, {}, true}, 1,
         {0, 0, 1366, 720}},
        {"Wayland, bounds less a top bar (GNOME)", {laptop, laptop, ScreenSize{1366, 736}, true}, 1,
         {0, 0, 1366, 736}},
        {"Wayland, bounds of the whole output (no panel)",
         {laptop, laptop, ScreenSize{1366, 768}, true}, 1, {0, 0, 1366, 768}},
        {"Wayland, bounds unknown (0x0)", {laptop, laptop, ScreenSize{0, 0}, true}, 1,
         {0, 0, 1366, 720}},
        {"Wayland, panels reported, no bounds", {laptop, {0, 0, 1366, 740}, {}, true}, 1,
         {0, 0, 1366, 740}},
        {"Wayland at 2, bounds", {laptop, laptop, ScreenSize{1366, 736}, true}, 2,
         {0, 0, 2732, 1472}},
        // 1920x1200 at 1.5 is 1280x800 logical; 2 device pixels of slack.
        {"Wayland at 1.5, bounds",
         {{0, 0, 1280, 800}, {0, 0, 1280, 800}, ScreenSize{1280, 768}, true}, 1.5,
         {0, 0, 1918, 1150}},
        // 1920x1080 at 1.25 is 1536x864 logical; 4 device pixels of slack.
        {"Wayland at 1.25, no bounds", {{0, 0, 1536, 864}, {0, 0, 1536, 864}, {}, true}, 1.25,
         {0, 0, 1916, 1016}},
        {"Wayland at 1.25, bounds",
         {{0, 0, 1536, 864}, {0, 0, 1536, 864}, ScreenSize{1536, 832}, true}, 1.25,
         {0, 0, 1916, 1036}},
    };
    // EXPECT rather than ASSERT, so one failing row doesn't hide those after it.
    for (const Case& c : cases) EXPECT_EQ(windowArea(c.room, c.ratio), c.expected) << c.name;
}

}  // namespace
}  // namespace tessary
