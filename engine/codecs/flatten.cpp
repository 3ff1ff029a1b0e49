/*
 * Blends each pixel's three colours with white and drops its alpha: colour 0 at alpha 128 becomes
 * 127.
 */
#include "engine/codecs/flatten.h"

namespace tessary {

void flattenOnWhite(const std::uint8_t* bgra, int width, std::uint8_t* bgr) {
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        bgr[0] = overWhite(bgra[0], bgra[3]);
        bgr[1] = overWhite(bgra[1], bgra[3]);
        bgr[2] = overWhite(bgra[2], bgra[3]);
    }
}

}  // namespace tessary
