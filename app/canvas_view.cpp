#include "app/canvas_view.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tessary {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

std::uint32_t load32(const std::uint8_t* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

std::uint32_t screenPixel(const std::uint8_t* p) {
    return kOpaque | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// One row of blue, green, red bytes as opaque 32-bit pixels. At zoom 1 this
// is all a repaint does, so four pixels are taken from three little-endian
// words at a time instead of byte by byte.
void toScreenRow(const std::uint8_t* source, std::uint32_t* target, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, source += 12) {
        const std::uint32_t a = load32(source), b = load32(source + 4), c = load32(source + 8);
        target[x] = a | kOpaque;
        target[x + 1] = a >> 24 | b << 8 | kOpaque;
        target[x + 2] = b >> 16 | c << 16 | kOpaque;
        target[x + 3] = c >> 8 | kOpaque;
    }
    for (; x < width; ++x, source += 3) target[x] = screenPixel(source);
}

void renderActualSize(const Image& pixels, const PixelRect& area, std::uint32_t* target,
                      std::ptrdiff_t stride) {
    const int from = std::clamp(area.left, 0, int(pixels.width));
    const int to = std::clamp(area.right, from, int(pixels.width));
    for (int y = area.top; y < area.bottom; ++y, target += stride) {
        if (y < 0 || y >= pixels.height) {
            std::fill(target, target + area.width(), kWhitePixel);
            continue;
        }
        std::fill(target, target + (from - area.left), kWhitePixel);
        toScreenRow(pixels.row(y) + std::ptrdiff_t(from) * 3, target + (from - area.left),
                    to - from);
        std::fill(target + (to - area.left), target + area.width(), kWhitePixel);
    }
}

// Each canvas pixel becomes a square of whole device pixels: nearest, crisp.
void renderEnlarged(const Image& pixels, Zoom zoom, const PixelRect& area, std::uint32_t* target,
                    std::ptrdiff_t stride) {
    std::vector<int> columns(std::size_t(area.width()));
    for (int x = area.left; x < area.right; ++x)
        columns[std::size_t(x - area.left)] = pictureCoordinate(x, zoom);
    for (int y = area.top; y < area.bottom; ++y, target += stride) {
        const int row = pictureCoordinate(y, zoom);
        if (row < 0 || row >= pixels.height) {
            std::fill(target, target + area.width(), kWhitePixel);
            continue;
        }
        const std::uint8_t* source = pixels.row(row);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            target[i] = column < 0 || column >= pixels.width
                            ? kWhitePixel
                            : screenPixel(source + std::ptrdiff_t(column) * 3);
        }
    }
}

// A canvas pixel under a device pixel and the length of it the device pixel
// covers along one axis, in units of 1/numerator of a canvas pixel.
struct Tap {
    int index;
    int weight;
};

// The canvas pixels under device pixel `device` along one axis `length`
// canvas pixels long. Measured in units of 1/numerator of a canvas pixel,
// the device pixel spans [device * denominator, (device + 1) * denominator)
// and canvas pixel i spans [i * numerator, (i + 1) * numerator); each tap
// weighs their overlap.
void tapsUnder(int device, Zoom zoom, int length, std::vector<Tap>& taps) {
    const long long begin = (long long)device * zoom.denominator;
    const long long end = begin + zoom.denominator;
    const int first = std::max(pictureCoordinate(device, zoom), 0);
    for (int i = first; i < length && (long long)i * zoom.numerator < end; ++i) {
        const long long from = std::max(begin, (long long)i * zoom.numerator);
        const long long to = std::min(end, (long long)(i + 1) * zoom.numerator);
        if (to > from) taps.push_back({i, int(to - from)});
    }
}

// Each device pixel is the average of the canvas pixels it covers, each
// weighted by the part it covers, rounded to nearest; in whole numbers, so
// the same pixel always comes out the same. The weights of a pixel are the
// products of its column's and its row's, so each device row first sums its
// canvas rows byte by byte, then each device pixel sums its columns of that.
void renderReduced(const Image& pixels, Zoom zoom, const PixelRect& area, std::uint32_t* target,
                   std::ptrdiff_t stride) {
    const std::size_t width = std::size_t(area.width());
    std::vector<Tap> columnTaps;
    std::vector<std::size_t> columnStart(width + 1);
    std::vector<std::uint32_t> columnWeight(width);
    for (std::size_t i = 0; i < width; ++i) {
        columnStart[i] = columnTaps.size();
        tapsUnder(area.left + int(i), zoom, pixels.width, columnTaps);
        std::uint32_t total = 0;
        for (std::size_t t = columnStart[i]; t < columnTaps.size(); ++t)
            total += std::uint32_t(columnTaps[t].weight);
        columnWeight[i] = total;
    }
    columnStart[width] = columnTaps.size();
    const int firstColumn = columnTaps.empty() ? 0 : columnTaps.front().index;
    const std::size_t spanBytes =
        columnTaps.empty() ? 0 : std::size_t(columnTaps.back().index + 1 - firstColumn) * 3;
    for (Tap& tap : columnTaps) tap.index = (tap.index - firstColumn) * 3;

    // Dividing by a pixel's total weight is multiplying by a rounded-up
    // reciprocal: the weights along each direction add up to at most the
    // denominator, so a total is at most 256 and a sum below 2^17, where
    // (n * ceil(2^32 / d)) >> 32 is exactly n / d.
    const std::uint32_t largestTotal = std::uint32_t(zoom.denominator * zoom.denominator);
    std::vector<std::uint64_t> reciprocal(largestTotal + 1);
    for (std::uint64_t d = 1; d <= largestTotal; ++d)
        reciprocal[d] = ((std::uint64_t(1) << 32) + d - 1) / d;

    // A row sum is at most the denominator times 255, which 16 bits hold;
    // narrow sums let the byte loop below take twice the bytes per step.
    std::vector<Tap> rowTaps;
    std::vector<std::uint16_t> rowSums(spanBytes);
    for (int y = area.top; y < area.bottom; ++y, target += stride) {
        rowTaps.clear();
        tapsUnder(y, zoom, pixels.height, rowTaps);
        std::fill(rowSums.begin(), rowSums.end(), std::uint16_t(0));
        std::uint32_t rowWeight = 0;
        for (const Tap& row : rowTaps) {
            rowWeight += std::uint32_t(row.weight);
            const std::uint8_t* source = pixels.row(row.index) + std::ptrdiff_t(firstColumn) * 3;
            const auto weight = std::uint16_t(row.weight);
            if (weight == 1)
                for (std::size_t b = 0; b < spanBytes; ++b) rowSums[b] += source[b];
            else
                for (std::size_t b = 0; b < spanBytes; ++b)
                    rowSums[b] = std::uint16_t(rowSums[b] + weight * source[b]);
        }
        for (std::size_t i = 0; i < width; ++i) {
            const std::uint32_t total = columnWeight[i] * rowWeight;
            if (total == 0) {
                target[i] = kWhitePixel;
                continue;
            }
            std::uint32_t blue = 0, green = 0, red = 0;
            if (zoom.numerator == 1) {
                // Whole canvas pixels only, side by side, each of weight 1.
                const std::uint16_t* sums = &rowSums[std::size_t(columnTaps[columnStart[i]].index)];
                for (std::size_t t = columnStart[i]; t < columnStart[i + 1]; ++t, sums += 3) {
                    blue += sums[0];
                    green += sums[1];
                    red += sums[2];
                }
            } else {
                for (std::size_t t = columnStart[i]; t < columnStart[i + 1]; ++t) {
                    const std::uint16_t* sums = &rowSums[std::size_t(columnTaps[t].index)];
                    const std::uint32_t weight = std::uint32_t(columnTaps[t].weight);
                    blue += weight * sums[0];
                    green += weight * sums[1];
                    red += weight * sums[2];
                }
            }
            const std::uint64_t inverse = reciprocal[total];
            const auto average = [&](std::uint32_t sum) {
                return std::uint32_t(((sum + total / 2) * inverse) >> 32);
            };
            target[i] = kOpaque | average(red) << 16 | average(green) << 8 | average(blue);
        }
    }
}

// The border of `outline`, one device pixel wide, inverted where it crosses `area`.
void invertOutline(const PixelRect& outline, const PixelRect& area, std::uint32_t* target,
                   std::ptrdiff_t stride) {
    if (outline.empty()) return;
    auto invertRun = [&](int y, int left, int right) {
        if (y < area.top || y >= area.bottom) return;
        left = std::max(left, area.left);
        right = std::min(right, area.right);
        std::uint32_t* row = target + std::ptrdiff_t(y - area.top) * stride;
        for (int x = left; x < right; ++x) row[x - area.left] ^= 0x00FFFFFFu;
    };
    invertRun(outline.top, outline.left, outline.right);
    if (outline.bottom - 1 > outline.top)
        invertRun(outline.bottom - 1, outline.left, outline.right);
    for (int y = outline.top + 1; y < outline.bottom - 1; ++y) {
        invertRun(y, outline.left, outline.left + 1);
        if (outline.right - 1 > outline.left) invertRun(y, outline.right - 1, outline.right);
    }
}

}  // namespace

PixelRect united(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

PixelRect clippedTo(const PixelRect& square, int width, int height) {
    const PixelRect clipped{std::max(square.left, 0), std::max(square.top, 0),
                            std::min(square.right, width), std::min(square.bottom, height)};
    return clipped.empty() ? PixelRect{} : clipped;
}

PixelRect changedByEvent(const std::optional<PixelRect>& oldFrame,
                         const std::optional<PixelRect>& newFrame,
                         const std::optional<PixelRect>& painted) {
    PixelRect changed;
    for (const auto* part : {&oldFrame, &newFrame, &painted})
        if (*part) changed = united(changed, **part);
    return changed;
}

void renderView(const CanvasBuffer& canvas, const CanvasView& view, const PixelRect& area,
                std::uint32_t* target, std::ptrdiff_t stride) {
    if (area.empty()) return;
    const Image& pixels = canvas.pixels();
    if (view.zoom == Zoom{})
        renderActualSize(pixels, area, target, stride);
    else if (view.zoom.denominator == 1)
        renderEnlarged(pixels, view.zoom, area, target, stride);
    else
        renderReduced(pixels, view.zoom, area, target, stride);
    if (view.outline) invertOutline(*view.outline, area, target, stride);
}

}  // namespace tessary
