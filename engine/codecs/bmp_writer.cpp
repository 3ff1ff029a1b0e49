/*
 * Writes rows of pixels as an uncompressed BMP, bottom row first. Depth, file size, quantizer and
 * row buffer are settled before the replacement file is begun; then come the header, the colour
 * table if there is one, and the pixels. Those are palette indices from the quantizer, the
 * caller's block as it stands, or rows converted one at a time. A failed write returns before the
 * commit.
 */
#include "engine/codecs/bmp_writer.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/codecs/file_replacement.h"
#include "engine/codecs/flatten.h"
#include "engine/codecs/palette_quantizer.h"

namespace tessary {

namespace {

constexpr int kHeaderBytes = 54;

// Low byte first, as BMP stores its numbers, whatever the byte order of the machine.
void put16(std::uint8_t* at, unsigned value) {
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// Bits per pixel actually written for a requested depth; 0 for none.
int bmpDepthFor(int outputDepth) {
    switch (outputDepth) {
    case 1: case 4: case 8: case 16: case 24: case 32: return outputDepth;
    case 2: return 4;
    default: return 0;
    }
}

bool writeAll(std::FILE* out, const void* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, out) == size;
}

// One true-colour file row, bottom-up row y, into `out` (zero padding kept).
void convertRow(const StoredRows& rows, int y, int bits, std::uint8_t* out) {
    const std::uint8_t* in = rows.bottomUp(y);
    const int step = rows.depth / 8;
    for (int x = 0; x < rows.width; ++x, in += step) {
        unsigned b = in[0], g = in[1], r = in[2];
        if (step == 4 && bits != 32) {
            b = overWhite(b, in[3]);
            g = overWhite(g, in[3]);
            r = overWhite(r, in[3]);
        }
        if (bits == 16) {
            // Five bits each with red highest and the top bit zero: red 255, green 128, blue 8
            // become 31, 16, 1, so 0x7E01.
            put16(out + 2 * x, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
            continue;
        }
        std::uint8_t* o = out + x * (bits / 8);
        o[0] = std::uint8_t(b);
        o[1] = std::uint8_t(g);
        o[2] = std::uint8_t(r);
        // A source without alpha leaves zero here; readBmp takes a picture whose fourth bytes are
        // all zero as opaque.
        if (bits == 32) o[3] = step == 4 ? in[3] : 0;
    }
}

}  // namespace

bool writeBmp(const std::string& path, const StoredRows& rows, int qualityLevel,
              int outputDepth) {
    const int bits = bmpDepthFor(outputDepth);
    if (bits == 0 || rows.width < 1 || rows.height < 1) return false;
    const int colours = bits <= 8 ? 1 << bits : 0;
    const std::uint32_t dataOffset = kHeaderBytes + 4 * colours;
    const std::size_t packedRow = (std::size_t(rows.width) * bits + 7) / 8;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits pack into 15 bytes and take
    // 16.
    const std::size_t fileRow = (packedRow + 3) / 4 * 4;
    const std::uint64_t imageSize = std::uint64_t(fileRow) * std::uint64_t(rows.height);
    // The header holds the file size in 32 bits; the sum is made in 64 so that it can't wrap
    // before this test.
    if (dataOffset + imageSize > 0xFFFFFFFFu) return false;

    // Made before the file: a failure here leaves the disk untouched.
    QuantizerHandle quantizer;
    if (colours) {
        quantizer.reset(createQuantizer(rows.pixels, rows.width, rows.height, rows.depth,
                                        rows.pitch, bits, qualityLevel));
        if (!quantizer) return false;
    }
    // Only when depth, row order and padding all match the file's can the pixels go out in one
    // write.
    const bool storedAsFile = bits == rows.depth && (rows.flags & kRowsBottomUp) &&
                              std::size_t(rows.pitch) == fileRow;
    std::vector<std::uint8_t> row;
    try {
        // Zeroed once for all rows: later steps overwrite just the packed bytes, so the padding
        // stays zero.
        if (!storedAsFile) row.assign(fileRow, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    auto file = FileReplacement::begin(path);
    if (!file) return false;
    std::FILE* out = file->stream();

    // Fields not set below stay zero, which gives no compression and, as the colours-used count, a
    // full colour table.
    std::uint8_t header[kHeaderBytes] = {'B', 'M'};
    put32(header + 2, std::uint32_t(dataOffset + imageSize));
    put32(header + 10, dataOffset);
    put32(header + 14, 40);
    put32(header + 18, std::uint32_t(rows.width));
    // A positive height means the bottom row is stored first.
    put32(header + 22, std::uint32_t(rows.height));
    put16(header + 26, 1);
    put16(header + 28, unsigned(bits));
    put32(header + 34, std::uint32_t(imageSize));
    if (!writeAll(out, header, sizeof header)) return false;

    if (colours) {
        // The full table is written even if the quantizer gives fewer colours, because dataOffset
        // counts every entry; the rest stay black.
        std::uint8_t palette[4 * 256] = {};
        for (std::size_t i = 0; i < quantizer->palette.size(); ++i) {
            palette[4 * i] = quantizer->palette[i].b;
            palette[4 * i + 1] = quantizer->palette[i].g;
            palette[4 * i + 2] = quantizer->palette[i].r;
        }
        if (!writeAll(out, palette, 4 * std::size_t(colours))) return false;
        for (int y = 0; y < rows.height; ++y) {
            const std::uint8_t* indices = quantizeRow(quantizer.get(), rows.bottomUpIndex(y));
            std::copy(indices, indices + packedRow, row.begin());
            if (!writeAll(out, row.data(), fileRow)) return false;
        }
    } else if (storedAsFile) {
        if (!writeAll(out, rows.pixels, std::size_t(imageSize))) return false;
    } else {
        for (int y = 0; y < rows.height; ++y) {
            convertRow(rows, y, bits, row.data());
            if (!writeAll(out, row.data(), fileRow)) return false;
        }
    }
    return file->commit();
}

}  // namespace tessary
