#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessary {

// The compressions a device-independent bitmap may name that we decode.
// Bit fields with alpha name four masks where bit fields name three.
enum DibCompression : std::uint32_t {
    DibRgb = 0,
    DibRle8 = 1,
    DibRle4 = 2,
    DibBitFields = 3,
    DibAlphaBitFields = 6,
};

// The header of a device-independent bitmap (the part of a BMP file after
// its 14-byte file header, and each bitmap entry of an icon file), with its
// colour masks and the place of its colour table.
struct DibFormat {
    std::int64_t width = 0;
    std::int64_t height = 0;  // as stored: negative for rows stored top row first
    int bitCount = 0;
    std::uint32_t compression = DibRgb;
    std::uint32_t colorsUsed = 0;
    // Red, green, blue and alpha masks; used for 16 and 32 bits only.
    std::array<std::uint32_t, 4> masks{};
    std::size_t paletteOffset = 0;  // from the start of the header
    int paletteEntrySize = 4;       // 3 in the 12-byte OS/2 header's colour table

    bool topDown() const { return height < 0; }
    bool bitFields() const {
        return compression == DibBitFields || compression == DibAlphaBitFields;
    }
    // 16- and 32-bit pixels whose masks give alpha.
    bool hasAlpha() const { return bitCount >= 16 && masks[3] != 0; }
    std::int64_t rows() const { return height < 0 ? -height : height; }
    // Bytes in one stored row: bits rounded up to a multiple of 32.
    std::int64_t stride() const { return (width * bitCount + 31) / 32 * 4; }
    // Entries the header promises for bit counts up to 8; 0 above.
    int paletteSize() const;
};

// Reads a DIB header of 12, 40, 52, 56, 108 or 124 bytes, or an OS/2 2.x one
// of 16 or 64 bytes, from the `available` bytes at `dib`. Refuses other
// sizes, headers cut short, bit counts other than 1, 4, 8, 16, 24 and 32,
// and compressions that don't match the bit count (RLE8 needs 8 bits, RLE4 4
// bits, bit fields with or without alpha 16 or 32; JPEG, PNG, OS/2 Huffman
// and RLE24, and anything else are refused). Sizes are left to the caller.
bool parseDibHeader(const std::uint8_t* dib, std::size_t available, DibFormat& format);

// Turns stored rows of an uncompressed DIB into rows of blue, green, red
// (and alpha when the target has 4 bytes per pixel).
class DibRowConverter {
public:
    // `palette` holds `paletteEntries` entries of the format's entry size;
    // an index beyond them gives black.
    DibRowConverter(const DibFormat& format, const std::uint8_t* palette, int paletteEntries);

    void convert(const std::uint8_t* source, std::uint8_t* target, int targetBytesPerPixel) const;

    // Colour of a palette index, blue first.
    const std::uint8_t* paletteColor(unsigned index) const { return &palette_[index * 3]; }

private:
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        int dropBits = 0;  // low bits beyond the eight that are kept
        std::array<std::uint8_t, 256> widened{};
        std::uint8_t of(std::uint32_t pixel) const {
            return widened[((pixel & mask) >> shift) >> dropBits];
        }
    };
    static Channel channelFor(std::uint32_t mask);

    int width_;
    int bitCount_;
    bool bitFields_;
    std::array<std::uint8_t, 256 * 3> palette_{};
    std::array<Channel, 4> channels_{};  // red, green, blue, alpha
};

}  // namespace tessary
