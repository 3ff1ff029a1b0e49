#pragma once

#include <optional>

class QScreen;

namespace tessary {

// The device pixel ratio Qt will draw a window at on `screen` once the
// Wayland compositor tells the shown window its fractional scale, and not
// before: until then Qt has only the output's whole scale (2 for 1.25 and
// 1.5). Read from the output's own mode, so that the window can be sized
// right before it is first shown. None where Qt draws at the whole scale
// anyway: outside Wayland, before Qt 6.5, where the compositor offers no
// fractional scales, or where the output can't be read.
std::optional<double> fractionalDeviceRatio(const QScreen& screen);

}  // namespace tessary
