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
constexpr std::uint16_t kIconFile = 1;
constexpr std::uint16_t kCursorFile = 2;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct IconEntry {
    std::uint8_t width;
    std::uint8_t height;
    std::uint16_t bitCount;
    std::uint32_t dataSize;
    std::uint32_t dataOffset;
};

// A cursor's directory holds its hot spot where an icon's holds the bit
// count, so a cursor entry's bit count is read from the entry itself: a
// PNG entry counts as 32 bits, one too short to say as none.
std::uint16_t cursorEntryBits(const std::uint8_t* bytes, std::size_t size, const std::uint8_t* e) {
    const std::uint32_t dataSize = readLe32(e + 8);
    const std::uint32_t dataOffset = readLe32(e + 12);
    if (dataOffset >= size || dataSize > size - dataOffset || dataSize < 16) return 0;
    const std::uint8_t* data = bytes + dataOffset;
    return std::memcmp(data, kPngSignature, 8) == 0 ? 32 : readLe16(data + 14);
}

IconEntry entryAt(const std::uint8_t* bytes, std::size_t size, bool cursor, int index) {
    const std::uint8_t* e = bytes + kDirectoryOffset + std::size_t(index) * kEntrySize;
    const std::uint16_t bits = cursor ? cursorEntryBits(bytes, size, e) : readLe16(e + 6);
    return {e[0], e[1], bits, readLe32(e + 8), readLe32(e + 12)};
}

// Only entries as large as the first are candidates; among them the one with
// the most bits per pixel wins, the earliest on a tie.
IconEntry chooseEntry(const std::uint8_t* bytes, std::size_t size, bool cursor, int count) {
    const IconEntry first = entryAt(bytes, size, cursor, 0);
    IconEntry chosen = first;
    for (int i = 1; i < count; ++i) {
        const IconEntry entry = entryAt(bytes, size, cursor, i);
        if (entry.width == first.width && entry.height == first.height &&
            entry.bitCount > chosen.bitCount)
            chosen = entry;
    }
    return chosen;
}

std::optional<Image> decodePngEntry(const std::uint8_t* data, std::size_t size,
                                    FileFailure* refusal) {
    const FormatReader& reader = pngReader();
    ReaderContext context;
    context.bytes = data;
    context.size = size;
    context.refusal = refusal;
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
std::optional<Image> decodeBitmapEntry(const std::uint8_t* data, std::size_t size,
                                       FileFailure* refusal) {
    DibFormat format;
    if (!parseDibHeader(data, size, format)) return std::nullopt;
    if (format.compression != DibRgb && !format.bitFields()) return std::nullopt;
    const std::int64_t width = format.width;
    const std::int64_t height = format.height / 2;
    if (!pictureSizeFits(width, height, refusal)) return std::nullopt;

    const std::uint64_t paletteBytes =
        std::uint64_t(format.paletteSize()) * std::uint64_t(format.paletteEntrySize);
    const std::uint64_t colorStart = format.paletteOffset + paletteBytes;
    const std::uint64_t colorStride = std::uint64_t(format.stride());
    const std::uint64_t maskStride = std::uint64_t((width + 31) / 32 * 4);
    const std::uint64_t maskStart = colorStart + colorStride * std::uint64_t(height);
    // A 32-bit entry may end before its mask when its alpha makes the mask
    // needless; whether it does is known only once the colours are read.
    const bool maskPresent = maskStart + maskStride * std::uint64_t(height) <= size;
    if (!maskPresent && (format.bitCount != 32 || maskStart > size)) return std::nullopt;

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
    if (!maskPresent) return std::nullopt;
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

std::optional<Image> readIcon(const std::uint8_t* bytes, std::size_t size, FileFailure* refusal) {
    if (size < kDirectoryOffset || readLe16(bytes) != 0) return std::nullopt;
    const std::uint16_t kind = readLe16(bytes + 2);
    if (kind != kIconFile && kind != kCursorFile) return std::nullopt;
    const int count = readLe16(bytes + 4);
    if (count == 0 || kDirectoryOffset + std::size_t(count) * kEntrySize > size)
        return std::nullopt;
    const IconEntry entry = chooseEntry(bytes, size, kind == kCursorFile, count);
    if (entry.dataOffset >= size || entry.dataSize > size - entry.dataOffset)
        return std::nullopt;
    const std::uint8_t* data = bytes + entry.dataOffset;
    if (entry.dataSize >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return decodePngEntry(data, entry.dataSize, refusal);
    return decodeBitmapEntry(data, entry.dataSize, refusal);
}

}  // namespace tessary
