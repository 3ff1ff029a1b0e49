#include "engine/pixel_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace tessary {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#endif

constexpr std::size_t kMegabyte = std::size_t(1) << 20;

// Sizes on both sides of the one from which a block is mapped on its own, and
// some that end part way into a page: every byte asked for is there, zeroed,
// while the mapping trimmed around it has no byte to spare.
TEST(PixelBufferTest, BlocksComeZeroedWithEveryByteAskedFor) {
    for (const std::size_t bytes : {std::size_t(1), 2 * kMegabyte - 1, 2 * kMegabyte,
                                    3 * kMegabyte + 4097, std::size_t(72'000'003)}) {
        auto* block = static_cast<std::uint8_t*>(allocateZeroed(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(std::all_of(block, block + bytes, [](std::uint8_t b) { return b == 0; }))
            << bytes;
        std::fill(block, block + bytes, std::uint8_t(0xA5));
        EXPECT_EQ(block[bytes - 1], 0xA5);
        releaseZeroed(block, bytes);
    }
}

#if defined(__linux__) && !defined(UNDER_ASAN)
// A block that starts on a 2 MB boundary can live in huge pages from its first
// byte on; one that starts anywhere keeps up to two of its megabytes in small
// pages, whose faults cost more than the work done on them.
TEST(PixelBufferTest, LargeBlocksStartOnAHugePage) {
    for (const std::size_t bytes : {2 * kMegabyte, 6 * kMegabyte + 12345, 72 * kMegabyte}) {
        void* block = allocateZeroed(bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * kMegabyte), 0u) << bytes;
        releaseZeroed(block, bytes);
    }
}
#endif

}  // namespace
}  // namespace tessary
