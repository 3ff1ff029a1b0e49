#include "engine/codecs/icon_reader.h"

#include <cstring>

#include "engine/codecs/dib_format.h"
#include "engine/codecs/format_reader.h"
#include "engine/codecs/little_endian.h"
#include "engine/codecs/png_reader.h"

namespace tessary {

namespace {

constexpr std::size_t kDirectoryOffset = 6;
constexpr std::size_t kEntrySize = 16;

struct IconEntry {
    std::uint8_t width;
    std::uint8_t height;
    std::uint16_t bitCount;
    std::uint32_t dataSize;
    std::uint32_t dataOffset;
};

IconEntry entryAt(const std::uint8_t* bytes, int index) {
    const std::uint8_t* e = bytes + kDirectoryOffset + std::size_t(index) * kEntrySize;
    return {e[0], e[1], readLe16(e + 6), readLe32(e + 8), readLe32(e + 12)};
}

// Only entries as large as the first are candidates; among them the one with
// the most bits per pixel wins, the earliest on a tie.
IconEntry chooseEntry(const std::uint8_t* bytes, int count) {
    const IconEntry first = entryAt(bytes, 0);
    IconEntry chosen = first;
    for (int i = 1; i < count; ++i) {
        const IconEntry entry = entryAt(bytes, i);
        if (entry.width == first.width && entry.height == first.height &&
            entry.bitCount > chosen.bitCount)
            chosen = entry;
    }
    return chosen;
}

std::optional<Image> decodePngEntry(const std::uint8_t* data, std::size_t size) {
    const FormatReader& reader = pngReader();
    ReaderContext context;
    context.bytes = data;
    context.size = size;
    if (!reader.probe(context)) return std::nullopt;
    auto decoded = createImage(context.width, context.height, context.depth);
    const bool read =
        decoded && reader.readPixels(context, decoded->pixels.data(), decoded->pitch(), kBottomUp);
    reader.release(context);
    if (!read) return std::nullopt;

    auto icon = createDrawOnlyImage(decoded->width, decoded->height, 32);
    if (!icon) return std::nullopt;
    const int bpp = decoded->bytesPerPixel();
    for (int r = 0; r < decoded->height; ++r) {
        const std::uint8_t* s = decoded->pixels.data() + std::size_t(r) * decoded->pitch();
        std::uint8_t* t = icon->pixels.data() + std::size_t(r) * icon->pitch();
        for (int x = 0; x < decoded->width; ++x, s += bpp, t += 4) {
            std::memcpy(t, s, 3);
            t[3] = bpp == 4 ? s[3] : 255;
        }
    }
    return icon;
}

// A bitmap entry: a DIB header whose height counts the colour rows and the
// mask rows together, its colour table, the colour rows, then a 1-bit mask
// (set bits are transparent), all bottom row first.
std::optional<Image> decodeBitmapEntry(const std::uint8_t* data, std::size_t size) {
    DibFormat format;
    if (!parseDibHeader(data, size, format)) return std::nullopt;
    if (format.compression != DibRgb && format.compression != DibBitFields) return std::nullopt;
    const std::int64_t width = format.width;
    const std::int64_t height = format.height / 2;
    if (!pictureSizeFits(width, height)) return std::nullopt;

    const std::uint64_t paletteBytes =
        std::uint64_t(format.paletteSize()) * std::uint64_t(format.paletteEntrySize);
    const std::uint64_t colorStart = format.paletteOffset + paletteBytes;
    const std::uint64_t colorStride = std::uint64_t(format.stride());
    const std::uint64_t maskStride = std::uint64_t((width + 31) / 32 * 4);
    const std::uint64_t maskStart = colorStart + colorStride * std::uint64_t(height);
    if (maskStart + maskStride * std::uint64_t(height) > size) return std::nullopt;

    auto icon = createDrawOnlyImage(int(width), int(height), format.bitCount);
    if (!icon) return std::nullopt;
    const DibRowConverter colors(format, data + format.paletteOffset, format.paletteSize());
    std::uint8_t anyAlpha = 0;
    for (int r = 0; r < int(height); ++r) {
        std::uint8_t* row = icon->pixels.data() + std::size_t(r) * icon->pitch();
        colors.convert(data + colorStart + colorStride * std::size_t(r), row, 4);
        for (int x = 0; x < int(width); ++x) anyAlpha |= row[x * 4 + 3];
    }
    // A 32-bit entry that uses its alpha ignores the mask, as the system does.
    if (format.bitCount == 32 && anyAlpha != 0) return icon;
    for (int r = 0; r < int(height); ++r) {
        const std::uint8_t* mask = data + maskStart + maskStride * std::size_t(r);
        std::uint8_t* row = icon->pixels.data() + std::size_t(r) * icon->pitch();
        for (int x = 0; x < int(width); ++x) {
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            row[x * 4 + 3] = transparent ? 0 : 255;
        }
    }
    return icon;
}

}  // namespace

std::optional<Image> readIcon(const std::uint8_t* bytes, std::size_t size) {
    if (size < kDirectoryOffset || readLe16(bytes) != 0 || readLe16(bytes + 2) != 1)
        return std::nullopt;
    const int count = readLe16(bytes + 4);
    if (count == 0 || kDirectoryOffset + std::size_t(count) * kEntrySize > size)
        return std::nullopt;
    const IconEntry entry = chooseEntry(bytes, count);
    if (entry.dataOffset >= size || entry.dataSize > size - entry.dataOffset)
        return std::nullopt;
    const std::uint8_t* data = bytes + entry.dataOffset;
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (entry.dataSize >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return decodePngEntry(data, entry.dataSize);
    return decodeBitmapEntry(data, entry.dataSize);
}

}  // namespace tessary
