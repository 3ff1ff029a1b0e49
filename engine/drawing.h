#pragma once

#include <cstdint>
#include <optional>

#include "engine/color.h"
#include "engine/image.h"
#include "engine/image_store.h"

namespace tessary {

// A pixel buffer in the layout of image.h that drawing works on directly:
// there is no copy to write back.
struct DrawingTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3;
    int pitch = 0;
};

// The target on a picture's pixels; none for a draw-only picture.
std::optional<DrawingTarget> imageOutput(Image& image);
// The same for a slot's picture; none for an empty slot too.
std::optional<DrawingTarget> imageOutput(ImageStore& store, int slot);

enum DrawingMode : unsigned {
    Xor = 2,
    Outlined = 4,
};

// Copies `image` with its top-left pixel at (x, y), clipped to the target on
// every side. Colour bytes only: the target's alpha stays and the source's is
// not looked at. A draw-only picture is blended by its alpha instead.
void drawImage(const DrawingTarget& target, const Image& image, int x, int y);

// Copies every byte of `patch`, alpha included, with its top-left pixel at
// (x, y) of `target`, clipped to the target on every side. What a tool puts
// in place of what it hides must replace the transparency too, or the shapes
// it hid stay readable in the alpha bytes. Pictures of different depths and
// draw-only ones are left alone.
void pasteImage(const Image& patch, Image& target, int x, int y);

// A rectangle in `color`; with Outlined only its 1-pixel border, as four
// lines each clipped to the target by itself; with Xor the colour is
// exclusive-or'ed into the colour bytes instead of written.
void drawBox(const DrawingTarget& target, int x, int y, int width, int height, Color color,
             unsigned mode);

// The drawing context: the same drawing on a target opened beforehand. At
// most one is open at a time, and it lives inside one event handler:
// startDrawing, the drawing calls, stopDrawing. Every drawing call made while
// no context is open does nothing (pointAt gives 0).

// Opens a context with an empty mode; given none, opens nothing and returns false.
bool startDrawing(const std::optional<DrawingTarget>& target);
void setDrawingMode(unsigned flags);
// Closes the context; does nothing when none is open.
void stopDrawing();

// drawImage on the open target; given nullptr, nothing happens.
void drawImage(const Image* image, int x, int y);
// drawBox on the open target, in the context's mode.
void drawBox(int x, int y, int width, int height, Color color);

namespace detail {
struct OpenContext {
    bool open = false;
    DrawingTarget target;
    std::uint8_t* topRow = nullptr;  // first byte of picture row 0, the last stored row
    unsigned mode = 0;
};
extern OpenContext context;

inline std::uint8_t* pixelAddress(int x, int y) {
    return context.topRow - std::ptrdiff_t(y) * context.target.pitch +
           std::ptrdiff_t(x) * context.target.bytesPerPixel;
}
}  // namespace detail

// pointAt and plotAt sit in per-pixel loops: they compute the address and
// check nothing but that a context is open. The caller keeps 0 <= x < width
// and 0 <= y < height. The alpha byte of a 32-bit target is neither read nor
// written.
inline Color pointAt(int x, int y) {
    if (!detail::context.open) return 0;
    const std::uint8_t* p = detail::pixelAddress(x, y);
    return rgb(p[2], p[1], p[0]);
}

inline void plotAt(int x, int y, Color color) {
    if (!detail::context.open) return;
    std::uint8_t* p = detail::pixelAddress(x, y);
    p[0] = std::uint8_t(blueOf(color));
    p[1] = std::uint8_t(greenOf(color));
    p[2] = std::uint8_t(redOf(color));
}

}  // namespace tessary
