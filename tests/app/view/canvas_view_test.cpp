#include "app/view/canvas_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/resample/instruction_set.h"
#include "tests/app/shell/fake_platform.h"

namespace tessary {
namespace {

template <typename ColourOf>
CanvasBuffer bufferOf(int width, int height, ColourOf colour) {
    CanvasBuffer canvas(width, height);
    startDrawing(canvas.output());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) plotAt(x, y, colour(x, y));
    stopDrawing();
    return canvas;
}

CanvasView viewAt(Zoom zoom, const CanvasBuffer& canvas) {
    CanvasView view;
    view.zoom = zoom;
    view.contentWidth = zoomedLength(canvas.width(), zoom);
    view.contentHeight = zoomedLength(canvas.height(), zoom);
    return view;
}

std::vector<std::uint32_t> render(const CanvasBuffer& canvas, const CanvasView& view,
                                  const PixelRect& area) {
    std::vector<std::uint32_t> pixels(std::size_t(area.width() * area.height()));
    renderView(canvas, view, area, pixels.data(), area.width());
    return pixels;
}

std::uint32_t word(Color c) { return 0xFF000000u | redOf(c) << 16 | greenOf(c) << 8 | blueOf(c); }

TEST(CanvasViewTest, ChangedRectIsTheUnionOfFramesAndPaintedSquare) {
    EXPECT_TRUE(changedByEvent(std::nullopt, std::nullopt, std::nullopt).empty());
    const PixelRect changed =
        changedByEvent(PixelRect{10, 20, 110, 120}, PixelRect{30, 0, 130, 100}, std::nullopt);
    EXPECT_EQ(changed.left, 10);
    EXPECT_EQ(changed.top, 0);
    EXPECT_EQ(changed.right, 130);
    EXPECT_EQ(changed.bottom, 120);
    const PixelRect painted = changedByEvent(std::nullopt, PixelRect{5, 5, 25, 25},
                                             PixelRect{5, 5, 25, 25});
    EXPECT_EQ(painted.width(), 20);
    EXPECT_TRUE(clippedTo({290, 190, 390, 290}, 300, 200).width() == 10);
    EXPECT_TRUE(clippedTo({300, 0, 400, 100}, 300, 200).empty());
}

// At 1 the view is the buffer; above 1 each canvas pixel is a square of
// device pixels; past the buffer it is white.
TEST(CanvasViewTest, ActualSizeAndEnlargedViewsCopyCanvasPixels) {
    const CanvasBuffer canvas = bufferOf(7, 5, positionColour);
    for (const Zoom zoom : {Zoom{1, 1}, Zoom{3, 1}}) {
        const PixelRect area{0, 0, 7 * zoom.numerator + 2, 5 * zoom.numerator + 1};
        const auto shown = render(canvas, viewAt(zoom, canvas), area);
        for (int y = 0; y < area.bottom; ++y)
            for (int x = 0; x < area.right; ++x) {
                const int cx = x / zoom.numerator, cy = y / zoom.numerator;
                const std::uint32_t expected =
                    cx < 7 && cy < 5 ? word(positionColour(cx, cy)) : 0xFFFFFFFFu;
                EXPECT_EQ(shown[std::size_t(y * area.right + x)], expected) << x << "," << y;
            }
    }
}

// Below 1 a device pixel averages the canvas it covers, by area, rounded.
TEST(CanvasViewTest, ReducedViewsAverageByCoveredArea) {
    // Red is 0, 30, 60, ... along x; green 0, 90, ... along y; blue 255.
    const CanvasBuffer canvas =
        bufferOf(4, 3, [](int x, int y) { return rgb(30 * x, 90 * y, 255); });
    // At 1/2 the last row of device pixels covers canvas row 2 alone.
    const auto half = render(canvas, viewAt({1, 2}, canvas), {0, 0, 2, 2});
    EXPECT_EQ(half[0], word(rgb(15, 45, 255)));
    EXPECT_EQ(half[1], word(rgb(75, 45, 255)));
    EXPECT_EQ(half[2], word(rgb(15, 180, 255)));
    // At 2/3 device pixel 0 covers canvas pixel 0 whole and half of pixel 1:
    // weights 2 and 1 in each direction.
    const auto twoThirds = render(canvas, viewAt({2, 3}, canvas), {0, 0, 3, 2});
    EXPECT_EQ(twoThirds[0], word(rgb((2 * 0 + 1 * 30 + 1) / 3, (2 * 0 + 1 * 90 + 1) / 3, 255)));
    // Device pixel 1 covers half of pixel 1 and pixel 2 whole.
    EXPECT_EQ(twoThirds[1], word(rgb((1 * 30 + 2 * 60 + 1) / 3, 30, 255)));
    // Device pixel 2 covers [3, 4.5): pixel 3 alone is left.
    EXPECT_EQ(twoThirds[2], word(rgb(90, 30, 255)));
}

// Every reduced step, the whole blocks of 1/2 ... 1/16 included, and zooms
// between the steps such as a fit gives, of small and of large
// denominators, give the area average by its definition, rounded to
// nearest, on a picture whose edges cut blocks short.
TEST(CanvasViewTest, ReducedViewsEqualAPlainAreaAverage) {
    std::mt19937 random(7);
    std::vector<Color> colours(53 * 38);
    for (Color& c : colours) c = rgb(int(random() % 256), int(random() % 256), int(random() % 256));
    const CanvasBuffer canvas =
        bufferOf(53, 38, [&](int x, int y) { return colours[std::size_t(y * 53 + x)]; });
    std::vector<Zoom> zooms(kZoomSteps.begin(), kZoomSteps.end());
    zooms.insert(zooms.end(), {{5, 7}, {1, 5}, {16, 17}, {1, 17}, {25, 108}, {169, 756},
                               {479, 2000}, {1030, 1031}});
    for (const Zoom zoom : zooms) {
        if (zoom.numerator >= zoom.denominator) continue;
        const CanvasView view = viewAt(zoom, canvas);
        const PixelRect area{0, 0, view.contentWidth + 1, view.contentHeight + 1};
        // Every instruction set the processor has gives the same pixels.
        std::vector<std::vector<std::uint32_t>> each;
        for (InstructionSet set : supportedInstructionSets()) {
            capInstructionSet(set);
            each.push_back(render(canvas, view, area));
        }
        capInstructionSet(InstructionSet::Avx512);
        for (const auto& other : each) ASSERT_EQ(other, each.front());
        const auto& shown = each.front();
        // Device pixel d spans [d * denominator, (d + 1) * denominator) and
        // canvas pixel i spans [i * numerator, (i + 1) * numerator).
        auto overlap = [&](int device, int i) {
            return std::max(0, std::min((device + 1) * zoom.denominator, (i + 1) * zoom.numerator) -
                                   std::max(device * zoom.denominator, i * zoom.numerator));
        };
        for (int dy = 0; dy < area.bottom; ++dy)
            for (int dx = 0; dx < area.right; ++dx) {
                std::int64_t total = 0, red = 0, green = 0, blue = 0;
                for (int y = 0; y < 38; ++y)
                    for (int x = 0; x < 53; ++x) {
                        const std::int64_t weight = std::int64_t(overlap(dx, x)) * overlap(dy, y);
                        const Color c = colours[std::size_t(y * 53 + x)];
                        total += weight;
                        red += weight * int(redOf(c));
                        green += weight * int(greenOf(c));
                        blue += weight * int(blueOf(c));
                    }
                const std::uint32_t expected =
                    total == 0 ? 0xFFFFFFFFu
                               : word(rgb(int((red + total / 2) / total),
                                          int((green + total / 2) / total),
                                          int((blue + total / 2) / total)));
                ASSERT_EQ(shown[std::size_t(dy * area.right + dx)], expected)
                    << zoom.numerator << "/" << zoom.denominator << " at " << dx << "," << dy;
            }
    }
}

// A large area is rendered by two threads at once; it must come out as row
// after row rendered alone.
TEST(CanvasViewTest, LargeAreasComeOutAsTheirRowsAlone) {
    const CanvasBuffer canvas = bufferOf(1100, 1000, positionColour);
    for (const Zoom zoom : {Zoom{1, 1}, Zoom{1, 4}, Zoom{2, 3}}) {
        CanvasView view = viewAt(zoom, canvas);
        view.outline = deviceRect({100, 450, 700, 600}, zoom);
        const PixelRect all{0, 0, view.contentWidth, view.contentHeight};
        const auto whole = render(canvas, view, all);
        for (int y = 0; y < all.bottom; ++y) {
            const auto row = render(canvas, view, {0, y, all.right, y + 1});
            ASSERT_TRUE(std::equal(row.begin(), row.end(),
                                   whole.begin() + std::ptrdiff_t(y) * all.right))
                << zoom.numerator << "/" << zoom.denominator << " row " << y;
        }
    }
}

// The outline is one device pixel wide and inverts what is shown under it.
TEST(CanvasViewTest, OutlineInvertsOneDevicePixelAroundTheSquare) {
    const CanvasBuffer canvas = bufferOf(10, 10, positionColour);
    CanvasView view = viewAt({3, 1}, canvas);
    const auto plain = render(canvas, view, {0, 0, 30, 30});
    view.outline = deviceRect({2, 2, 6, 6}, view.zoom);  // device 6 to 17
    const auto framed = render(canvas, view, {0, 0, 30, 30});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 6 && x < 18 && y >= 6 && y < 18;
            const bool border = inside && (x == 6 || x == 17 || y == 6 || y == 17);
            const std::size_t at = std::size_t(y * 30 + x);
            EXPECT_EQ(framed[at], border ? plain[at] ^ 0x00FFFFFFu : plain[at]) << x << "," << y;
        }
}

TEST(CanvasViewTest, FoundBoxesAreOutlinedJustInsideTheirEdges) {
    const CanvasBuffer canvas = bufferOf(10, 10, positionColour);
    CanvasView view = viewAt({3, 1}, canvas);
    const auto plain = render(canvas, view, {0, 0, 30, 30});
    // Device pixels 3 to 14 across and 6 to 20 down; 18 to 26 and 0 to 8.
    view.boxes = {{deviceRect({1, 2, 5, 7}, view.zoom), true},
                  {deviceRect({6, 0, 9, 3}, view.zoom), false}};
    const auto marked = render(canvas, view, {0, 0, 30, 30});
    auto ring = [](int x, int y, const PixelRect& r) {
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -1;
        return std::min({x - r.left, r.right - 1 - x, y - r.top, r.bottom - 1 - y});
    };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const std::size_t at = std::size_t(y * 30 + x);
            const int selected = ring(x, y, {3, 6, 15, 21});
            const int leftOut = ring(x, y, {18, 0, 27, 9});
            std::uint32_t expected = plain[at];
            if (selected == 0) expected = 0xFFFFFFFFu;
            if (selected == 1 || selected == 2) expected = 0xFFE8201Cu;
            if (leftOut == 0) expected = ((x + y) >> 2) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
            ASSERT_EQ(marked[at], expected) << x << "," << y;
        }
}

// What lets the screen be repainted piecewise: any part rendered alone is
// the same part of the whole view, at every step.
TEST(CanvasViewTest, PartsRenderedAloneMatchTheWholeView) {
    const CanvasBuffer canvas = bufferOf(37, 23, positionColour);
    std::mt19937 random(11);
    for (const Zoom zoom : kZoomSteps) {
        CanvasView view = viewAt(zoom, canvas);
        view.outline = deviceRect({5, 3, 25, 23}, zoom);
        view.boxes = {{deviceRect({1, 2, 9, 7}, zoom), true},
                      {deviceRect({20, 10, 37, 23}, zoom), false}};
        const PixelRect all{0, 0, view.contentWidth, view.contentHeight};
        const auto whole = render(canvas, view, all);
        for (int i = 0; i < 20; ++i) {
            std::uniform_int_distribution<int> x(0, all.right - 1), y(0, all.bottom - 1);
            const int left = x(random), top = y(random);
            const PixelRect part{left, top, std::uniform_int_distribution<int>(left + 1, all.right)(random),
                                 std::uniform_int_distribution<int>(top + 1, all.bottom)(random)};
            const auto alone = render(canvas, view, part);
            for (int py = part.top; py < part.bottom; ++py)
                for (int px = part.left; px < part.right; ++px)
                    ASSERT_EQ(alone[std::size_t((py - part.top) * part.width() + px - part.left)],
                              whole[std::size_t(py * all.right + px)])
                        << zoom.numerator << "/" << zoom.denominator << " at " << px << ","
                        << py;
        }
    }
}

}  // namespace
}  // namespace tessary
