#include "engine/codecs/neuquant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace tessary {
namespace {

using Pixels = std::vector<std::uint8_t>;

bool byGreen(const Bgra& x, const Bgra& y) { return x.g < y.g; }

// The distance a pixel is placed by: colour differences count as much as
// the pixel shows, 1 - (1 - alpha)^2, alpha's own difference in full.
double distance(const Bgra& e, const std::uint8_t* p) {
    const double clear = 1.0 - p[3] / 255.0;
    const double shown = 1.0 - clear * clear;
    const double db = e.b - p[0], dg = e.g - p[1], dr = e.r - p[2], da = e.a - p[3];
    return (db * db + dg * dg + dr * dr) * shown + da * da;
}

// The search walks out from the pixel's green and stops early: it must
// still find an entry as near as the nearest of all, transparent or not.
TEST(NearestColourTest, FindsAnEntryAsNearAsTheNearestOfAll) {
    std::mt19937 random(37);
    std::uniform_int_distribution<int> byte(0, 255);
    const struct {
        const char* name;
        int entries;
        std::function<std::uint8_t()> alpha;
    } cases[] = {
        {"two entries, opaque", 2, [] { return 255; }},
        {"sixteen entries, any alpha", 16, [&] { return std::uint8_t(byte(random)); }},
        {"256 entries, nearly transparent", 256, [&] { return std::uint8_t(byte(random) % 8); }},
        {"256 entries, fully transparent or opaque", 256,
         [&] { return std::uint8_t(byte(random) % 2 * 255); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bgra> palette(std::size_t(c.entries));
        for (Bgra& e : palette)
            e = {std::uint8_t(byte(random)), std::uint8_t(byte(random)),
                 std::uint8_t(byte(random)), c.alpha()};
        std::stable_sort(palette.begin(), palette.end(), byGreen);
        const NearestColour search(palette);
        for (int i = 0; i < 2000; ++i) {
            const std::uint8_t pixel[4] = {std::uint8_t(byte(random)), std::uint8_t(byte(random)),
                                           std::uint8_t(byte(random)), c.alpha()};
            double nearest = distance(palette[0], pixel);
            for (const Bgra& e : palette) nearest = std::min(nearest, distance(e, pixel));
            const int found = search.find(pixel);
            ASSERT_GE(found, 0);
            ASSERT_LT(found, c.entries);
            // Summed in another order, the same distance may differ in its
            // last bit.
            ASSERT_LE(distance(palette[std::size_t(found)], pixel), nearest * (1 + 1e-12))
                << "pixel " << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2])
                << "," << int(pixel[3]);
        }
    }
}

Pixels pictureOf(int width, int height, const std::function<Bgra(int, int)>& colourAt) {
    Pixels pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bgra c = colourAt(x, y);
            pixels.insert(pixels.end(), {c.b, c.g, c.r, c.a});
        }
    return pixels;
}

// The largest difference in any channel between a pixel and the entry it
// is placed on, over the whole picture.
int worstDifference(const Pixels& pixels, const std::vector<Bgra>& palette) {
    const NearestColour search(palette);
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const Bgra& e = palette[std::size_t(search.find(&pixels[i]))];
        for (int c = 0; c < 4; ++c) {
            const int entry = c == 0 ? e.b : c == 1 ? e.g : c == 2 ? e.r : e.a;
            worst = std::max(worst, std::abs(entry - pixels[i + std::size_t(c)]));
        }
    }
    return worst;
}

// The learner visits the picture a prime number of pixels at a time: a
// picture whose rows are that long must still be learned from all its
// columns, not from one of them.
TEST(LearnPaletteTest, LearnsFromEveryColumnWhateverTheWidth) {
    for (const int width : {499, 491, 500}) {
        SCOPED_TRACE(width);
        // Across the picture red rises and blue falls.
        const Pixels pixels = pictureOf(width, 8, [&](int x, int) {
            const auto red = std::uint8_t(x * 255 / (width - 1));
            return Bgra{std::uint8_t(255 - red), 40, red, 255};
        });
        const std::vector<Bgra> palette = learnPalette(pixels.data(), pixels.size() / 4, 16);
        ASSERT_EQ(palette.size(), 16u);
        EXPECT_TRUE(std::is_sorted(palette.begin(), palette.end(), byGreen));
        EXPECT_LE(worstDifference(pixels, palette), 24);
    }
}

// Colours are learned in a gamma space and turned back for the palette: a
// picture of fewer colours than entries gets each of them back, dark,
// light or see-through, within a level.
TEST(LearnPaletteTest, AFewFlatColoursComeBackAsThemselves) {
    const struct {
        const char* name;
        std::vector<Bgra> colours;
    } cases[] = {
        {"dark shades", {{1, 2, 3, 255}, {9, 0, 30, 255}, {40, 20, 6, 255}, {0, 0, 0, 255}}},
        {"light shades", {{250, 251, 252, 255}, {200, 230, 255, 255}, {255, 255, 255, 255}}},
        {"mid colours and see-through ones",
         {{128, 64, 192, 255}, {90, 160, 30, 128}, {70, 70, 70, 0}, {200, 100, 50, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stripes of each colour in turn, four columns wide.
        const Pixels pixels = pictureOf(64, 64, [&](int x, int) {
            return c.colours[std::size_t(x / 4) % c.colours.size()];
        });
        const std::vector<Bgra> palette = learnPalette(pixels.data(), pixels.size() / 4, 16);
        EXPECT_LE(worstDifference(pixels, palette), 1);
    }
}

}  // namespace
}  // namespace tessary
