#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/image.h"
#include "engine/pixel_rect.h"
#include "tools/tool_state.h"

namespace tessary::test {

// A picture whose every pixel has the colour `colourAt(x, y)` and, at 32
// bits, the alpha `alphaAt(x, y)`. 24-bit row padding is filled with 0xEE so
// a write past the last pixel of a row shows.
inline Image picture(int width, int height, int depth,
                     const std::function<Color(int, int)>& colourAt,
                     const std::function<std::uint8_t(int, int)>& alphaAt = nullptr) {
    Image image = *createImage(width, height, depth);
    std::fill(image.pixels.begin(), image.pixels.end(), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
            const Color c = colourAt(x, y);
            p[0] = std::uint8_t(blueOf(c));
            p[1] = std::uint8_t(greenOf(c));
            p[2] = std::uint8_t(redOf(c));
            if (depth == 32) p[3] = alphaAt ? alphaAt(x, y) : 255;
        }
    return image;
}

// Colours no symmetry maps onto each other: a flip, a shift or a red/blue
// swap shows at once.
inline Color patterned(int x, int y) {
    return rgb((x * 37 + y * 11) % 256, (x * 5 + y * 53 + 17) % 256, (x * 91 + y * 3 + 200) % 256);
}

// Every aligned 10 x 10 cell has its own base colour, and the pixels inside
// wander around it by amounts that cancel over the cell: whatever the
// rounding of an average, the cell's mean is exactly its base colour.
inline Color cellBase(int x, int y) {
    const int cx = x / 10, cy = y / 10;
    return rgb(40 + (cx * 23 + cy * 7) % 170, 30 + (cx * 11 + cy * 31) % 190,
               50 + (cx * 3 + cy * 17) % 150);
}

inline Color cellPattern(int x, int y) {
    const Color base = cellBase(x, y);
    const int dy = y % 10 + 1, dx = x % 10 + 1, d = 7;
    return rgb(redOf(base) + (x % 2 ? dy : -dy), greenOf(base) + (y % 2 ? dx : -dx),
               blueOf(base) + ((x + y) % 2 ? d : -d));
}

inline Color colourAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + x * image.bytesPerPixel();
    return rgb(p[2], p[1], p[0]);
}

inline std::uint8_t alphaAt(const Image& image, int x, int y) { return image.row(y)[x * 4 + 3]; }

// `image` with every byte of its pixels inside `area`, alpha included, drawn
// at random: two such copies differ only where a hiding tool must not look.
inline Image withRandomInside(Image image, const PixelRect& area, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* p = image.row(y) + std::size_t(area.left) * image.bytesPerPixel();
        for (int i = 0; i < area.width() * image.bytesPerPixel(); ++i) p[i] = std::uint8_t(byte(random));
    }
    return image;
}

// An area for a hiding tool on a picture of its own size; it may reach past
// the picture's edges.
struct HidingCase {
    int width, height;
    PixelRect area;
};

// The one property that makes a hiding tool safe to share: what was under
// the area can't be told from the result. For each case, at 24 and 32 bits,
// two copies of a patterned picture (of alpha `alphaAt`) alike but for random
// pixels inside the area must come out of `hide` byte for byte alike.
inline void expectNothingFromInsideShows(
    std::span<const HidingCase> cases, std::uint32_t seed,
    const std::function<std::uint8_t(int, int)>& alphaAt,
    const std::function<void(Image&, const PixelRect&)>& hide) {
    std::mt19937 random(seed);
    for (int depth : {24, 32})
        for (const HidingCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.area.left
                                            << "," << c.area.top << ", " << depth << " bits");
            const Image base = picture(c.width, c.height, depth, patterned, alphaAt);
            const PixelRect inside = intersected(c.area, {0, 0, c.width, c.height});
            Image first = withRandomInside(base, inside, random);
            Image second = withRandomInside(base, inside, random);
            ASSERT_NE(first.pixels, second.pixels);
            hide(first, c.area);
            hide(second, c.area);
            EXPECT_EQ(first.pixels, second.pixels);
        }
}

// A hiding tool given areas of a 6 x 6 picture that miss it, or any area of
// a draw-only picture (an icon, which is drawn and never changed), changes
// no byte and says it changed nothing.
inline void expectNothingChangedOffThePictureOrOnADrawOnlyOne(
    std::initializer_list<PixelRect> offThePicture, const PixelRect& onADrawOnlyOne,
    const std::function<std::optional<PixelRect>(Image&, const PixelRect&)>& hide) {
    for (int depth : {24, 32}) {
        Image image = picture(6, 6, depth, patterned);
        const Image before = image;
        for (const PixelRect& area : offThePicture)
            EXPECT_FALSE(hide(image, area)) << area.left << "," << area.top << ", " << depth;
        EXPECT_EQ(image.pixels, before.pixels) << depth << " bits";
    }
    Image icon = *createDrawOnlyImage(6, 6, 32);
    std::fill(icon.pixels.begin(), icon.pixels.end(), 0x40);
    icon.pixels[0] = 0xFF;
    icon.pixels[5] = 0x33;
    const Image iconBefore = icon;
    EXPECT_FALSE(hide(icon, onADrawOnlyOne));
    EXPECT_EQ(icon.pixels, iconBefore.pixels);
}

inline std::string hex(Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", unsigned(c));
    return text;
}

}  // namespace tessary::test
