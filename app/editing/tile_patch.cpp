/*
 * Saves the tiles of a picture that a change touches and swaps them back on request. keep()
 * numbers the tiles, notes new ones in tiles_ and packs their pixels into chunks through
 * placeTile. No offsets are stored: exchange() finds the pixels by walking tiles_ in the same
 * order with the same sizes, so the order of tiles_ must never change. finish() ends the
 * collecting, after which exchange() and area() still work.
 */
#include "app/editing/tile_patch.h"

#include <algorithm>
#include <cstring>

namespace tessary {

namespace {

// Large enough that a stroke's pixels take few allocations, small enough
// that the unused end of the last chunk matters little before finish().
constexpr std::size_t kChunkBytes = 64 * 1024;

}  // namespace

// Tile counts round up: a width of 100 with tiles of 16 gives 7 across, the last 4 pixels wide. A
// chunk holds at least one full tile, so tiles of 200 at 4 bytes a pixel raise it from 65536 to
// 160000 bytes. The initialisers build on one another, so the members' declared order matters.
TilePatch::TilePatch(int width, int height, int bytesPerPixel, int tileSide)
    : width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      tileSide_(std::max(tileSide, 1)),
      tilesAcross_((width + tileSide_ - 1) / tileSide_),
      tilesDown_((height + tileSide_ - 1) / tileSide_),
      chunkBytes_(std::max(kChunkBytes, std::size_t(tileSide_) * tileSide_ * bytesPerPixel)),
      kept_(std::size_t(tilesAcross_) * std::size_t(tilesDown_)) {}

// Undoes the numbering: with 7 tiles of 16 pixels across, tile 9 is column 2 of row 1 and starts
// at (32, 16).
PixelRect TilePatch::tileRect(std::uint32_t tile) const {
    const int left = int(tile % std::uint32_t(tilesAcross_)) * tileSide_;
    const int top = int(tile / std::uint32_t(tilesAcross_)) * tileSide_;
    return {left, top, std::min(left + tileSide_, width_), std::min(top + tileSide_, height_)};
}

std::size_t TilePatch::tileBytes(const PixelRect& rect) const {
    return std::size_t(rect.width()) * std::size_t(rect.height()) * std::size_t(bytesPerPixel_);
}

std::uint8_t* TilePatch::placeTile(std::size_t size) {
    // A tile that doesn't fit leaves the end of the chunk unused. At 768 bytes a tile, 85 go into
    // 65536 bytes and the next opens a new chunk.
    if (chunks_.empty() || lastChunkUsed_ + size > chunkBytes_) {
        chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(chunkBytes_));
        lastChunkUsed_ = 0;
    }
    std::uint8_t* place = chunks_.back().get() + lastChunkUsed_;
    lastChunkUsed_ += size;
    return place;
}

bool TilePatch::fits(const Image& picture) const {
    return picture.width == width_ && picture.height == height_ &&
           picture.bytesPerPixel() == bytesPerPixel_;
}

std::size_t TilePatch::keep(const Image& picture, const PixelRect& area) {
    // finish() empties kept_, so this test also turns away calls made after it.
    if (!fits(picture) || kept_.empty()) return 0;
    const PixelRect inside = intersected(area, {0, 0, width_, height_});
    if (inside.empty()) return 0;
    const int left = inside.left, right = inside.right, top = inside.top, bottom = inside.bottom;
    const std::size_t before = bytes();
    // Right and bottom are exclusive, hence the - 1: with tiles of 16, an area from 16 to 32
    // reaches only tile 1, not tile 2.
    for (int row = top / tileSide_; row <= (bottom - 1) / tileSide_; ++row)
        for (int column = left / tileSide_; column <= (right - 1) / tileSide_; ++column) {
            const std::uint32_t tile = std::uint32_t(row) * std::uint32_t(tilesAcross_) +
                                       std::uint32_t(column);
            // The tile already holds its pixels from before the first change; copying it again
            // would save painted ones.
            if (kept_[tile]) continue;
            kept_[tile] = true;
            tiles_.push_back(tile);
            const PixelRect rect = tileRect(tile);
            const std::size_t rowBytes = std::size_t(rect.width()) * std::size_t(bytesPerPixel_);
            std::uint8_t* target = placeTile(tileBytes(rect));
            for (int y = rect.top; y < rect.bottom; ++y, target += rowBytes)
                std::memcpy(target, picture.row(y) + std::size_t(rect.left) * bytesPerPixel_,
                            rowBytes);
        }
    // Counts the growth in allocated memory, not in pixels, so it is often 0 when the tiles fit
    // the open chunk.
    return bytes() - before;
}

void TilePatch::exchange(Image& picture) {
    if (!fits(picture)) return;
    // Walks the chunks from the start, in step with tiles_.
    std::size_t chunk = 0, used = 0;
    for (const std::uint32_t tile : tiles_) {
        const PixelRect rect = tileRect(tile);
        const std::size_t size = tileBytes(rect);
        // The same placement rule as placeTile, walked again.
        if (used + size > chunkBytes_) ++chunk, used = 0;
        std::uint8_t* kept = chunks_[chunk].get() + used;
        used += size;
        const std::size_t rowBytes = std::size_t(rect.width()) * std::size_t(bytesPerPixel_);
        for (int y = rect.top; y < rect.bottom; ++y, kept += rowBytes)
            std::swap_ranges(kept, kept + rowBytes,
                             picture.row(y) + std::size_t(rect.left) * bytesPerPixel_);
    }
}

void TilePatch::finish() {
    finished_ = true;
    kept_ = {};
    tiles_.shrink_to_fit();
    // With no chunk, or a last one that is exactly full, there is nothing to cut.
    if (chunks_.empty() || lastChunkUsed_ == chunkBytes_) return;
    // The last chunk is cut to what it holds; placement still counts it as
    // chunkBytes_ long, and nothing is placed after finish().
    auto shrunk = std::make_unique_for_overwrite<std::uint8_t[]>(lastChunkUsed_);
    std::memcpy(shrunk.get(), chunks_.back().get(), lastChunkUsed_);
    chunks_.back() = std::move(shrunk);
}

std::vector<PixelRect> TilePatch::area() const {
    // Sorts a copy, as the order of tiles_ is what locates the pixels.
    std::vector<std::uint32_t> sorted = tiles_;
    std::sort(sorted.begin(), sorted.end());
    std::vector<PixelRect> runs;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t end = i + 1;
        const std::uint32_t rowOf = sorted[i] / std::uint32_t(tilesAcross_);
        // The row test stops a run at the picture's edge: with 7 tiles across, 5, 6 and 7 have
        // adjacent numbers, but 7 begins the next row, so they give two rectangles.
        while (end < sorted.size() && sorted[end] == sorted[end - 1] + 1 &&
               sorted[end] / std::uint32_t(tilesAcross_) == rowOf)
            ++end;
        const PixelRect first = tileRect(sorted[i]), last = tileRect(sorted[end - 1]);
        runs.push_back({first.left, first.top, last.right, first.bottom});
        i = end;
    }
    return runs;
}

std::size_t TilePatch::bytes() const {
    std::size_t chunks = 0;
    // Chunks before the last count in full, even where their ends are unused. The flags in kept_
    // are counted as one bit each.
    if (!chunks_.empty())
        chunks = (chunks_.size() - 1) * chunkBytes_ + (finished_ ? lastChunkUsed_ : chunkBytes_);
    return chunks + tiles_.capacity() * sizeof(std::uint32_t) + kept_.capacity() / 8;
}

}  // namespace tessary
