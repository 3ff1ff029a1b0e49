#include "app/finding/find_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

// A click toggles the smallest box holding it, so that a box inside another
// can still be reached; the right and bottom edges are outside a box.
TEST(FindStateTest, AClickReachesTheSmallestBoxHoldingIt) {
    std::vector<ProposedBox> boxes = {
        {{0, 0, 100, 100}}, {{10, 10, 30, 30}}, {{20, 20, 40, 25}}, {{200, 0, 210, 10}}};
    struct Case {
        const char* name;
        int x, y;
        int box;  // index into boxes; -1 for none
    } const cases[] = {
        {"only the large box", 5, 5, 0},
        {"nested: the inner one", 15, 15, 1},
        {"overlap: the smaller area", 25, 22, 2},
        {"right edge belongs to the box beside", 30, 15, 0},
        {"bottom edge is outside", 205, 10, -1},
        {"left and top edges are inside", 200, 0, 3},
        {"no box", 150, 150, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProposedBox* found = boxAt(boxes, c.x, c.y);
        EXPECT_EQ(found ? int(found - boxes.data()) : -1, c.box);
    }
    std::vector<ProposedBox> none;
    EXPECT_EQ(boxAt(none, 0, 0), nullptr);
}

TEST(FindStateTest, TheModeLastsWhileASearchRunsOrBoxesAreShown) {
    FindState find;
    EXPECT_FALSE(find.active());
    find.searching = true;
    EXPECT_TRUE(find.active());
    find.searching = false;
    find.boxes.push_back({{0, 0, 1, 1}, false});
    EXPECT_TRUE(find.active());
    // The text dialog first offers every preset.
    EXPECT_EQ(find.lastTextRequest.presets.size(), std::size(kTextPresets));
}

}  // namespace
}  // namespace tessary
