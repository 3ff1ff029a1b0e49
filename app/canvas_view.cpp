#include "app/canvas_view.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/row_halves.h"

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

// The average of a device pixel from its `total` weight and a channel's
// weighted `sum`, rounded to nearest. Dividing is multiplying by the rounded-up
// reciprocal `inverse`: the weights along each direction add up to at most
// the denominator, so a total is at most 256 and a sum below 2^17, where
// (n * ceil(2^32 / d)) >> 32 is exactly n / d.
std::uint32_t averageOf(std::uint32_t sum, std::uint32_t total, std::uint64_t inverse) {
    return std::uint32_t(((sum + total / 2) * inverse) >> 32);
}

constexpr std::uint64_t inverseOf(std::uint32_t total) {
    return ((std::uint64_t(1) << 32) + total - 1) / total;
}

// Device pixels of a 1/D view whose D x D canvas pixels all lie on the
// canvas, from the column sums of their row: the same average as any other
// pixel's, with the total and its reciprocal known to the compiler, which
// then unrolls the taps.
template <int D>
void averageWholeBlocks(const std::uint16_t* sums, std::uint32_t* target, std::size_t count) {
    constexpr std::uint32_t total = D * D;
    constexpr std::uint64_t inverse = inverseOf(total);
    for (std::size_t i = 0; i < count; ++i, sums += 3 * D) {
        std::uint32_t blue = 0, green = 0, red = 0;
        for (int t = 0; t < D; ++t) {
            blue += sums[3 * t];
            green += sums[3 * t + 1];
            red += sums[3 * t + 2];
        }
        target[i] = kOpaque | averageOf(red, total, inverse) << 16 |
                    averageOf(green, total, inverse) << 8 | averageOf(blue, total, inverse);
    }
}

using WholeBlockAverager = void (*)(const std::uint16_t*, std::uint32_t*, std::size_t);

// The steps 1/D that have a kernel of their own; none for the others.
WholeBlockAverager wholeBlockAveragerFor(Zoom zoom) {
    if (zoom.numerator != 1) return nullptr;
    switch (zoom.denominator) {
    case 2: return averageWholeBlocks<2>;
    case 3: return averageWholeBlocks<3>;
    case 4: return averageWholeBlocks<4>;
    case 6: return averageWholeBlocks<6>;
    case 8: return averageWholeBlocks<8>;
    case 16: return averageWholeBlocks<16>;
    default: return nullptr;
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

    const std::uint32_t largestTotal = std::uint32_t(zoom.denominator * zoom.denominator);
    std::vector<std::uint64_t> reciprocal(largestTotal + 1);
    for (std::uint32_t d = 1; d <= largestTotal; ++d) reciprocal[d] = inverseOf(d);

    // At 1/D the device pixels whose D columns all lie on the canvas are
    // one run: only the first and the last can be cut by the canvas's edges.
    const WholeBlockAverager wholeBlocks = wholeBlockAveragerFor(zoom);
    std::size_t wholeFrom = 0, wholeTo = 0;
    if (wholeBlocks) {
        const auto full = std::uint32_t(zoom.denominator);
        wholeFrom = std::size_t(std::find(columnWeight.begin(), columnWeight.end(), full) -
                                columnWeight.begin());
        wholeTo = wholeFrom;
        while (wholeTo < width && columnWeight[wholeTo] == full) ++wholeTo;
    }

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
        const auto averagePixels = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const std::uint32_t total = columnWeight[i] * rowWeight;
                if (total == 0) {
                    target[i] = kWhitePixel;
                    continue;
                }
                std::uint32_t blue = 0, green = 0, red = 0;
                if (zoom.numerator == 1) {
                    // Whole canvas pixels only, side by side, each of weight 1.
                    const std::uint16_t* sums =
                        &rowSums[std::size_t(columnTaps[columnStart[i]].index)];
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
                target[i] = kOpaque | averageOf(red, total, inverse) << 16 |
                            averageOf(green, total, inverse) << 8 | averageOf(blue, total, inverse);
            }
        };
        if (wholeBlocks && rowWeight == std::uint32_t(zoom.denominator) && wholeFrom < wholeTo) {
            averagePixels(0, wholeFrom);
            wholeBlocks(&rowSums[std::size_t(columnTaps[columnStart[wholeFrom]].index)],
                        target + wholeFrom, wholeTo - wholeFrom);
            averagePixels(wholeTo, width);
        } else {
            averagePixels(0, width);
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

constexpr std::uint32_t kSelectedEdge = 0xFFFFFFFFu;
constexpr std::uint32_t kSelectedLine = 0xFFE8201Cu;
constexpr int kSelectedRings = 3;

// The device pixel of a box's outline at (x, y), `ring` pixels in from its
// edge. Left-out boxes alternate black and white in short diagonal dashes,
// seen on any picture.
std::uint32_t outlineColour(const BoxOutline& box, int x, int y, int ring) {
    if (box.selected) return ring == 0 ? kSelectedEdge : kSelectedLine;
    return ((x + y) >> 2) & 1 ? kWhitePixel : kOpaque;
}

void drawBoxOutline(const BoxOutline& box, const PixelRect& area, std::uint32_t* target,
                    std::ptrdiff_t stride) {
    const int rings = box.selected ? kSelectedRings : 1;
    for (int ring = 0; ring < rings; ++ring) {
        const PixelRect edge{box.area.left + ring, box.area.top + ring, box.area.right - ring,
                             box.area.bottom - ring};
        if (edge.empty()) return;
        auto paint = [&](int x, int y) {
            if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
            target[std::ptrdiff_t(y - area.top) * stride + (x - area.left)] =
                outlineColour(box, x, y, ring);
        };
        const int left = std::max(edge.left, area.left);
        const int right = std::min(edge.right, area.right);
        for (int x = left; x < right; ++x) {
            paint(x, edge.top);
            paint(x, edge.bottom - 1);
        }
        const int top = std::max(edge.top + 1, area.top);
        const int bottom = std::min(edge.bottom - 1, area.bottom);
        for (int y = top; y < bottom; ++y) {
            paint(edge.left, y);
            paint(edge.right - 1, y);
        }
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
    // Each part comes out the same alone, so a large area, as the whole view
    // of a picture just opened, is shared between two threads by rows.
    const std::size_t read = std::size_t(area.width()) * std::size_t(area.height()) *
                             std::size_t(view.zoom.denominator * view.zoom.denominator) /
                             std::size_t(view.zoom.numerator * view.zoom.numerator);
    inRowHalves(area.top, area.bottom, read, [&](int top, int bottom) {
        const PixelRect rows{area.left, top, area.right, bottom};
        std::uint32_t* first = target + std::ptrdiff_t(top - area.top) * stride;
        if (view.zoom == Zoom{})
            renderActualSize(pixels, rows, first, stride);
        else if (view.zoom.denominator == 1)
            renderEnlarged(pixels, view.zoom, rows, first, stride);
        else
            renderReduced(pixels, view.zoom, rows, first, stride);
        if (view.outline) invertOutline(*view.outline, rows, first, stride);
        for (const BoxOutline& box : view.boxes) drawBoxOutline(box, rows, first, stride);
    });
}

}  // namespace tessary
