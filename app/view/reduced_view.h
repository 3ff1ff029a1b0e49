#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/view/zoom.h"
#include "engine/image.h"

namespace tessary {

// The device columns [left, right) of a view below actual size, at any zoom
// of a denominator up to 32767, of a canvas `canvasWidth` pixels wide: what
// every row of them shares, worked out once for any number of rows. Each
// device pixel is the average of the canvas pixels it covers, each weighted
// by the part it covers, rounded to nearest exactly, so the same pixel
// always comes out the same, whatever rows it is rendered with.
class ReducedColumns {
public:
    ReducedColumns(int canvasWidth, Zoom zoom, int left, int right);

    // Device rows [top, bottom) of these columns from `pixels`, a 24-bit
    // picture `canvasWidth` wide, as opaque 0xAARRGGBB words `stride` apart.
    // Safe to call from several threads at once.
    void render(const Image& pixels, int top, int bottom, std::uint32_t* target,
                std::ptrdiff_t stride) const;

private:
    // A canvas pixel under a device pixel and the length of it the device
    // pixel covers along one axis, in units of 1/numerator of a canvas pixel.
    struct Tap {
        int index;
        int weight;
    };
    // The canvas pixels under device pixel `device` along one axis `length`
    // canvas pixels long, appended to `taps`.
    static void tapsUnder(int device, Zoom zoom, int length, std::vector<Tap>& taps);
    // The picture rows under view row `y`, in `taps` (cleared first), and
    // their weights' sum.
    std::uint32_t rowTapsUnder(int y, int height, std::vector<Tap>& taps) const;

    // Rows at zooms of larger denominators than this, which only fitting
    // to the screen gives, are summed wider.
    static constexpr int kSmallDenominator = 16;
    void renderWide(const Image& pixels, int top, int bottom, std::uint32_t* target,
                    std::ptrdiff_t stride) const;

    using WholeBlockAverager = void (*)(const std::uint16_t*, std::uint32_t*, std::size_t);

    Zoom zoom_;
    std::size_t width_;
    std::vector<Tap> taps_;  // index: the byte offset from firstColumn_
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> weight_;
    int firstColumn_ = 0;
    std::size_t spanBytes_ = 0;
    std::vector<std::uint64_t> reciprocal_;
    WholeBlockAverager wholeBlocks_ = nullptr;
    std::size_t wholeFrom_ = 0;
    std::size_t wholeTo_ = 0;
};

}  // namespace tessary
