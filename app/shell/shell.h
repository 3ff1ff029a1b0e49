#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/editing/edit_history.h"
#include "app/finding/find_state.h"
#include "app/finding/finder.h"
#include "app/shell/app_state.h"
#include "app/shell/platform.h"
#include "app/view/canvas_buffer.h"
#include "app/view/canvas_view.h"
#include "app/view/view_state.h"
#include "engine/pixel_rect.h"

namespace tessary {

// The window's Qt-free half: the state the handlers share, the canvas buffer
// they draw into, how it is viewed, and the platform that puts it on screen.
// The tools change the pictures only; the handlers repaint through it.
class Shell {
public:
    explicit Shell(Platform& platform) : platform(platform) {}

    AppState state;
    CanvasBuffer canvas{kStartCanvasWidth, kStartCanvasHeight};
    ViewState view;
    Platform& platform;
    EditHistory history{workImage};
    FindState find;
    // Shared with the searches still running when it is replaced.
    std::shared_ptr<const Finder> finder = makeFinder();

    // workImage at (0, 0) into the whole canvas buffer, then on screen; the
    // brush frame is gone.
    void redrawCanvas();
    // The same with the brush frame inverted around the square at (brushX,
    // brushY). Only what can have changed is drawn anew: the square where the
    // frame was, the square where it goes, and `painted`, the part of the
    // picture the brush changed. With no picture there is nothing the brush
    // could paint, so no frame is drawn either: frames would pile up on the
    // never-cleared buffer.
    void redrawWithBrush(const std::optional<PixelRect>& painted = std::nullopt);
    // The same with `outline`, a rectangle being dragged, inverted in the
    // frame's place, or no frame where none: only the borders of the old and
    // the new frame are drawn anew, so a rectangle of any size costs the
    // same as a small one.
    void redrawWithOutline(const std::optional<PixelRect>& outline);
    // Takes the brush frame off the canvas, where there is one.
    void takeFrameOff();
    // workImage into the parts `changed` of the buffer, as a step of the
    // history gives them back, and those parts on screen; the brush frame is
    // gone, as after redrawCanvas(), whose pixels this gives.
    void redrawParts(const std::vector<PixelRect>& changed);
    // Shows the whole view again, as after a change of zoom or scrolling;
    // the frame stays where it is.
    void redrawView();

    // How the buffer is to be shown now.
    CanvasView canvasView() const;

private:
    // workImage into the part of the buffer `changed` covers, `frame` over it
    // where there is one, and what that changes on screen.
    void repaint(const PixelRect& changed, const std::optional<PixelRect>& frame);

    // The brush square at (brushX, brushY).
    PixelRect brushFrame() const;

    // Whether drawing only the changed part of workImage into the buffer
    // gives what drawing all of it would.
    bool partsSuffice(const Image& picture) const;

    // The pixels of the picture the buffer was last drawn from whole. A
    // repaint of only what changed is right only when the rest of the buffer
    // already holds that very picture; any other picture, as one put straight
    // into its slot, is drawn whole first.
    const std::uint8_t* wholePicture_ = nullptr;
};

}  // namespace tessary
