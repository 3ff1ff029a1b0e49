/*
 * Places runs of stored pixels where they belong in an upright target buffer, for the eight
 * orientations. The constructor works out the byte distance between the targets of two
 * neighbouring stored pixels; placeRun finds the target of a row's first pixel and walks on by
 * that distance. Where a run stays in left-to-right order, straightRun gives its address so that
 * the caller can write there directly. The buffer is borrowed and must outlast the object.
 */
#include "engine/codecs/upright_rows.h"

#include <cstring>

#include "engine/image.h"

namespace tessary {

UprightRows::UprightRows(Orientation orientation, int storedWidth, int storedHeight,
                         std::uint8_t* pixels, int pitch, bool bottomUp, int bytesPerPixel)
    : orientation_(orientation),
      storedWidth_(storedWidth),
      storedHeight_(storedHeight),
      pixels_(pixels),
      pitch_(pitch),
      bottomUp_(bottomUp),
      bytesPerPixel_(bytesPerPixel),
      uprightHeight_(swapsSides(orientation) ? storedWidth : storedHeight) {
    // One step right along a stored row moves left or right in the upright
    // picture (1 to 4), or up or down a row (5 to 8).
    const std::ptrdiff_t down = bottomUp ? -pitch_ : pitch_;
    // For 3-byte pixels, pitch 1200 and a bottom-up target, Mirror steps by -3, Rotate90 by -1200
    // and Rotate270 by 1200.
    switch (orientation) {
        case Orientation::AsStored:
        case Orientation::Flip: step_ = bytesPerPixel; break;
        case Orientation::Mirror:
        case Orientation::Rotate180: step_ = -bytesPerPixel; break;
        case Orientation::Transpose:
        case Orientation::Rotate90: step_ = down; break;
        case Orientation::Transverse:
        case Orientation::Rotate270: step_ = -down; break;
    }
}

// Takes upright coordinates counted from the top left. In a bottom-up target 300 rows high, row 0
// is stored row 299.
std::uint8_t* UprightRows::pixelAt(int ux, int uy) const {
    const int stored = bottomUp_ ? Image::storedRowOf(uy, uprightHeight_) : uy;
    return pixels_ + std::ptrdiff_t(stored) * pitch_ + std::ptrdiff_t(ux) * bytesPerPixel_;
}

// Null tells the caller to convert elsewhere and use placeRun, because the run is reversed or
// becomes a column.
std::uint8_t* UprightRows::straightRun(int sx, int sy) const {
    if (orientation_ == Orientation::AsStored) return pixelAt(sx, sy);
    if (orientation_ == Orientation::Flip) return pixelAt(sx, storedHeight_ - 1 - sy);
    return nullptr;
}

// Takes pixels already in the target's format; the run must stay within the stored row.
void UprightRows::placeRun(const std::uint8_t* pixels, int sx, int sy, int count) const {
    const int lastX = storedWidth_ - 1;
    const int lastY = storedHeight_ - 1;
    std::uint8_t* p = nullptr;  // where stored pixel (0, sy) goes
    // For a stored picture of 400 by 300, Rotate90 sends pixel (0, 0) to (299, 0), the top right
    // corner, and the rest of that row down the right edge.
    switch (orientation_) {
        case Orientation::AsStored: p = pixelAt(0, sy); break;
        case Orientation::Mirror: p = pixelAt(lastX, sy); break;
        case Orientation::Rotate180: p = pixelAt(lastX, lastY - sy); break;
        case Orientation::Flip: p = pixelAt(0, lastY - sy); break;
        case Orientation::Transpose: p = pixelAt(sy, 0); break;
        case Orientation::Rotate90: p = pixelAt(lastY - sy, 0); break;
        case Orientation::Transverse: p = pixelAt(lastY - sy, lastX); break;
        case Orientation::Rotate270: p = pixelAt(sy, lastX); break;
    }
    // From column 0 to the run's first column, as a tile may start further along the row.
    p += std::ptrdiff_t(sx) * step_;
    const int end = sx + count;
    for (; sx < end; ++sx, pixels += bytesPerPixel_) {
        std::memcpy(p, pixels, std::size_t(bytesPerPixel_));
        // Not past the last pixel: the step would leave the buffer.
        if (sx < lastX) p += step_;
    }
}

}  // namespace tessary
