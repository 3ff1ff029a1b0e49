/*
 * Holds the canvas's pixels and hands out drawing targets that point straight into them. Changing
 * the size replaces the storage, so a target taken before that must not be drawn on afterwards.
 */
#include "app/canvas_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tessary {

namespace {

void fillWhite(Image& image) { std::fill(image.pixels.begin(), image.pixels.end(), 0xFF); }

}  // namespace

CanvasBuffer::CanvasBuffer(int width, int height) : pixels_(*createImage(width, height, 24)) {
    fillWhite(pixels_);
}

bool CanvasBuffer::resize(int width, int height) {
    if (width == pixels_.width && height == pixels_.height) return true;
    std::optional<Image> resized = createImage(width, height, 24);
    if (!resized) return false;
    fillWhite(*resized);
    const int rows = std::min(height, int(pixels_.height));
    const std::size_t bytes = std::size_t(std::min(width, int(pixels_.width))) * 3;
    // Copied row by row because the two widths, and so the pitches, can differ.
    for (int y = 0; y < rows; ++y) std::memcpy(resized->row(y), pixels_.row(y), bytes);
    pixels_ = std::move(*resized);
    return true;
}

DrawingTarget CanvasBuffer::output(std::function<void()> present) {
    DrawingTarget target;
    target.pixels = pixels_.pixels.data();
    target.width = pixels_.width;
    target.height = pixels_.height;
    target.bytesPerPixel = 3;
    target.pitch = pixels_.pitch();
    target.present = std::move(present);
    return target;
}

DrawingTarget CanvasBuffer::output(const PixelRect& area, std::function<void()> present) {
    // Pitch stays that of the whole buffer, so stepping a row still lands in the same column. With
    // a height of 480 and area.bottom at 100, the start moves 380 stored rows in.
    DrawingTarget target = output(std::move(present));
    // Rows are stored bottom first, so the area's first stored row is its
    // bottom one.
    target.pixels += std::ptrdiff_t(pixels_.height - area.bottom) * target.pitch +
                     std::ptrdiff_t(area.left) * 3;
    target.width = area.width();
    target.height = area.height();
    return target;
}

}  // namespace tessary
