#pragma once

#include <QSize>
#include <optional>

struct wl_display;

namespace tessary {

// The size, in logical pixels, a Wayland compositor recommends a new
// window's geometry keep within (commonly its output less its panels),
// as its xdg-shell configure bounds tell a window that is configured and
// never shown. Qt reads none of it. None where the compositor sends no
// bounds (as sway), or doesn't answer within a moment, where a scale
// factor of Qt's own would make them other logical pixels, and outside
// Wayland. The compositor's own title bar is not within them.
std::optional<QSize> compositorWindowBounds();

// The same asked over `display`, on a queue of its own, whatever Qt's
// scale; none where the build doesn't know xdg-shell.
std::optional<QSize> windowBoundsOf(wl_display* display);

}  // namespace tessary
