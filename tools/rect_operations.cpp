#include "tools/rect_operations.h"

#include <algorithm>
#include <cstring>

#include "engine/drawing.h"
#include "engine/resample/area_average.h"
#include "engine/resample/raw_stretch.h"
#include "tools/gray.h"

namespace tessary {

namespace {

// The part of `rect` on the picture, or none.
std::optional<PixelRect> onPicture(const Image& image, const PixelRect& rect) {
    if (image.drawOnly) return std::nullopt;
    const PixelRect inside = intersected(rect, {0, 0, image.width, image.height});
    if (inside.empty()) return std::nullopt;
    return inside;
}

// Blocks along one side of `length` pixels: `wide` blocks of size + 1, then
// `narrow` blocks of `size`.
struct BlockRun {
    int size = 0;
    int wide = 0;
    int narrow = 0;
};

BlockRun blocksAlong(int length, int blockSize) {
    const int count = std::max(1, length / blockSize);
    const int wide = length % count;
    return {length / count, wide, count - wide};
}

// `rect` as across x down blocks of one whole size: the area average of a
// whole ratio is the exact mean of each block, and the raw stretch back
// repeats each mean over exactly its block. It is the whole-picture mosaic
// of a 24-bit picture, for every channel at either depth.
bool averageBlocks(Image& image, const PixelRect& rect, int across, int down) {
    if (rect.empty()) return true;
    std::optional<Image> piece = createImage(rect.width(), rect.height(), image.depth);
    std::optional<Image> means = createImage(across, down, image.depth);
    if (!piece || !means) return false;
    pasteImage(image, *piece, -rect.left, -rect.top);
    if (!areaAverage(*piece, *means) || !rawStretch(*means, *piece)) return false;
    pasteImage(*piece, image, rect.left, rect.top);
    return true;
}

template <typename RowAction>
std::optional<PixelRect> forEachRow(Image& image, const PixelRect& rect, RowAction action) {
    const auto inside = onPicture(image, rect);
    if (!inside) return std::nullopt;
    const int bpp = image.bytesPerPixel();
    for (int y = inside->top; y < inside->bottom; ++y)
        action(image.row(y) + std::size_t(inside->left) * bpp, inside->width(), bpp);
    return inside;
}

}  // namespace

PixelRect clipToPicture(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                        int pictureWidth, int pictureHeight) {
    return intersected(heldRect(x, y, x + width, y + height), {0, 0, pictureWidth, pictureHeight});
}

int strongBlockSize(const PixelRect& rect) {
    const int shorter = std::min(rect.width(), rect.height());
    return std::max(2, (shorter + 7) / 8);
}

std::optional<PixelRect> mosaicRect(Image& image, const PixelRect& rect, int blockSize) {
    const auto inside = onPicture(image, rect);
    if (!inside || blockSize < 1) return std::nullopt;
    // Up to four parts, each of blocks of one size: the wider blocks first.
    const BlockRun columns = blocksAlong(inside->width(), blockSize);
    const BlockRun rows = blocksAlong(inside->height(), blockSize);
    const int wideRight = inside->left + columns.wide * (columns.size + 1);
    const int wideBottom = inside->top + rows.wide * (rows.size + 1);
    const struct {
        int left, right, across;
    } columnParts[] = {{inside->left, wideRight, columns.wide},
                       {wideRight, inside->right, columns.narrow}};
    const struct {
        int top, bottom, down;
    } rowParts[] = {{inside->top, wideBottom, rows.wide},
                    {wideBottom, inside->bottom, rows.narrow}};
    for (const auto& c : columnParts)
        for (const auto& r : rowParts)
            if (!averageBlocks(image, {c.left, r.top, c.right, r.bottom}, c.across, r.down))
                return std::nullopt;
    return inside;
}

std::optional<PixelRect> grayRect(Image& image, const PixelRect& rect) {
    return forEachRow(image, rect, grayPixels);
}

std::optional<PixelRect> coverRect(Image& image, const PixelRect& rect) {
    return forEachRow(image, rect, [](std::uint8_t* first, int count, int bpp) {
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
