/*
 * Packs a wheel rotation into a notification word, and turns such a word back into a block-size
 * step that the handler applies to the shared state.
 */
#include "app/block_size.h"

#include <algorithm>
#include <string>

#include "app/find_commands.h"

namespace tessary {

std::uint32_t wheelWordFor(int rotation) {
    const int clamped = std::clamp(rotation, -32768, 32767);
    return std::uint32_t(std::uint16_t(clamped)) << 16;
}

std::int16_t wheelSteps(std::uint32_t word) {
    // The 16-bit cast brings back the sign: 0xFF880000 reads as -120, so the step is +1.
    const int rotation = std::int16_t(std::uint16_t(word >> 16));
    return std::int16_t(-(rotation / 120));
}

void onWheel(Shell& shell, std::uint32_t word) {
    AppState& state = shell.state;
    const int size = state.blockSize + wheelSteps(word);
    if (size < kMinBlockSize || size > kMaxBlockSize) return;
    state.blockSize = size;
    // Found boxes take clicks instead of the brush, so its frame stays away.
    if (!inFindMode(shell)) shell.redrawWithBrush();
    shell.platform.setTitle(state.baseTitle + ",s:" + std::to_string(size));
}

}  // namespace tessary
