/*
 * Checks resizing and grabbing on pictures held in the slots of an ImageStore, and the value forms
 * that return a new picture instead. The tests put generated pictures into slots, make a call and
 * compare bytes, sizes and depths, with a copy kept aside to show what a failure must leave alone.
 * The global operators new and delete are replaced for the whole test program, so that a test can
 * lower allocationLimit around one call and make large allocations inside it fail. The limit must
 * be back at SIZE_MAX before the checks run, since gtest allocates through the same operators.
 */
#include "engine/resample/resize.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <set>

namespace tessary {
namespace {

// While set, any allocation above this many bytes fails, so that the paths
// for memory that can't be had run for real.
std::size_t allocationLimit = SIZE_MAX;

}  // namespace
}  // namespace tessary

namespace {

// A request of exactly the limit still passes. Zero bytes become one, because malloc(0) may return
// null, which orThrow would take for a failure.
void* allocateWithinLimit(std::size_t size) {
    if (size > tessary::allocationLimit) return nullptr;
    return std::malloc(size ? size : 1);
}

void* allocateAlignedWithinLimit(std::size_t size, std::align_val_t align) {
    if (size > tessary::allocationLimit) return nullptr;
    const std::size_t a = std::size_t(align);
    // Rounds the size up to a whole multiple of the alignment, which aligned_alloc may insist on:
    // 6408 bytes at 64 become (6408 + 63) / 64 * 64 = 6464. The limit is compared with the size
    // before rounding.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// Every form is replaced, so that no block from a sanitizer's or library's
// own operator new reaches the free() below, nor one of ours its delete.
void* operator new(std::size_t size) { return orThrow(allocateWithinLimit(size)); }
void* operator new[](std::size_t size) { return orThrow(allocateWithinLimit(size)); }
// The nothrow forms hand the null on, where the throwing ones turn it into std::bad_alloc through
// orThrow. Code under test so meets a refused allocation in the way its own form of new reports
// it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateWithinLimit(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateWithinLimit(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return orThrow(allocateAlignedWithinLimit(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return orThrow(allocateAlignedWithinLimit(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAlignedWithinLimit(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAlignedWithinLimit(size, align);
}
// free() takes blocks from malloc and aligned_alloc alike, so each form of delete can ignore the
// size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace tessary {
namespace {

constexpr int kWork = 0;
constexpr int kPatch = 1;

// Every byte, padding and alpha included, differs from its neighbours.
Image numbered(int width, int height, int depth, int fileDepth = 0) {
    Image image = *createImage(width, height, depth);
    // 7 and 256 share no factor, so the values 1, 8, 15 and so on repeat only after 256 bytes, and
    // a copy shifted by less than that shows up.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = std::uint8_t(i * 7 + 1);
    // 0 keeps the file depth that createImage gave.
    if (fileDepth) image.fileDepth = std::uint8_t(fileDepth);
    return image;
}

// The split falls at size / 2: a size of 20 puts columns 0 to 9 in the left half and 10 to 19 in
// the right. The fourth byte, present at 32 bits, is 255 so that the cubic filter doesn't count
// the pixel as white.
Image halves(int size, int depth, std::uint8_t left, std::uint8_t right) {
    Image image = *createImage(size, size, depth);
    const int bpp = image.bytesPerPixel();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < bpp; ++c)
                image.row(y)[x * bpp + c] = c == 3 ? 255 : x < size / 2 ? left : right;
    return image;
}

// Blue is the first byte of a pixel at both depths. The slot must hold a picture, as the pointer
// is used unchecked.
std::uint8_t blueAt(const ImageStore& store, int slot, int x, int y) {
    const Image* image = store.image(slot);
    return image->row(y)[x * image->bytesPerPixel()];
}

TEST(ResizeImageTest, TheSameSizeSucceedsWithoutTouchingAByte) {
    for (ResizeMode mode : {ResizeMode::Smooth, ResizeMode::Raw}) {
        ImageStore store;
        // Alpha bytes of 0 would turn white if the cubic filter ran.
        Image original = numbered(5, 4, 32);
        for (std::size_t i = 3; i < original.pixels.size(); i += 8) original.pixels[i] = 0;
        // The store gets a copy, so original stays available for the comparison.
        store.put(kWork, Image(original));
        EXPECT_TRUE(resizeImage(store, kWork, 5, 4, mode));
        EXPECT_EQ(store.image(kWork)->pixels, original.pixels);
    }
}

TEST(ResizeImageTest, PicksTheRouteByModeAndDepthAndKeepsBothDepths) {
    // Going from 20 to 2, each output stands for 10 source columns that lie wholly in one half.
    // Averaging or copying therefore gives pure 0 and 255. The cubic filter reaches 20 columns to
    // each side of its centre and lets the other half in, hence 37 and 218.
    const struct {
        const char* name;
        int depth;
        ResizeMode mode;
        std::uint8_t left, right;  // blue of the two halves after 20 x 20 -> 2 x 2
    } cases[] = {
        {"24-bit Smooth averages", 24, ResizeMode::Smooth, 0, 255},
        {"32-bit Smooth filters", 32, ResizeMode::Smooth, 37, 218},
        {"Raw copies", 32, ResizeMode::Raw, 0, 255},
        {"an unknown mode acts as Raw", 32, ResizeMode(7), 0, 255},
    };
    for (const auto& c : cases) {
        ImageStore store;
        Image source = halves(20, c.depth, 0, 255);
        // 8 is neither 24 nor 32, so a file depth derived from the picture's depth would be
        // noticed.
        source.fileDepth = 8;
        store.put(kWork, std::move(source));
        ASSERT_TRUE(resizeImage(store, kWork, 2, 2, c.mode)) << c.name;
        const Image* result = store.image(kWork);
        EXPECT_EQ(result->width, 2) << c.name;
        EXPECT_EQ(result->height, 2) << c.name;
        EXPECT_EQ(result->depth, c.depth) << c.name;
        EXPECT_EQ(result->fileDepth, 8) << c.name;
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(blueAt(store, kWork, 0, y), c.left) << c.name;
            EXPECT_EQ(blueAt(store, kWork, 1, y), c.right) << c.name;
        }
    }
}

TEST(ResizeImageTest, RepeatedMosaicsHoldAt24BitsAndDriftAt32) {
    // Each round works on the result of the one before. At 32 bits a block takes about 37 / 255 =
    // 0.145 of its neighbour each time: 37 + 0.145 * (218 - 37) is about 63, and 63 + 0.145 * (192
    // - 63) about 82. At 24 bits the mean of a flat block is its own colour, so nothing moves.
    const struct {
        int depth;
        std::uint8_t rounds[3][2];
    } cases[] = {
        {24, {{0, 255}, {0, 255}, {0, 255}}},
        {32, {{37, 218}, {63, 192}, {82, 173}}},
    };
    for (const auto& c : cases) {
        ImageStore store;
        store.put(kWork, halves(20, c.depth, 0, 255));
        for (const auto& round : c.rounds) {
            ASSERT_TRUE(resizeImage(store, kWork, 2, 2));
            ASSERT_TRUE(resizeImage(store, kWork, 20, 20, ResizeMode::Raw));
            // Sets keep the distinct values, so equality with a set of one proves the whole half
            // flat, not just a sampled pixel.
            std::set<std::uint8_t> left, right;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    (x < 10 ? left : right).insert(blueAt(store, kWork, x, y));
            EXPECT_EQ(left, std::set<std::uint8_t>{round[0]}) << c.depth << " bits";
            EXPECT_EQ(right, std::set<std::uint8_t>{round[1]}) << c.depth << " bits";
        }
    }
}

TEST(ResizeImageTest, FailuresLeaveTheSlotAsItWas) {
    ImageStore store;
    // An empty slot fails and stays empty.
    EXPECT_FALSE(resizeImage(store, kWork, 4, 4));
    EXPECT_EQ(store.image(kWork), nullptr);

    store.put(kWork, *createDrawOnlyImage(8, 8, 4));
    EXPECT_FALSE(resizeImage(store, kWork, 4, 4));
    EXPECT_TRUE(store.image(kWork)->drawOnly);
    EXPECT_EQ(store.image(kWork)->width, 8);

    const Image original = numbered(9, 9, 24);
    const struct {
        int width, height;
    } sizes[] = {{0, 9}, {9, 0}, {0, 0}, {-3, 4}, {kMaxImageSide + 1, 1}};
    for (const auto& size : sizes)
        for (ResizeMode mode : {ResizeMode::Smooth, ResizeMode::Raw}) {
            // The slot is filled afresh for each attempt, so damage from one failure can't carry
            // over into the next.
            store.put(kWork, Image(original));
            EXPECT_FALSE(resizeImage(store, kWork, size.width, size.height, mode))
                << size.width << " x " << size.height;
            // ASSERT rather than EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(store.image(kWork), nullptr);
            EXPECT_EQ(store.image(kWork)->pixels, original.pixels);
        }
}

TEST(ResizeImageTest, MemoryThatRunsOutMidwayFailsAndKeepsThePicture) {
    // 200 x 200 into 1 x 1: the new picture is tiny, the weight table for a
    // 200-fold shrink takes 801 doubles, and the intermediate 800 bytes.
    const struct {
        const char* name;
        int depth;
        std::size_t limit;
    } cases[] = {
        {"cubic intermediate", 32, 500},
        {"cubic weight table", 32, 1000},
        {"area average row sums", 24, 1000},
    };
    for (const auto& c : cases) {
        ImageStore store;
        const Image original = numbered(200, 200, c.depth);
        store.put(kWork, Image(original));
        // The limit comes down after both copies of the source exist, as each takes at least 200 *
        // 200 * 3 = 120000 bytes and would be refused itself.
        allocationLimit = c.limit;
        const bool resized = resizeImage(store, kWork, 1, 1);
        // Lifted before any check, so that a failure message can still be allocated.
        allocationLimit = SIZE_MAX;
        EXPECT_FALSE(resized) << c.name;
        ASSERT_NE(store.image(kWork), nullptr) << c.name;
        EXPECT_EQ(store.image(kWork)->pixels, original.pixels) << c.name;
    }
}

// The value forms give what the slot forms put into a slot, and leave their
// source as it was.
TEST(ResizeValuesTest, GiveWhatTheSlotFormsGive) {
    for (int depth : {24, 32}) {
        const Image source = numbered(30, 20, depth);
        ImageStore store;
        store.put(kWork, Image(source));
        const auto small = resized(source, 7, 5);
        ASSERT_TRUE(small) << depth;
        ASSERT_TRUE(resizeImage(store, kWork, 7, 5));
        EXPECT_EQ(small->pixels, store.image(kWork)->pixels) << depth;

        // The resize above left a 7 x 5 picture in the slot, so the grab needs the source put
        // back.
        store.put(kWork, Image(source));
        // Columns -3 to 6 and rows 4 to 33 of a 30 x 20 picture, so the comparison covers zeroed
        // parts on the left and below as well as copied ones.
        const auto part = grabbed(source, -3, 4, 10, 30);
        ASSERT_TRUE(part) << depth;
        ASSERT_TRUE(grabImage(store, kWork, kPatch, -3, 4, 10, 30));
        EXPECT_EQ(part->pixels, store.image(kPatch)->pixels) << depth;
        EXPECT_EQ(source.pixels, numbered(30, 20, depth).pixels) << depth;
    }
}

TEST(GrabImageTest, CopiesTheRectangleAndZeroesWhatLiesOutside) {
    // With a 20 x 20 rectangle on a 25 x 25 picture, origin 10 copies 15 columns and zeroes 5, and
    // origin -7 zeroes the first 7. A rectangle that misses the picture altogether is still a
    // success and comes out all zero.
    const struct {
        const char* name;
        int x, y;
    } origins[] = {
        {"past the bottom-right corner", 10, 10},
        {"before the top-left corner", -7, -3},
        {"wholly outside", 30, 2},
        {"far outside, where x + width overflows", INT_MAX - 5, INT_MIN + 1},
    };
    for (int depth : {24, 32})
        for (const auto& o : origins) {
            ImageStore store;
            store.put(kWork, numbered(25, 25, depth, 4));
            ASSERT_TRUE(grabImage(store, kWork, kPatch, o.x, o.y, 20, 20)) << o.name;
            const Image* source = store.image(kWork);
            const Image* grabbed = store.image(kPatch);
            EXPECT_EQ(grabbed->width, 20);
            EXPECT_EQ(grabbed->height, 20);
            EXPECT_EQ(grabbed->depth, depth);
            EXPECT_EQ(grabbed->fileDepth, 4);
            const int bpp = depth / 8;
            for (int j = 0; j < 20; ++j)
                for (int i = 0; i < 20; ++i) {
                    // 64-bit sums, since INT_MAX - 5 + 6 would already overflow an int. They are
                    // narrowed or used as an index only once inside has shown them to be within
                    // the picture.
                    const std::int64_t sx = std::int64_t(o.x) + i, sy = std::int64_t(o.y) + j;
                    const bool inside = sx >= 0 && sx < 25 && sy >= 0 && sy < 25;
                    for (int c = 0; c < bpp; ++c)
                        ASSERT_EQ(grabbed->row(j)[i * bpp + c],
                                  inside ? source->row(int(sy))[sx * bpp + c] : 0)
                            << o.name << ", " << depth << " bits, pixel " << i << "," << j;
                }
        }
}

TEST(GrabImageTest, ReplacesTheTargetOnlyOnSuccess) {
    ImageStore store;
    const Image older = numbered(3, 3, 32);
    store.put(kPatch, Image(older));

    EXPECT_FALSE(grabImage(store, kWork, kPatch, 0, 0, 2, 2)) << "empty source";
    store.put(kWork, *createDrawOnlyImage(8, 8, 32));
    EXPECT_FALSE(grabImage(store, kWork, kPatch, 0, 0, 2, 2)) << "draw-only source";
    store.put(kWork, numbered(8, 6, 24));  // rows without padding
    EXPECT_FALSE(grabImage(store, kWork, kPatch, 0, 0, 0, 2)) << "zero width";
    EXPECT_FALSE(grabImage(store, kWork, kPatch, 0, 0, 2, 0)) << "zero height";
    // One comparison covers the four refusals above: had any of them replaced the target, the
    // older bytes would be gone.
    EXPECT_EQ(store.image(kPatch)->pixels, older.pixels);

    // The target held a 3 x 3 picture at 32 bits, so this also shows that it takes the source's
    // size and depth rather than keeping its own.
    ASSERT_TRUE(grabImage(store, kWork, kPatch, 0, 0, 8, 6));
    EXPECT_EQ(store.image(kPatch)->pixels, store.image(kWork)->pixels) << "the whole picture";
    EXPECT_EQ(store.image(kPatch)->depth, 24);
}

}  // namespace
}  // namespace tessary
