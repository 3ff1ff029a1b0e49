#include "tools/hide_boxes.h"

#include <gtest/gtest.h>
#include <vector>

#include "tests/memory_ceiling.h"
#include "tests/tools/tool_test_support.h"
#include "tools/erase_fill.h"
#include "tools/rect_operations.h"
#include "tools/text_mosaic.h"

namespace tessary {
namespace {

using test::patterned;
using test::picture;

// Each way gives exactly its rectangle operation, box after box, and leaves
// out what it can't hide: nothing of an empty box or one off the picture.
TEST(HideBoxesTest, EachWayIsItsRectangleOperationBoxAfterBox) {
    const std::vector<PixelRect> boxes{{4, 4, 30, 14}, {20, 10, 44, 40}, {50, 5, 50, 20},
                                       {70, 0, 90, 10}};
    const std::vector<PixelRect> onPicture{boxes[0], boxes[1]};
    const struct {
        const char* name;
        BoxHiding how;
        std::optional<PixelRect> (*expected)(Image&, const PixelRect&);
    } cases[] = {
        {"cover", BoxHiding::Cover, coverRect},
        {"erase", BoxHiding::Erase, eraseRect},
        {"face mosaic", BoxHiding::FaceMosaic,
         [](Image& image, const PixelRect& box) {
             return mosaicRect(image, box, strongBlockSize(box));
         }},
        {"text mosaic", BoxHiding::TextMosaic, textMosaicRect},
    };
    for (int depth : {24, 32})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << depth << " bits");
            Image hidden = picture(60, 48, depth, patterned);
            Image expected = hidden;
            for (const PixelRect& box : onPicture) c.expected(expected, box);
            const HiddenBoxes done = hideBoxes(hidden, boxes, c.how);
            EXPECT_EQ(done.hidden, onPicture);
            EXPECT_TRUE(done.unhidden.empty());
            EXPECT_EQ(hidden.pixels, expected.pixels);
        }
}

TEST(HideBoxesTest, AnIconIsLeftAloneWithNothingUnhidden) {
    Image icon = *createDrawOnlyImage(16, 16, 32);
    const auto before = icon.pixels;
    const PixelRect box{2, 2, 10, 10};
    const HiddenBoxes done = hideBoxes(icon, std::span(&box, 1), BoxHiding::FaceMosaic);
    EXPECT_TRUE(done.hidden.empty());
    EXPECT_TRUE(done.unhidden.empty());
    EXPECT_EQ(icon.pixels, before);
}

// A mosaic that can't get its memory must say so: a box it left as it was
// would otherwise be taken for hidden. The cover after it still works.
TEST(HideBoxesTest, AMosaicWithoutMemoryIsReportedUnhidden) {
    if (!test::kMemoryCeilingWorks)
        GTEST_SKIP() << "no memory ceiling can be set under a sanitizer or an emulator";
    Image large = *createImage(3000, 3000, 24);
    const std::vector<PixelRect> boxes{{0, 0, 3000, 3000}, {0, 0, 8, 8}};
    EXPECT_EQ(test::underMemoryCeiling(8 << 20,
                                       [&] {
                                           const HiddenBoxes done =
                                               hideBoxes(large, boxes, BoxHiding::FaceMosaic);
                                           return done.unhidden == std::vector{boxes[0]} &&
                                                          done.hidden == std::vector{boxes[1]}
                                                      ? 0
                                                      : 1;
                                       }),
              0);
}

}  // namespace
}  // namespace tessary
