/*
 * Checks how numbered picture slots behave when empty, replaced, swapped, cleared or out of range.
 * Slots are read back through width, height or pointer, with 0 and null standing for an empty one.
 * The table-driven test gives each case a new store holding one picture in slot 0, runs the case's
 * action, then compares the widths of slots 0 to 5.
 */
#include "engine/image_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tessary {
namespace {

TEST(ImageStoreTest, EmptySlotReadsAsNothing) {
    ImageStore store;
    EXPECT_EQ(imageWidth(store, 0), 0);
    EXPECT_EQ(imageHeight(store, 5), 0);
    EXPECT_EQ(imageRef(store, 1), nullptr);
    EXPECT_EQ(imageRef(store, -1), nullptr);
}

TEST(ImageStoreTest, PutReplacesAndClearEmpties) {
    ImageStore store;
    store.put(1, *createImage(4, 3, 24));
    EXPECT_EQ(imageWidth(store, 1), 4);
    EXPECT_EQ(imageHeight(store, 1), 3);
    store.put(1, *createImage(9, 8, 32));
    EXPECT_EQ(imageWidth(store, 1), 9);
    // Slot 0 was never filled, so the swap acts as a move: the picture 9 wide lands in 0 and slot
    // 1 reads as empty.
    store.swap(0, 1);
    EXPECT_EQ(imageWidth(store, 0), 9);
    EXPECT_EQ(imageRef(store, 1), nullptr);
    store.clear(0);
    EXPECT_EQ(imageRef(store, 0), nullptr);
}

// Slots past the last one used, and negative ones, in every operation: a
// slot number is never checked by the caller, so none may reach past the
// slots or lose a picture.
TEST(ImageStoreTest, SlotsPastTheEndAndNegativeOnesAreSafe) {
    // Width tells the pictures apart: 2 is the one put in beforehand, 7 one that a case adds, 0 an
    // empty slot.
    const auto withWidth = [](int width) { return *createImage(width, 1, 24); };
    const struct {
        const char* name;
        std::function<void(ImageStore&)> act;
        std::vector<int> widths;  // of slots 0 to 5 afterwards
    } cases[] = {
        {"a slot far on is made, those before it stay empty",
         [&](ImageStore& s) { s.put(4, withWidth(7)); }, {2, 0, 0, 0, 7, 0}},
        {"a negative slot ignores a picture", [&](ImageStore& s) { s.put(-1, withWidth(7)); },
         {2, 0, 0, 0, 0, 0}},
        {"swapping with a slot not made yet moves the picture there",
         [](ImageStore& s) { s.swap(5, 0); }, {0, 0, 0, 0, 0, 2}},
        {"and back", [](ImageStore& s) { s.swap(0, 5), s.swap(5, 0); }, {2, 0, 0, 0, 0, 0}},
        {"swapping with a negative slot changes nothing", [](ImageStore& s) { s.swap(0, -3); },
         {2, 0, 0, 0, 0, 0}},
        {"whichever comes first", [](ImageStore& s) { s.swap(-3, 0); }, {2, 0, 0, 0, 0, 0}},
        {"clearing a slot not made yet or a negative one changes nothing",
         [](ImageStore& s) { s.clear(9), s.clear(-1); }, {2, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageStore store;
        store.put(0, withWidth(2));
        c.act(store);
        // Reading all six slots catches a picture left behind or duplicated, not just one missing
        // from its target.
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(imageWidth(store, slot), c.widths[std::size_t(slot)]) << "slot " << slot;
        EXPECT_EQ(store.image(-1), nullptr);
    }
}

}  // namespace
}  // namespace tessary
