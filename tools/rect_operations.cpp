#include "tools/rect_operations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/resample/area_average.h"
#include "engine/resample/raw_stretch.h"
#include "tools/gray.h"

namespace tessary {

namespace {

// Whole blocks along one side of `length` pixels: `wide` blocks of size + 1,
// then `narrow` blocks of `size`.
struct BlockRun {
    int size = 0;
    int wide = 0;
    int narrow = 0;
};

BlockRun blocksAlong(int length, int blockSize) {
    const int count = std::max(1, length / blockSize);
    const int size = length / count;
    const int wide = length % count;
    return {size, wide, count - wide};
}

// Copies every byte of the width x height pixels at (x, y) between `image`
// and `piece`, which is that size; toPiece says which way.
void copyPixels(Image& image, Image& piece, int x, int y, bool toPiece) {
    const int bpp = image.bytesPerPixel();
    const std::size_t bytes = std::size_t(piece.width) * bpp;
    for (int row = 0; row < piece.height; ++row) {
        std::uint8_t* inImage = image.row(y + row) + std::size_t(x) * bpp;
        if (toPiece)
            std::memcpy(piece.row(row), inImage, bytes);
        else
            std::memcpy(inImage, piece.row(row), bytes);
    }
}

// The rectangle as `across` x `down` blocks of equal, whole sides: the area
// average of a whole ratio is the exact mean of each block, and the raw
// stretch back repeats each mean over exactly its block. This is the whole
// picture mosaic of a 24-bit picture, for every channel of either depth.
bool averageBlocks(Image& image, const PixelRect& rect, int across, int down) {
    if (rect.empty()) return true;
    std::optional<Image> piece = createImage(rect.width, rect.height, image.depth);
    std::optional<Image> means = createImage(across, down, image.depth);
    if (!piece || !means) return false;
    copyPixels(image, *piece, rect.x, rect.y, true);
    if (!areaAverage(*piece, *means) || !rawStretch(*means, *piece)) return false;
    copyPixels(image, *piece, rect.x, rect.y, false);
    return true;
}

template <typename RowAction>
void forEachRow(Image& image, const PixelRect& rect, RowAction action) {
    const PixelRect inside = clipToPicture(rect, image.width, image.height);
    if (image.drawOnly || inside.empty()) return;
    const int bpp = image.bytesPerPixel();
    for (int y = inside.y; y < inside.y + inside.height; ++y)
        action(image.row(y) + std::size_t(inside.x) * bpp, inside.width, bpp);
}

}  // namespace

PixelRect clipToPicture(const PixelRect& rect, int width, int height) {
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(rect.x) + rect.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(rect.y) + rect.height, height);
    if (left >= right || top >= bottom) return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

int strongBlockSize(const PixelRect& rect) {
    const int shorter = std::min(rect.width, rect.height);
    return std::max(2, (shorter + 7) / 8);
}

bool mosaicRect(Image& image, const PixelRect& rect, int blockSize) {
    const PixelRect inside = clipToPicture(rect, image.width, image.height);
    if (image.drawOnly || inside.empty() || blockSize < 1) return true;
    // Up to four parts, each of blocks of one size: wide columns and rows first.
    const BlockRun columns = blocksAlong(inside.width, blockSize);
    const BlockRun rows = blocksAlong(inside.height, blockSize);
    const int wideWidth = columns.wide * (columns.size + 1);
    const int wideHeight = rows.wide * (rows.size + 1);
    const struct {
        int x, width, across;
    } columnParts[] = {{0, wideWidth, columns.wide},
                       {wideWidth, inside.width - wideWidth, columns.narrow}};
    const struct {
        int y, height, down;
    } rowParts[] = {{0, wideHeight, rows.wide},
                    {wideHeight, inside.height - wideHeight, rows.narrow}};
    for (const auto& c : columnParts)
        for (const auto& r : rowParts) {
            const PixelRect part{inside.x + c.x, inside.y + r.y, c.width, r.height};
            if (!averageBlocks(image, part, c.across, r.down)) return false;
        }
    return true;
}

void grayRect(Image& image, const PixelRect& rect) { forEachRow(image, rect, grayPixels); }

void coverRect(Image& image, const PixelRect& rect) {
    forEachRow(image, rect, [](std::uint8_t* first, int count, int bpp) {
        if (bpp == 3) {
            std::memset(first, 0, std::size_t(count) * 3);
            return;
        }
        for (int i = 0; i < count; ++i, first += 4) {
            first[0] = first[1] = first[2] = 0;
            first[3] = 255;
        }
    });
}

}  // namespace tessary
