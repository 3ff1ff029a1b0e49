#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary {

// How a camera says its stored pixels must be turned to stand upright: the
// Orientation tag (0x0112) of the Exif IFD0, 1 to 8.
//
//   1 as stored          5 transpose: stored rows become columns
//   2 mirrored           6 turn a quarter clockwise
//   3 turned half round  7 transverse: transpose and turn half round
//   4 flipped            8 turn a quarter anticlockwise
enum class Orientation : std::uint8_t {
    AsStored = 1,
    Mirror,
    Rotate180,
    Flip,
    Transpose,
    Rotate90,
    Transverse,
    Rotate270,
};

// The orientation an APP1 segment's contents ("Exif\0\0", then the TIFF
// header and IFD0) ask for. Anything else, a block cut short or pointing
// outside itself, a tag of the wrong type or a value outside 1 to 8 gives
// AsStored: a phone's odd Exif must never keep its picture from loading.
Orientation exifOrientation(const std::uint8_t* segment, std::size_t size);

// Whether the stored rows become the upright picture's columns.
constexpr bool swapsSides(Orientation orientation) {
    return orientation >= Orientation::Transpose;
}

}  // namespace tessary
