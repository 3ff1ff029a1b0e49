#pragma once

#include <optional>

#include "app/view/screen_geometry.h"

namespace tessary {

// What the window system tells of the room for windows on the primary
// screen, in its logical pixels, each rectangle measured from the screen's
// top-left corner.
struct ScreenRoom {
    ScreenRect screen;     // the whole screen
    ScreenRect available;  // less the panels and docks the window system reports
    // The size a Wayland compositor recommends a new window's geometry keep
    // within, its output less its panels, where it said one.
    std::optional<ScreenSize> bounds;
    // A compositor that places windows itself, and may keep its panels to
    // itself, as on Wayland.
    bool compositorPlaces = false;
};

// What a compositor may keep for a panel, above or below, without telling
// its windows, in logical pixels.
constexpr int kPanelAllowance = 48;

// The part of the screen a window may cover, in device pixels at `ratio`
// from the screen's top-left corner. A compositor's bounds, where it sent
// them, are the room; else, where it reports the whole screen as
// available, room is kept for one panel. Rounded inward, and at a
// fractional scale less the little that laying a window out in whole
// logical pixels can add to it, so that a window sized within it lies
// within the logical area too.
ScreenRect windowArea(const ScreenRoom& room, double ratio);

}  // namespace tessary
