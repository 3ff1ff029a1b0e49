#pragma once

#include <cstdint>

namespace tessary {

// Red in bits 0-7, green in 8-15, blue in 16-23. Bits 24-31 are 0 in every
// colour read from a picture and ignored in every colour written to one.
using Color = std::uint32_t;

constexpr Color rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // No masking: callers pass 0..255, and masking here would hide their bugs
    // behind plausible colours.
    return r + 256 * g + 65536 * b;
}
constexpr std::uint32_t redOf(Color c) { return c & 0xFF; }
constexpr std::uint32_t greenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t blueOf(Color c) { return (c >> 16) & 0xFF; }

constexpr Color kWhite = 0xFFFFFF;

// The BT.709 luma weights, the doubles nearest 0.2126, 0.7152 and 0.0722:
// luma = red * kLumaRed + green * kLumaGreen + blue * kLumaBlue.
constexpr double kLumaRed = 0.2126;
constexpr double kLumaGreen = 0.7152;
constexpr double kLumaBlue = 0.0722;

}  // namespace tessary
