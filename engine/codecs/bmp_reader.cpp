#include "engine/codecs/bmp_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/codecs/dib_format.h"
#include "engine/codecs/format_reader.h"
#include "engine/codecs/little_endian.h"

namespace tessary {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Run-length encoded pixels (RLE8, RLE4) into a 24-bit picture. Rows are
// coded bottom row first, as the picture stores them. Runs and deltas that
// leave the picture are clipped; pixels the stream never reaches, also when
// it ends early, stay black.
void decodeRunLengths(const DibFormat& format, const DibRowConverter& colors,
                      const std::uint8_t* data, std::size_t size, Image& image) {
    const bool fourBits = format.bitCount == 4;
    const int width = image.width;
    const int height = image.height;
    const int pitch = image.pitch();
    int x = 0;  // never beyond width: what lies right of the picture is dropped
    int y = 0;
    std::size_t at = 0;
    auto put = [&](unsigned index) {
        if (x == width) return;
        std::memcpy(image.pixels.data() + std::size_t(y) * pitch + std::size_t(x) * 3,
                    colors.paletteColor(index), 3);
        ++x;
    };
    auto nibble = [](unsigned byte, unsigned i) { return i % 2 == 0 ? byte >> 4 : byte & 15; };
    while (y < height && at + 2 <= size) {
        const unsigned count = data[at];
        const unsigned value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count && x < width; ++i)
                put(fourBits ? nibble(value, i) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // delta: right and up
            if (at + 2 > size) return;
            x = std::min(x + data[at], width);
            y += data[at + 1];
            at += 2;
        } else {  // `value` literal pixels, padded to an even number of bytes
            const std::size_t bytes = fourBits ? (value + 1) / 2 : value;
            if (bytes > size - at) return;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned b = data[at + (fourBits ? i / 2 : i)];
                put(fourBits ? nibble(b, i) : b);
            }
            at += bytes + (bytes & 1);
        }
    }
}

// The fourth byte of a 32-bit file is alpha unless no pixel sets it: files
// written before alpha was common leave it zero and mean opaque.
void makeOpaqueIfAlphaUnused(Image& image) {
    std::uint8_t any = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) any |= image.pixels[i];
    if (any != 0) return;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
}

}  // namespace

std::uint64_t bmpBytesNeeded(const std::uint8_t* head, std::size_t available) {
    DibFormat format;
    if (available < kFileHeaderSize || head[0] != 'B' || head[1] != 'M' ||
        !parseDibHeader(head + kFileHeaderSize, available - kFileHeaderSize, format))
        return 0;
    const std::uint64_t width = std::uint64_t(std::max<std::int64_t>(format.width, 0));
    const std::uint64_t rows = std::uint64_t(format.rows());
    const bool runLengths = format.compression == DibRle8 || format.compression == DibRle4;
    const std::uint64_t data = runLengths ? rows * (2 * width + 2) + 2
                                          : std::uint64_t(std::max<std::int64_t>(format.stride(), 0)) * rows;
    const std::uint64_t palette = kFileHeaderSize + format.paletteOffset +
                                  std::uint64_t(format.paletteSize()) * format.paletteEntrySize;
    return std::max<std::uint64_t>(readLe32(head + 10) + data, palette);
}

std::optional<Image> readBmp(const std::uint8_t* bytes, std::size_t size, FileFailure* refusal) {
    if (size < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const std::uint8_t* dib = bytes + kFileHeaderSize;
    const std::size_t dibAvailable = size - kFileHeaderSize;
    DibFormat format;
    if (!parseDibHeader(dib, dibAvailable, format)) return std::nullopt;
    const bool runLengths = format.compression == DibRle8 || format.compression == DibRle4;
    // Run-length rows are always coded bottom row first.
    if (runLengths && format.topDown()) return std::nullopt;
    const std::int64_t width = format.width;
    const std::int64_t height = format.rows();
    if (!pictureSizeFits(width, height, refusal)) return std::nullopt;

    const std::uint32_t dataOffset = readLe32(bytes + 10);
    if (dataOffset >= size) return std::nullopt;
    const std::uint8_t* data = bytes + dataOffset;
    const std::size_t dataSize = size - dataOffset;
    if (!runLengths && std::uint64_t(format.stride() * height) > dataSize) return std::nullopt;

    // A colour table shorter than the bit count allows is common; one that
    // would run into the pixel data or past the file is cut to what is there.
    int paletteEntries = format.paletteSize();
    const std::size_t paletteStart = kFileHeaderSize + format.paletteOffset;
    std::size_t paletteEnd = size;
    if (dataOffset > paletteStart) paletteEnd = dataOffset;
    if (paletteStart >= paletteEnd) paletteEntries = 0;
    else paletteEntries = int(std::min<std::size_t>(std::size_t(paletteEntries),
                                                    (paletteEnd - paletteStart) /
                                                        std::size_t(format.paletteEntrySize)));
    const DibRowConverter colors(format, bytes + std::min(paletteStart, size), paletteEntries);

    // A 16-bit file whose masks give alpha keeps it, and is saved back at 32 bits.
    const bool alpha = format.bitCount == 32 || format.hasAlpha();
    auto image = createImage(int(width), int(height), alpha ? 32 : 24);
    if (!image) return std::nullopt;
    image->fileDepth = std::uint8_t(alpha ? 32 : format.bitCount);

    if (runLengths) {
        decodeRunLengths(format, colors, data, dataSize, *image);
    } else {
        const int bpp = image->bytesPerPixel();
        const std::size_t stride = std::size_t(format.stride());
        for (int r = 0; r < int(height); ++r) {
            // Stored row r is the file's row r in a bottom-up file, the
            // file's row height-1-r in a top-down one.
            const int fileRow = format.topDown() ? Image::storedRowOf(r, int(height)) : r;
            colors.convert(data + std::size_t(fileRow) * stride,
                           image->pixels.data() + std::size_t(r) * image->pitch(), bpp);
        }
    }
    if (alpha) makeOpaqueIfAlphaUnused(*image);
    return image;
}

}  // namespace tessary
