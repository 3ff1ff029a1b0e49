/*
 * Builds tiny HEIF files in memory and checks which of them are said to have an image derived,
 * step by step, from itself. Numbers are appended by put, wrapped by box or largeBox and nested
 * until a type box and a meta box stand side by side; loops then hands the bytes to the function
 * under test. Damaged files must give false, and the different ways of writing a box's size must
 * not change the answer.
 */
#include "engine/codecs/heif_derivations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the highest byte first, as HEIF stores numbers: 0x0102 in two bytes is shifted by 8,
// then by 0, giving 01 02. Bits that don't fit in `size` bytes are lost.
void put(Bytes& bytes, std::uint64_t value, int size) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::size_t(size));
    for (int i = 0; i < size; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> 8 * (size - 1 - i));
}

// The result is built apart from its parts, so a variable may be extended by joining it with more
// and assigning back to it.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        const std::size_t at = bytes.size();
        bytes.resize(at + part.size());
        std::copy(part.begin(), part.end(), bytes.begin() + std::ptrdiff_t(at));
    }
    return bytes;
}

// Takes exactly four characters without the terminator, so a shorter string must not be passed.
Bytes typed(const char* type) { return Bytes(type, type + 4); }

Bytes box(const char* type, const Bytes& contents) {
    Bytes size;
    // The size counts its own four bytes and the type's four: 20 bytes of contents give 28.
    put(size, 8 + contents.size(), 4);
    return joined({size, typed(type), contents});
}

// The same box with a 64-bit size, as a writer may choose for any box.
Bytes largeBox(const char* type, const Bytes& contents) {
    Bytes one, size;
    // A size of 1 says that the real one follows the type in eight bytes, which makes the header
    // 16 bytes long.
    put(one, 1, 4);
    put(size, 16 + contents.size(), 8);
    return joined({one, typed(type), size, contents});
}

// `from` is the derived item and `to` the items it is made of, so a loop is a walk from `from` to
// `to` that comes back to an item already on it.
struct Reference {
    std::uint32_t from;
    std::vector<std::uint32_t> to;
};

// A file of type box and meta box with its primary item and 'dimg'
// references, ids of two bytes (version 0) or four (version 1).
Bytes heifFile(std::uint32_t primary, const std::vector<Reference>& references, int version = 0,
               const char* referenceType = "dimg") {
    const int idBytes = version == 0 ? 2 : 4;
    Bytes pitm;
    // The version is the top byte of this word, and the three bytes of flags below it stay 0.
    put(pitm, std::uint64_t(version) << 24, 4);
    put(pitm, primary, idBytes);
    Bytes iref;
    put(iref, std::uint64_t(version) << 24, 4);
    for (const Reference& reference : references) {
        Bytes single;
        put(single, reference.from, idBytes);
        // The count takes two bytes in both versions; only the ids grow.
        put(single, reference.to.size(), 2);
        for (std::uint32_t item : reference.to) put(single, item, idBytes);
        iref = joined({iref, box(referenceType, single)});
    }
    Bytes meta;
    put(meta, 0, 4);
    meta = joined({meta, box("hdlr", Bytes(20, 0)), box("pitm", pitm), box("iref", iref)});
    return joined({box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0}), box("meta", meta)});
}

bool loops(const Bytes& file) { return heifDerivationsLoop(file.data(), file.size()); }

TEST(HeifDerivationsTest, OnlyAWayBackToAnItemOnItLoops) {
    struct Case {
        const char* name;
        Bytes file;
        bool loops;
    };
    // In "a loop a few steps down" the walk goes 1, 3, 4, 3, so the primary item needn't be on the
    // loop itself. In "two ways to one tile" item 4 is met twice, through 2 and through 3, but
    // never below itself: having been seen before isn't enough to loop.
    const Case cases[] = {
        {"a grid of itself", heifFile(1, {{1, {1}}}), true},
        {"two grids of each other", heifFile(1, {{1, {2}}, {2, {1}}}), true},
        {"a loop a few steps down", heifFile(1, {{1, {2, 3}}, {3, {4}}, {4, {3}}}), true},
        {"a loop in four-byte ids", heifFile(70000, {{70000, {70001}}, {70001, {70000}}}, 1), true},
        {"a grid of tiles", heifFile(1, {{1, {2, 3, 4, 5}}}), false},
        {"one tile used many times", heifFile(1, {{1, {2, 2, 2, 2}}}), false},
        {"two ways to one tile", heifFile(1, {{1, {2, 3}}, {2, {4}}, {3, {4}}}), false},
        {"a loop the primary item doesn't reach", heifFile(1, {{1, {2}}, {3, {4}}, {4, {3}}}),
         false},
        {"a thumbnail pointing back", heifFile(1, {{2, {1}}, {1, {2}}}, 0, "thmb"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(loops(c.file), c.loops) << c.name;
}

TEST(HeifDerivationsTest, BoxesThatCantBeFollowedAreNotSaidToLoop) {
    const Bytes selfGrid = heifFile(1, {{1, {1}}});
    // The reference box comes last in the file, so every cut, even down to no bytes at all, takes
    // away part of the loop.
    for (std::size_t size = 0; size < selfGrid.size(); ++size)
        EXPECT_FALSE(heifDerivationsLoop(selfGrid.data(), size)) << "cut at " << size;

    Bytes lyingSize = selfGrid;
    // The low byte of the first size turns 16 into 255, while the whole file has 96 bytes.
    lyingSize[3] = 0xFF;  // the type box claims more than the file holds
    EXPECT_FALSE(loops(lyingSize));
}

TEST(HeifDerivationsTest, BoxesOfEverySizeFormAreFollowed) {
    // The meta box with a 64-bit size, and a last box whose size 0 means "to the end".
    Bytes pitm{0, 0, 0, 0, 0, 1};
    // Item 1 made of one item, itself, in two-byte ids: from 1, count 1, to 1.
    Bytes single{0, 1, 0, 1, 0, 1};
    Bytes iref = joined({Bytes{0, 0, 0, 0}, box("dimg", single)});
    Bytes meta = joined({Bytes{0, 0, 0, 0}, box("pitm", pitm), box("iref", iref)});
    EXPECT_TRUE(loops(joined({box("ftyp", Bytes(8, 0)), largeBox("meta", meta)})));

    Bytes toTheEnd = joined({box("ftyp", Bytes(8, 0)), box("meta", meta)});
    // The type box takes 8 + 8 = 16 bytes, so bytes 16 to 19 are the meta box's size.
    toTheEnd[std::size_t(16)] = toTheEnd[17] = toTheEnd[18] = toTheEnd[19] = 0;
    EXPECT_TRUE(loops(toTheEnd));
}

}  // namespace
}  // namespace tessary
