#include "app/editing/tile_patch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <array>
#include <vector>

namespace tessary {
namespace {

// A 10 x 7 picture in tiles of 4: three columns (4, 4, 2 wide) and two rows
// (4, 3 high), every byte different from its neighbours.
Image numbered(std::uint8_t seed = 0) {
    Image picture = *createImage(10, 7, 24);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i * 7 + seed);
    return picture;
}

// Rectangles as their sides, which gtest compares and prints.
std::vector<std::array<int, 4>> sides(const std::vector<PixelRect>& rects) {
    std::vector<std::array<int, 4>> all;
    for (const PixelRect& r : rects) all.push_back({r.left, r.top, r.right, r.bottom});
    return all;
}

TEST(TilePatchTest, KeepsEachTileOnceAndOnlyOnThePicture) {
    using Rects = std::vector<PixelRect>;
    const Image picture = numbered();
    struct Case {
        const char* name;
        std::vector<PixelRect> areas;
        Rects kept;
    } const cases[] = {
        {"one pixel keeps its tile", {{5, 1, 6, 2}}, {{4, 0, 8, 4}}},
        {"overlapping areas keep a tile once", {{0, 0, 5, 2}, {3, 1, 6, 3}}, {{0, 0, 8, 4}}},
        {"edge tiles are cut short", {{9, 6, 10, 7}}, {{8, 4, 10, 7}}},
        {"parts past the edges are ignored", {{-50, 5, 3, 900}}, {{0, 4, 4, 7}}},
        {"an area off the picture keeps nothing", {{10, 0, 20, 7}, {-9, -9, 0, 0}}, {}},
        {"tiles of a row merge, rows stay apart",
         {{1, 1, 9, 2}, {0, 5, 1, 6}},
         {{0, 0, 10, 4}, {0, 4, 4, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TilePatch patch(10, 7, 3, 4);
        for (const PixelRect& area : c.areas) patch.keep(picture, area);
        EXPECT_EQ(sides(patch.area()), sides(c.kept));
        // What is kept already costs nothing the second time.
        for (const PixelRect& area : c.areas) EXPECT_EQ(patch.keep(picture, area), 0u);
    }
}

// The same call undoes and redoes: the kept tiles go back to the picture as
// they were, the rest keeps its change, and a second exchange restores it.
TEST(TilePatchTest, ExchangeSwapsTheKeptTilesBackAndForth) {
    const Image before = numbered();
    const Image changed = numbered(100);
    Image picture = before;
    TilePatch patch(10, 7, 3, 4);
    patch.keep(picture, {5, 5, 6, 6});  // the middle tile of the bottom row
    patch.finish();
    picture = changed;
    patch.exchange(picture);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool kept = x >= 4 && x < 8 && y >= 4;
            const Image& expected = kept ? before : changed;
            ASSERT_EQ(0, std::memcmp(picture.row(y) + x * 3, expected.row(y) + x * 3, 3))
                << x << "," << y;
        }
    patch.exchange(picture);
    EXPECT_EQ(picture.pixels, changed.pixels);

    // A picture of another size is left alone.
    Image other = *createImage(7, 10, 24);
    const auto untouched = other.pixels;
    patch.exchange(other);
    EXPECT_EQ(other.pixels, untouched);
}

}  // namespace
}  // namespace tessary
