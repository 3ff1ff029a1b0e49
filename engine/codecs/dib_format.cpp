#include "engine/codecs/dib_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/codecs/little_endian.h"

namespace tessary {

namespace {

bool bitCountKnown(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

bool compressionFits(std::uint32_t compression, int bitCount) {
    switch (compression) {
        case DibRgb: return true;
        case DibRle8: return bitCount == 8;
        case DibRle4: return bitCount == 4;
        case DibBitFields:
        case DibAlphaBitFields: return bitCount == 16 || bitCount == 32;
        default: return false;
    }
}

// Standard widening of an n-bit sample to 8 bits: its bits repeated until
// eight are filled, so that 0 stays 0 and the largest value becomes 255.
std::uint8_t widen(unsigned value, int bits) {
    unsigned result = 0;
    int filled = 0;
    while (filled < 8) {
        result = result << bits | value;
        filled += bits;
    }
    return std::uint8_t(result >> (filled - 8));
}

}  // namespace

int DibFormat::paletteSize() const {
    if (bitCount > 8) return 0;
    const std::uint32_t full = 1u << bitCount;
    return int(colorsUsed != 0 && colorsUsed < full ? colorsUsed : full);
}

bool parseDibHeader(const std::uint8_t* dib, std::size_t available, DibFormat& format) {
    if (available < 4) return false;
    const std::uint32_t headerSize = readLe32(dib);
    format = {};
    if (headerSize == 12) {
        if (available < 12) return false;
        format.width = readLe16(dib + 4);
        format.height = readLe16(dib + 6);
        format.bitCount = readLe16(dib + 10);
        format.paletteEntrySize = 3;
        format.paletteOffset = 12;
    } else if (headerSize == 16) {  // OS/2 2.x with every optional field left out
        if (available < 16) return false;
        format.width = readLeSigned32(dib + 4);
        format.height = readLeSigned32(dib + 8);
        format.bitCount = readLe16(dib + 14);
        format.paletteOffset = 16;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) {
        if (available < headerSize) return false;
        format.width = readLeSigned32(dib + 4);
        format.height = readLeSigned32(dib + 8);
        format.bitCount = readLe16(dib + 14);
        format.compression = readLe32(dib + 16);
        format.colorsUsed = readLe32(dib + 32);
        format.paletteOffset = headerSize;
        // The full OS/2 2.x header shares the first 40 bytes, but its
        // compressions 3 and 4 are Huffman and RLE24, not bit fields.
        if (headerSize == 64 && format.compression > DibRle4) return false;
    } else {
        return false;
    }
    if (!bitCountKnown(format.bitCount) || !compressionFits(format.compression, format.bitCount))
        return false;

    if (format.bitCount == 16) format.masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (format.bitCount == 32) format.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    if (format.bitFields()) {
        // The masks start at byte 40: just after the 40-byte header, inside
        // the longer ones. Those that a header has no room for (all of them
        // in a 40-byte one, the alpha mask in a 52-byte one) follow it.
        const std::size_t maskOffset = 40;
        const bool alphaMask = headerSize >= 56 || format.compression == DibAlphaBitFields;
        const int maskCount = alphaMask ? 4 : 3;
        const std::size_t masksEnd = maskOffset + 4 * std::size_t(maskCount);
        if (headerSize < masksEnd) {
            format.paletteOffset = masksEnd;
            if (available < format.paletteOffset) return false;
        }
        format.masks[3] = 0;
        for (int i = 0; i < maskCount; ++i) format.masks[i] = readLe32(dib + maskOffset + 4 * i);
        // Without an alpha mask a 32-bit pixel's unused fourth byte still
        // carries alpha, as it does in an uncompressed 32-bit file.
        const std::uint32_t colorBits = format.masks[0] | format.masks[1] | format.masks[2];
        if (format.bitCount == 32 && format.masks[3] == 0 && (colorBits & 0xFF000000) == 0)
            format.masks[3] = 0xFF000000;
    }
    return true;
}

DibRowConverter::Channel DibRowConverter::channelFor(std::uint32_t mask) {
    Channel channel;
    if (mask == 0) return channel;
    channel.mask = mask;
    channel.shift = std::countr_zero(mask);
    const int bits = 32 - std::countl_zero(mask) - channel.shift;
    const int kept = std::min(bits, 8);
    channel.dropBits = bits - kept;
    for (unsigned v = 0; v < (1u << kept); ++v) channel.widened[v] = widen(v, kept);
    return channel;
}

DibRowConverter::DibRowConverter(const DibFormat& format, const std::uint8_t* palette,
                                 int paletteEntries)
    : width_(int(format.width)),
      bitCount_(format.bitCount),
      bitFields_(format.bitFields()) {
    const int entries = std::min(paletteEntries, 256);
    for (int i = 0; i < entries; ++i)
        std::memcpy(&palette_[std::size_t(i) * 3], palette + i * format.paletteEntrySize, 3);
    for (int c = 0; c < 4; ++c) channels_[c] = channelFor(format.masks[c]);
}

void DibRowConverter::convert(const std::uint8_t* source, std::uint8_t* target,
                              int targetBytesPerPixel) const {
    const int tbpp = targetBytesPerPixel;
    switch (bitCount_) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / bitCount_;
            const unsigned indexMask = (1u << bitCount_) - 1;
            for (int x = 0; x < width_; ++x, target += tbpp) {
                const int shift = 8 - bitCount_ * (x % perByte + 1);
                const unsigned index = (source[x / perByte] >> shift) & indexMask;
                std::memcpy(target, paletteColor(index), 3);
            }
            return;
        }
        case 24:
            if (tbpp == 3) {
                std::memcpy(target, source, std::size_t(width_) * 3);
                return;
            }
            for (int x = 0; x < width_; ++x, source += 3, target += tbpp)
                std::memcpy(target, source, 3);
            return;
        case 32:
            if (!bitFields_ && tbpp == 4) {
                std::memcpy(target, source, std::size_t(width_) * 4);
                return;
            }
            break;
        default: break;
    }
    // 16 bits, and 32 bits with masks or into 3-byte pixels.
    const int sbpp = bitCount_ / 8;
    for (int x = 0; x < width_; ++x, source += sbpp, target += tbpp) {
        const std::uint32_t pixel = sbpp == 2 ? readLe16(source) : readLe32(source);
        target[0] = channels_[2].of(pixel);
        target[1] = channels_[1].of(pixel);
        target[2] = channels_[0].of(pixel);
        if (tbpp == 4) target[3] = channels_[3].of(pixel);
    }
}

}  // namespace tessary
