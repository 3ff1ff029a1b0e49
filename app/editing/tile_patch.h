#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image.h"
#include "engine/pixel_rect.h"

namespace tessary {

// Pixels of a picture kept tile by tile: the picture is cut into squares of
// tileSide pixels from its top-left corner (those on the right and bottom
// edges cut short), and a tile is copied the first time a change reaches it.
// So a stroke of overlapping squares keeps each pixel once, as it was before
// the stroke, and keeps nothing of the rest of the picture. With tiles the
// brush's block size, its squares cover whole tiles exactly.
class TilePatch {
public:
    // For a width x height picture of bytesPerPixel (3 or 4) bytes a pixel.
    TilePatch(int width, int height, int bytesPerPixel, int tileSide);

    // Copies from `picture` each tile meeting `area` that isn't kept yet.
    // Parts of `area` outside the picture are ignored. Returns the bytes the
    // patch grew by.
    std::size_t keep(const Image& picture, const PixelRect& area);

    // Exchanges the kept pixels with the picture's, so that the patch then
    // holds what the picture held: the same call undoes and redoes. Nothing
    // happens to a picture of another size or depth.
    void exchange(Image& picture);

    // Forgets which tiles are kept, once nothing more will be added, so that
    // only the pixels stay in memory.
    void finish();

    // The kept tiles as rectangles, each run of adjacent tiles of a tile row
    // as one, top to bottom and left to right.
    std::vector<PixelRect> area() const;

    bool empty() const { return tiles_.empty(); }
    // Everything the patch holds in memory.
    std::size_t bytes() const;

private:
    PixelRect tileRect(std::uint32_t tile) const;
    std::size_t tileBytes(const PixelRect& rect) const;
    // Where the next tile of `size` bytes goes; opens a new chunk when the
    // last one can't hold it whole.
    std::uint8_t* placeTile(std::size_t size);
    bool fits(const Image& picture) const;

    int width_, height_, bytesPerPixel_, tileSide_;
    int tilesAcross_, tilesDown_;
    // Kept tiles by number (row * tilesAcross + column), in the order they
    // were copied; their pixels follow one another in the chunks in the same
    // order, row by row, never split between two chunks.
    std::vector<std::uint32_t> tiles_;
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
    std::size_t chunkBytes_;
    std::size_t lastChunkUsed_ = 0;
    std::vector<bool> kept_;  // by tile number, until finish()
    bool finished_ = false;
};

}  // namespace tessary
