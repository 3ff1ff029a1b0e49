#pragma once

#include <cstdint>

#include "app/shell.h"

namespace tessary {

// A wheel notification is one 32-bit word whose high 16 bits, read as a
// signed number, are the rotation in 1/120 of a notch, positive away from the
// user. This is that word for a rotation, clamped to what 16 bits hold.
std::uint32_t wheelWordFor(int rotation);

// The block-size step of one notification: minus the whole notches, the
// quotient truncated toward zero. Turning away from the user makes blocks
// smaller, and less than a notch is no step at all; nothing carries over to
// the next notification.
std::int16_t wheelSteps(std::uint32_t word);

// Moves blockSize by the notification's steps unless that would leave 2..15
// (such a step is dropped whole, not clamped), then repaints with the brush
// (outside the find mode) and shows the size in the title. A step of 0
// repaints and sets the title too.
void onWheel(Shell& shell, std::uint32_t word);

}  // namespace tessary
