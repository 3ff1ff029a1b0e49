/*
 * Turns the canvas buffer into the 32-bit pixels a window shows, and works out the rectangles that
 * a moving frame or a stroke changes. renderView takes the picture from one of four sources: the
 * view the buffer kept, a plain row conversion at zoom 1, averaged columns and rows below 1, or
 * repeated pixels above 1. It then draws the frame and the found boxes over the result, in the
 * target only, so the buffer stays as it was. Positions count from the zoomed canvas's corner
 * while the target starts at the area's, so each step subtracts the area's left and top.
 */
#include "app/view/canvas_view.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/view/reduced_view.h"
#include "app/view/row_halves.h"

namespace tessary {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

// Copied rather than read through a cast pointer, since three-byte pixels leave the words at odd
// addresses.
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
        // The twelve bytes are B0 G0 R0 B1, G1 R1 B2 G2 and R2 B3 G3 R3. Pixel 1, for example,
        // takes B1 from the top of a and G1 R1 from the bottom of b. Whatever a neighbour leaves
        // in the top byte, the OR with kOpaque turns to FF.
        const std::uint32_t a = load32(source), b = load32(source + 4), c = load32(source + 8);
        target[x] = a | kOpaque;
        target[x + 1] = a >> 24 | b << 8 | kOpaque;
        target[x + 2] = b >> 16 | c << 16 | kOpaque;
        target[x + 3] = c >> 8 | kOpaque;
    }
    // The last one to three pixels go byte by byte, as a twelve-byte step would read past them.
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
    // The canvas column depends on x alone, so it is worked out once and used for every row.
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

// The border of `outline`, one device pixel wide, inverted where it crosses `area`.
void invertOutline(const PixelRect& outline, const PixelRect& area, std::uint32_t* target,
                   std::ptrdiff_t stride) {
    if (outline.empty()) return;
    // Inverting twice restores a pixel, so each border pixel must be passed here exactly once. The
    // mask leaves the top byte alone, which keeps the pixel opaque.
    auto invertRun = [&](int y, int left, int right) {
        if (y < area.top || y >= area.bottom) return;
        left = std::max(left, area.left);
        right = std::min(right, area.right);
        std::uint32_t* row = target + std::ptrdiff_t(y - area.top) * stride;
        for (int x = left; x < right; ++x) row[x - area.left] ^= 0x00FFFFFFu;
    };
    invertRun(outline.top, outline.left, outline.right);
    // In an outline one pixel tall the bottom edge is the top edge, and a second run would undo
    // the first.
    if (outline.bottom - 1 > outline.top)
        invertRun(outline.bottom - 1, outline.left, outline.right);
    // The corners belong to the top and bottom runs, so the sides start a row below and end a row
    // above them.
    for (int y = outline.top + 1; y < outline.bottom - 1; ++y) {
        invertRun(y, outline.left, outline.left + 1);
        if (outline.right - 1 > outline.left) invertRun(y, outline.right - 1, outline.right);
    }
}

constexpr std::uint32_t kSelectedEdge = 0xFFFFFFFFu;
constexpr std::uint32_t kSelectedLine = 0xFFE8201Cu;
// Ring 0 is the white edge, rings 1 and 2 the red line.
constexpr int kSelectedRings = 3;

// The device pixel of a box's outline at (x, y), `ring` pixels in from its
// edge. Left-out boxes alternate black and white in short diagonal dashes,
// seen on any picture.
std::uint32_t outlineColour(const BoxOutline& box, int x, int y, int ring) {
    if (box.selected) return ring == 0 ? kSelectedEdge : kSelectedLine;
    // Sums x + y of 0 to 3 are black, 4 to 7 white, and so on. They count from the zoomed canvas's
    // corner, not the area's, so the dashes meet where the view is painted in pieces.
    return ((x + y) >> 2) & 1 ? kWhitePixel : kOpaque;
}

void drawBoxOutline(const BoxOutline& box, const PixelRect& area, std::uint32_t* target,
                    std::ptrdiff_t stride) {
    const int rings = box.selected ? kSelectedRings : 1;
    for (int ring = 0; ring < rings; ++ring) {
        const PixelRect edge{box.area.left + ring, box.area.top + ring, box.area.right - ring,
                             box.area.bottom - ring};
        // A small box runs out of room for its inner rings: one of 4 x 4 has a ring of 4 x 4, one
        // of 2 x 2, and then nothing.
        if (edge.empty()) return;
        auto paint = [&](int x, int y) {
            if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
            target[std::ptrdiff_t(y - area.top) * stride + (x - area.left)] =
                outlineColour(box, x, y, ring);
        };
        // Clipping the loop keeps the cost of a large box down to the part in the area; paint
        // still checks the other coordinate.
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
    // Without this an empty rectangle's position would count: {0, 0, 0, 0} with {10, 10, 20, 20}
    // would give {0, 0, 20, 20}.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

PixelRect clippedTo(const PixelRect& square, int width, int height) {
    return intersected(square, {0, 0, width, height});
}

std::vector<PixelRect> bordersOf(const PixelRect& frame) {
    if (frame.empty()) return {};
    // A frame at most two pixels wide or tall has no inside, so the whole of it is border.
    if (frame.height() <= 2 || frame.width() <= 2) return {frame};
    // The side edges leave the corners to the top and bottom ones, so no two overlap: a 5 x 4
    // frame gives 5 + 5 + 2 + 2 = 14 pixels.
    return {{frame.left, frame.top, frame.right, frame.top + 1},
            {frame.left, frame.bottom - 1, frame.right, frame.bottom},
            {frame.left, frame.top + 1, frame.left + 1, frame.bottom - 1},
            {frame.right - 1, frame.top + 1, frame.right, frame.bottom - 1}};
}

PixelRect changedByEvent(const std::optional<PixelRect>& oldFrame,
                         const std::optional<PixelRect>& newFrame,
                         const std::optional<PixelRect>& painted) {
    // A default PixelRect has to be empty here, or the union would always take in its position.
    PixelRect changed;
    for (const auto* part : {&oldFrame, &newFrame, &painted})
        if (*part) changed = united(changed, **part);
    return changed;
}

void renderView(const CanvasBuffer& canvas, const CanvasView& view, const PixelRect& area,
                std::uint32_t* target, std::ptrdiff_t stride) {
    if (area.empty()) return;
    const Image& pixels = canvas.pixels();
    // The view drawn with the pixels, where it covers the area.
    const int keptWidth = zoomedLength(pixels.width, view.zoom);
    const std::uint32_t* kept = canvas.keptView(view.zoom);
    // The kept view holds the zoomed canvas and no white around it, so an area reaching past it is
    // rendered afresh.
    if (area.left < 0 || area.top < 0 || area.right > keptWidth ||
        area.bottom > zoomedLength(pixels.height, view.zoom))
        kept = nullptr;
    // Built once before the rows are shared out, since the columns are the same for both halves
    // and render is const.
    const std::optional<ReducedColumns> reduced =
        !kept && view.zoom.numerator < view.zoom.denominator
            ? std::optional<ReducedColumns>(std::in_place, pixels.width, view.zoom, area.left,
                                            area.right)
            : std::nullopt;
    // Each part comes out the same alone, so a large area, as the whole view
    // of a picture just opened, is shared between two threads by rows.
    const std::size_t read = std::size_t(area.width()) * std::size_t(area.height()) *
                             std::size_t(view.zoom.denominator * view.zoom.denominator) /
                             std::size_t(view.zoom.numerator * view.zoom.numerator);
    // The amount of work is counted in canvas pixels read: 100 x 100 device pixels at zoom 1/4
    // make 10000 * 16 = 160000. Each half writes only its own rows of the target.
    inRowHalves(area.top, area.bottom, read, [&](int top, int bottom) {
        const PixelRect rows{area.left, top, area.right, bottom};
        std::uint32_t* first = target + std::ptrdiff_t(top - area.top) * stride;
        if (kept)
            for (int y = top; y < bottom; ++y)
                std::memcpy(first + std::ptrdiff_t(y - top) * stride,
                            kept + std::ptrdiff_t(y) * keptWidth + area.left,
                            std::size_t(area.width()) * 4);
        else if (view.zoom == Zoom{})
            renderActualSize(pixels, rows, first, stride);
        else if (reduced)
            reduced->render(pixels, top, bottom, first, stride);
        else
            renderEnlarged(pixels, view.zoom, rows, first, stride);
        // Inverting needs the picture's pixels in place, so it follows them. Boxes come last and
        // replace what they cover, the frame's border included.
        if (view.outline) invertOutline(*view.outline, rows, first, stride);
        for (const BoxOutline& box : view.boxes) drawBoxOutline(box, rows, first, stride);
    });
}

}  // namespace tessary
