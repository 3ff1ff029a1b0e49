/*
 * Halves the space left over; only centredOrigin caps the size, so only its result never goes
 * below 0.
 */
#include "app/view/window_centring.h"

#include <algorithm>

namespace tessary {

int centredOrigin(int screen, int size) { return (screen - std::min(screen, size)) / 2; }

int fittedOrigin(int screen, int size) { return (screen - size) / 2; }

}  // namespace tessary
