#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "app/finding/finder.h"
#include "engine/pixel_rect.h"
#include "tools/hide_boxes.h"

namespace tessary {

// Every preset pattern, to be covered.
TextRequest everyPreset();

// A box a search found, shown for the user to keep or leave out.
struct ProposedBox {
    PixelRect area;  // picture pixels
    bool selected = true;
};

// A search from the moment the user asks for it until its boxes are hidden
// or let go. While it lasts, left clicks toggle boxes instead of painting,
// Enter hides the selected ones and Escape leaves it.
struct FindState {
    bool searching = false;  // a search runs and its boxes are awaited
    // Each search gets the next number; a result whose number isn't the
    // latest belongs to a picture or a request since replaced.
    std::uint64_t latestSearch = 0;
    // Asks the running search to end; a new one gets a new source.
    std::stop_source stop;
    std::vector<ProposedBox> boxes;  // shown while not empty
    BoxHiding hiding = BoxHiding::Cover;  // of the boxes shown
    // What the text dialog offers next; at first every preset, as what
    // shouldn't be shared is easier to leave out than to find.
    TextRequest lastTextRequest = everyPreset();

    bool active() const { return searching || !boxes.empty(); }
};

// The box a click at (x, y) toggles: of those holding the point, the one of
// the smallest area, so that a box inside another can still be reached;
// none when no box holds it.
ProposedBox* boxAt(std::vector<ProposedBox>& boxes, int x, int y);

}  // namespace tessary
