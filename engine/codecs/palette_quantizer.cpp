/*
 * Turns a picture into a palette and rows of packed palette indices. createQuantizer checks its
 * arguments, brings the pixels to packed four-byte form and settles the palette: the picture's own
 * colours if they fit, else black and white at 1 bit or a learned palette. quantizeRow then maps
 * one row at a time into a buffer held in the quantizer, so each call overwrites the row before
 * it. Whether `search` is set decides which of its two paths runs.
 */
#include "engine/codecs/palette_quantizer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/color.h"

namespace tessary {

namespace {

std::uint32_t keyOf(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The picture's own colours when there are no more than `limit` of them: a
// palette picture saved again keeps its exact colours, which a learned
// palette only comes near.
std::optional<std::vector<Bgra>> ownColours(const std::uint8_t* pixels, std::size_t count,
                                            int limit) {
    constexpr std::size_t kSlots = 1024;  // at least four times 256: short probes
    std::vector<std::uint32_t> keys(kSlots);
    std::vector<bool> used(kSlots);
    std::vector<Bgra> found;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pixels + i * 4;
        std::uint32_t key = keyOf(p);
        // The test of i matters because `previous` starts at 0, which is also the key of a fully
        // transparent black pixel: without it such a first pixel would be skipped unrecorded.
        if (i > 0 && key == previous) continue;
        previous = key;
        // The product wraps at 32 bits and its top 10 bits give a slot from 0 to 1023, so the
        // shift has to change along with kSlots.
        std::size_t slot = (key * 2654435761u) >> 22;
        while (used[slot] && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
        if (used[slot]) continue;
        // Tested before adding, so exactly `limit` colours pass and the next distinct one ends the
        // scan. At most 256 of the 1024 slots fill, so a probe always meets a free one.
        if (int(found.size()) == limit) return std::nullopt;
        used[slot] = true;
        keys[slot] = key;
        found.push_back({p[0], p[1], p[2], p[3]});
    }
    // Unused entries are opaque black, so they never ask for transparency.
    found.resize(std::size_t(limit), Bgra{0, 0, 0, 255});
    // NearestColour needs ascending green. The black padding has green 0 and so moves ahead of
    // colours with more green.
    std::stable_sort(found.begin(), found.end(),
                     [](const Bgra& x, const Bgra& y) { return x.g < y.g; });
    return found;
}

// Bits are only ORed in, so the row must start zeroed and index must be below 2^depth. At depth 2,
// pixel 5 starts at bit 10: byte 1, shifted left by 4.
void pack(std::uint8_t* row, int x, int depth, int index) {
    int bit = x * depth;
    row[bit / 8] |= std::uint8_t(index << (8 - depth - bit % 8));
}

}  // namespace

PaletteQuantizer* createQuantizer(const std::uint8_t* pixels, int width, int height, int depth,
                                  int pitch, int outputDepth, int /*qualityLevel*/) {
    if (!pixels || width < 1 || height < 1 || (depth != 24 && depth != 32)) return nullptr;
    if (outputDepth != 1 && outputDepth != 2 && outputDepth != 4 && outputDepth != 8)
        return nullptr;
    if (pitch < width * (depth / 8)) return nullptr;
    try {
        auto q = std::make_unique<PaletteQuantizer>();
        q->width = width;
        q->height = height;
        q->outputDepth = outputDepth;
        const std::size_t count = std::size_t(width) * std::size_t(height);

        // A 32-bit source with padded rows is copied too, because the colour count and quantizeRow
        // step by width * 4 and know no pitch.
        if (depth == 32 && pitch == width * 4) {
            q->pixels = pixels;
        } else {
            q->copy.resize(count * 4);
            std::uint8_t* out = q->copy.data();
            for (int r = 0; r < height; ++r) {
                const std::uint8_t* in = pixels + std::size_t(r) * std::size_t(pitch);
                for (int x = 0; x < width; ++x, out += 4, in += depth / 8) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                    out[3] = depth == 32 ? in[3] : 255;
                }
            }
            q->pixels = q->copy.data();
        }

        const int colours = 1 << outputDepth;
        auto own = ownColours(q->pixels, count, colours);
        if (own) {
            q->search.emplace(std::move(*own));
            // Read back from the search, since the vector in `own` has been moved from.
            q->palette = q->search->palette();
        } else if (outputDepth == 1) {
            // Two learned colours would make a poster of a photo; black and
            // white by luma keeps what one bit can keep of its shapes.
            q->palette = {Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}};
        } else {
            q->search.emplace(learnPalette(q->pixels, count, colours));
            q->palette = q->search->palette();
        }
        q->row.resize(std::size_t(width) + 8);
        // Until this point the unique_ptr frees a half-built quantizer if an allocation throws.
        return q.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const std::uint8_t* quantizeRow(PaletteQuantizer* q, int r) {
    std::uint8_t* row = q->row.data();
    std::memset(row, 0, q->row.size());
    const std::uint8_t* p = q->pixels + std::size_t(r) * std::size_t(q->width) * 4;
    if (!q->search) {
        for (int x = 0; x < q->width; ++x, p += 4) {
            double luma = kLumaRed * p[2] + kLumaGreen * p[1] + kLumaBlue * p[0];
            // A set bit is index 1, the white entry of the palette set in createQuantizer.
            if (luma > 160) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
        return row;
    }
    // Neighbouring pixels often match (flat areas, mosaic blocks).
    std::uint32_t previous = ~keyOf(p);
    int index = 0;
    for (int x = 0; x < q->width; ++x, p += 4) {
        std::uint32_t key = keyOf(p);
        // The first pixel always gets here, as `previous` starts as the complement of its key.
        if (key != previous) {
            index = q->search->find(p);
            previous = key;
        }
        pack(row, x, q->outputDepth, index);
    }
    return row;
}

void freeQuantizer(PaletteQuantizer* quantizer) { delete quantizer; }

}  // namespace tessary
