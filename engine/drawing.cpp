/*
 * Draws pictures and boxes straight into a picture's stored bytes through a view that owns no
 * memory, so the view is good only as long as the buffer it points at. Shapes are cut to the
 * target before any byte is touched, then written row by row. The calls that take no target run on
 * one shared context, filled by startDrawing and emptied by stopDrawing; the mode has to be set
 * between the two. pasteImage works on two pictures directly and needs neither.
 */
#include "engine/drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/pixel_rect.h"

namespace tessary {

namespace detail {
OpenContext context;
}  // namespace detail

using detail::context;

std::optional<DrawingTarget> imageOutput(Image& image) {
    if (image.drawOnly) return std::nullopt;
    DrawingTarget target;
    target.pixels = image.pixels.data();
    target.width = image.width;
    target.height = image.height;
    target.bytesPerPixel = image.bytesPerPixel();
    target.pitch = image.pitch();
    return target;
}

std::optional<DrawingTarget> imageOutput(ImageStore& store, int slot) {
    Image* image = store.image(slot);
    if (!image) return std::nullopt;
    return imageOutput(*image);
}

namespace {

// Does no range check, so the drawing helpers cut x and y to the target first. In a target 10 rows
// high, y = 0 gives stored row 9.
std::uint8_t* pixelAddress(const DrawingTarget& target, int x, int y) {
    return target.pixels + std::ptrdiff_t(Image::storedRowOf(y, target.height)) * target.pitch +
           std::ptrdiff_t(x) * target.bytesPerPixel;
}

// The part of a W x H source placed at (x, y) that falls on the target, in
// target coordinates; empty when either range is.
PixelRect clipToTarget(const DrawingTarget& target, int x, int y, int width, int height) {
    return intersected({x, y, x + width, y + height}, {0, 0, target.width, target.height});
}

// Source of 32-bit rows whose alpha weighs each byte against what the
// target holds: (s*a + t*(255-a)) / 255.
void blendDrawOnly(const DrawingTarget& target, const Image& image, int x, int y,
                   const PixelRect& clip) {
    const int tbpp = target.bytesPerPixel;
    for (int ty = clip.top; ty < clip.bottom; ++ty) {
        // Back to source coordinates: with x = -20 and clip.left = 0 the row starts at source
        // column 20, byte 80.
        const std::uint8_t* s = image.row(ty - y) + std::ptrdiff_t(clip.left - x) * 4;
        std::uint8_t* t = pixelAddress(target, clip.left, ty);
        for (int tx = clip.left; tx < clip.right; ++tx, s += 4, t += tbpp) {
            const unsigned a = s[3];
            // An alpha of 0 leaves the target and 255 gives the source exactly; between them the
            // division rounds down: s = 200, t = 100, a = 128 gives 38300 / 255 = 150.
            for (int c = 0; c < 3; ++c) t[c] = std::uint8_t((s[c] * a + t[c] * (255 - a)) / 255);
        }
    }
}

void copyColours(const DrawingTarget& target, const Image& image, int x, int y,
                 const PixelRect& clip) {
    const int sbpp = image.bytesPerPixel();
    const int tbpp = target.bytesPerPixel;
    const int columns = clip.width();
    for (int ty = clip.top; ty < clip.bottom; ++ty) {
        const std::uint8_t* s = image.row(ty - y) + std::ptrdiff_t(clip.left - x) * sbpp;
        std::uint8_t* t = pixelAddress(target, clip.left, ty);
        // Only two 24-bit rows can be copied whole; into a 32-bit target that would overwrite its
        // alpha bytes.
        if (sbpp == 3 && tbpp == 3) {
            std::memcpy(t, s, std::size_t(columns) * 3);
            continue;
        }
        for (int i = 0; i < columns; ++i, s += sbpp, t += tbpp) {
            t[0] = s[0];
            t[1] = s[1];
            t[2] = s[2];
        }
    }
}

// Both ends are included; a span wholly off the target ends up with x0 > x1 and draws nothing.
void drawRow(const DrawingTarget& target, unsigned mode, int y, int x0, int x1, Color color) {
    if (y < 0 || y >= target.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, target.width - 1);
    for (int x = x0; x <= x1; ++x) {
        std::uint8_t* p = pixelAddress(target, x, y);
        if (mode & Xor) {
            p[0] ^= std::uint8_t(blueOf(color));
            p[1] ^= std::uint8_t(greenOf(color));
            p[2] ^= std::uint8_t(redOf(color));
        } else {
            p[0] = std::uint8_t(blueOf(color));
            p[1] = std::uint8_t(greenOf(color));
            p[2] = std::uint8_t(redOf(color));
        }
    }
}

void drawColumn(const DrawingTarget& target, unsigned mode, int x, int y0, int y1, Color color) {
    if (x < 0 || x >= target.width) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, target.height - 1);
    for (int y = y0; y <= y1; ++y) drawRow(target, mode, y, x, x, color);
}

}  // namespace

void drawImage(const DrawingTarget& target, const Image& image, int x, int y) {
    const PixelRect clip = clipToTarget(target, x, y, image.width, image.height);
    if (clip.empty()) return;
    if (image.drawOnly)
        blendDrawOnly(target, image, x, y, clip);
    else
        copyColours(target, image, x, y, clip);
}

void pasteImage(const Image& patch, Image& target, int x, int y) {
    // Equal depths mean equal bytes per pixel, so rows can be copied as they are.
    if (patch.drawOnly || target.drawOnly || patch.depth != target.depth) return;
    // Held within int: a batch caller may place the patch anywhere.
    const PixelRect inside = intersected(
        heldRect(x, y, std::int64_t(x) + patch.width, std::int64_t(y) + patch.height),
        {0, 0, target.width, target.height});
    if (inside.empty()) return;
    const int bpp = target.bytesPerPixel();
    const std::size_t bytes = std::size_t(inside.width()) * bpp;
    // For y = -5, target row 0 takes patch row 5. Padding bytes are not copied.
    for (int row = inside.top; row < inside.bottom; ++row)
        std::memcpy(target.row(row) + std::ptrdiff_t(inside.left) * bpp,
                    patch.row(int(std::int64_t(row) - y)) +
                        (std::int64_t(inside.left) - x) * bpp,
                    bytes);
}

void drawBox(const DrawingTarget& target, int x, int y, int width, int height, Color color,
             unsigned mode) {
    if (width < 1 || height < 1) return;
    const int right = x + width - 1;
    const int bottom = y + height - 1;
    if (!(mode & Outlined)) {
        for (int row = y; row <= bottom; ++row) drawRow(target, mode, row, x, right, color);
        return;
    }
    // The corners belong to the two rows, so no pixel is drawn twice and a
    // second exclusive-or box restores every pixel.
    drawRow(target, mode, y, x, right, color);
    // At height 1 this would be the first row again, and with Xor would undo it.
    if (bottom != y) drawRow(target, mode, bottom, x, right, color);
    // Empty at heights 1 and 2, where the rows already cover the border.
    drawColumn(target, mode, x, y + 1, bottom - 1, color);
    if (right != x) drawColumn(target, mode, right, y + 1, bottom - 1, color);
}

// Starting while a context is open replaces its target and clears its mode; given none, an open
// context stays as it was.
bool startDrawing(const std::optional<DrawingTarget>& target) {
    if (!target) return false;
    context.open = true;
    context.target = *target;
    // Kept so that pointAt and plotAt reach row y by stepping back y pitches, without working out
    // the stored row for each pixel.
    context.topRow = pixelAddress(*target, 0, 0);
    context.mode = 0;
    return true;
}

// Replaces the whole set of flags. With no context open they are dropped, and startDrawing clears
// them, so this goes after it.
void setDrawingMode(unsigned flags) {
    if (context.open) context.mode = flags;
}

void stopDrawing() {
    context = {};
}

void drawImage(const Image* image, int x, int y) {
    if (context.open && image) drawImage(context.target, *image, x, y);
}

void drawBox(int x, int y, int width, int height, Color color) {
    if (context.open) drawBox(context.target, x, y, width, height, color, context.mode);
}

}  // namespace tessary
