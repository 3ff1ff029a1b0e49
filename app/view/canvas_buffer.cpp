#include "app/view/canvas_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "app/view/reduced_view.h"
#include "app/view/row_halves.h"

namespace tessary {

namespace {

// Canvas rows drawn before their part of the view is averaged: a band of
// them stays in the processor's cache in between.
constexpr int kBandRows = 16;

void fillWhite(Image& image) { std::fill(image.pixels.begin(), image.pixels.end(), 0xFF); }

}  // namespace

CanvasBuffer::CanvasBuffer(int width, int height) : pixels_(*createImage(width, height, 24)) {
    fillWhite(pixels_);
}

bool CanvasBuffer::resize(int width, int height) {
    if (width == pixels_.width && height == pixels_.height) return true;
    viewZoom_.reset();
    std::optional<Image> resized = createImage(width, height, 24);
    if (!resized) return false;
    fillWhite(*resized);
    const int rows = std::min(height, int(pixels_.height));
    const std::size_t bytes = std::size_t(std::min(width, int(pixels_.width))) * 3;
    for (int y = 0; y < rows; ++y) std::memcpy(resized->row(y), pixels_.row(y), bytes);
    pixels_ = std::move(*resized);
    return true;
}

void CanvasBuffer::drawPicture(const Image& picture, const PixelRect& area) {
    // Dropped here, not by each thread's target.
    viewZoom_.reset();
    inRowHalves(area.top, area.bottom, std::size_t(area.width()) * std::size_t(area.height()),
                [&](int top, int bottom) {
                    const PixelRect rows{area.left, top, area.right, bottom};
                    drawImage(targetOn(rows), picture, -rows.left, -rows.top);
                });
}

bool CanvasBuffer::drawPictureKeepingView(const Image& picture, Zoom zoom) {
    if (picture.drawOnly || picture.depth != 24 || picture.width != pixels_.width ||
        picture.height != pixels_.height || zoom.numerator >= zoom.denominator)
        return false;
    viewZoom_.reset();
    const int width = zoomedLength(pixels_.width, zoom);
    const int height = zoomedLength(pixels_.height, zoom);
    try {
        view_.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const ReducedColumns columns(pixels_.width, zoom, 0, width);
    // The canvas rows of device rows [from, to) that no other band copies:
    // a row shared by two device rows is copied with the first. The view is
    // averaged from the picture's rows, the same bytes as the buffer's.
    const auto firstRowOf = [&](int device) {
        return device >= height ? int(pixels_.height)
                                : std::min(pictureCoordinate(device, zoom), int(pixels_.height));
    };
    const int bandDevices = std::max(1, kBandRows * zoom.numerator / zoom.denominator);
    const std::size_t rowBytes = std::size_t(pixels_.width) * 3;
    inRowHalves(0, height, std::size_t(pixels_.width) * std::size_t(pixels_.height),
                [&](int top, int bottom) {
                    for (int from = top; from < bottom; from += bandDevices) {
                        const int to = std::min(from + bandDevices, bottom);
                        for (int y = firstRowOf(from); y < firstRowOf(to); ++y)
                            std::memcpy(pixels_.row(y), picture.row(y), rowBytes);
                        columns.render(picture, from, to,
                                       view_.data() + std::ptrdiff_t(from) * width, width);
                    }
                });
    viewZoom_ = zoom;
    return true;
}

const std::uint32_t* CanvasBuffer::keptView(Zoom zoom) const {
    return viewZoom_ == zoom ? view_.data() : nullptr;
}

DrawingTarget CanvasBuffer::output() { return output({0, 0, pixels_.width, pixels_.height}); }

DrawingTarget CanvasBuffer::output(const PixelRect& area) {
    viewZoom_.reset();
    return targetOn(area);
}

DrawingTarget CanvasBuffer::targetOn(const PixelRect& area) {
    DrawingTarget target;
    // Rows are stored bottom first, so the area's first stored row is its
    // bottom one.
    target.pixels = pixels_.pixels.data() +
                    std::ptrdiff_t(pixels_.height - area.bottom) * pixels_.pitch() +
                    std::ptrdiff_t(area.left) * 3;
    target.width = area.width();
    target.height = area.height();
    target.bytesPerPixel = 3;
    target.pitch = pixels_.pitch();
    return target;
}

}  // namespace tessary
