#include "tools/area_rect.h"

#include <gtest/gtest.h>

#include "tests/tools/tool_test_support.h"
#include "tools/erase_fill.h"
#include "tools/rect_operations.h"

namespace tessary {
namespace {

using test::patterned;
using test::picture;

// Each tool is its rectangle operation on the part inside the picture; the
// mosaic's blocks are the strong ones unless a size is given.
TEST(ApplyToRectTest, EachToolIsItsOperationOnThePartInsideThePicture) {
    const PixelRect rect{30, 20, 90, 70}, inside{30, 20, 60, 48};
    const struct {
        const char* name;
        AreaTool tool;
        int blockSize;
        std::optional<PixelRect> (*expected)(Image&, const PixelRect&);
    } cases[] = {
        {"strong mosaic", AreaTool::Mosaic, 0,
         [](Image& image, const PixelRect& area) {
             return mosaicRect(image, area, strongBlockSize(area));
         }},
        {"mosaic of 3", AreaTool::Mosaic, 3,
         [](Image& image, const PixelRect& area) { return mosaicRect(image, area, 3); }},
        {"gray", AreaTool::Gray, 0, grayRect},
        {"cover", AreaTool::Cover, 0, coverRect},
        {"erase", AreaTool::Erase, 0, eraseRect},
    };
    for (int depth : {24, 32})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bits");
            Image done = picture(60, 48, depth, patterned);
            Image expected = done;
            c.expected(expected, inside);
            EXPECT_EQ(applyToRect(done, rect, c.tool, c.blockSize), inside);
            EXPECT_EQ(done.pixels, expected.pixels);
        }
}

// No width, no height, off the picture or on an icon: nothing changes.
TEST(ApplyToRectTest, NothingToChangeChangesNothing) {
    for (AreaTool tool : {AreaTool::Mosaic, AreaTool::Gray, AreaTool::Cover, AreaTool::Erase}) {
        SCOPED_TRACE(int(tool));
        test::expectNothingChangedOffThePictureOrOnADrawOnlyOne(
            {{2, 2, 2, 5}, {1, 3, 5, 3}, {6, 0, 9, 6}, {-4, -4, 0, 0}, {0, 6, 6, 9}}, {0, 0, 6, 6},
            [tool](Image& image, const PixelRect& area) { return applyToRect(image, area, tool); });
    }
}

}  // namespace
}  // namespace tessary
