#pragma once

#include <cstdint>

namespace tessary {

// Colour byte c of a pixel with alpha a, laid over white: alpha 0 gives
// white, alpha 255 keeps c.
constexpr std::uint8_t overWhite(unsigned c, unsigned a) {
    return std::uint8_t((c * a + 255 * (255 - a)) / 255);
}

// Turns `width` 32-bit pixels into 24-bit ones laid over white.
void flattenOnWhite(const std::uint8_t* bgra, int width, std::uint8_t* bgr);

}  // namespace tessary
