#include "app/shell/shell.h"

#include "engine/drawing.h"

namespace tessary {

CanvasView Shell::canvasView() const {
    CanvasView shown;
    shown.zoom = view.zoom();
    shown.contentWidth = zoomedLength(canvas.width(), shown.zoom);
    shown.contentHeight = zoomedLength(canvas.height(), shown.zoom);
    shown.viewportWidth = view.viewportWidth;
    shown.viewportHeight = view.viewportHeight;
    shown.scrollX = view.scrollX;
    shown.scrollY = view.scrollY;
    // At zoom 1 the frame is in the buffer itself.
    if (view.frame && shown.zoom != Zoom{}) shown.outline = deviceRect(*view.frame, shown.zoom);
    for (const ProposedBox& box : find.boxes)
        shown.boxes.push_back({deviceRect(box.area, shown.zoom), box.selected});
    return shown;
}

PixelRect Shell::brushFrame() const {
    const int span = state.brushSpan();
    return {state.brushX, state.brushY, state.brushX + span, state.brushY + span};
}

void Shell::repaint(const PixelRect& changed, const std::optional<PixelRect>& frame) {
    const Image* picture = imageRef(state.images, workImage);
    view.frame.reset();
    if (frame && picture) view.frame = frame;
    // Cut to the zoomed canvas only after zooming: below 1 the last device
    // pixel also covers canvas past the edge, where a frame's edge may lie.
    const CanvasView shown = canvasView();
    const PixelRect onScreen =
        clippedTo(deviceRect(changed, shown.zoom), shown.contentWidth, shown.contentHeight);
    auto present = [this, onScreen] { platform.showCanvas(canvas, canvasView(), onScreen); };
    const PixelRect area = clippedTo(changed, canvas.width(), canvas.height());
    if (area.empty()) return present();
    const bool whole = area.width() == canvas.width() && area.height() == canvas.height();
    if (whole) wholePicture_ = picture ? picture->pixels.data() : nullptr;
    // A whole picture shown whole below actual size, as one just opened to
    // fit the screen, has its view averaged on the way into the buffer. One
    // that scrolls shows only a part of it, which alone is rendered.
    const bool allShown = shown.contentWidth <= shown.viewportWidth &&
                          shown.contentHeight <= shown.viewportHeight;
    if (picture && !(whole && allShown && canvas.drawPictureKeepingView(*picture, shown.zoom)))
        canvas.drawPicture(*picture, area);
    // At zoom 1 the frame is inverted into the buffer itself.
    if (view.frame && shown.zoom == Zoom{})
        drawBox(canvas.output(area), view.frame->left - area.left, view.frame->top - area.top,
                view.frame->width(), view.frame->height(), kWhite, Xor | Outlined);
    present();
}

void Shell::redrawCanvas() { repaint({0, 0, canvas.width(), canvas.height()}, std::nullopt); }

bool Shell::partsSuffice(const Image& picture) const {
    // A draw-only picture is blended onto the buffer rather than copied, so
    // only a whole redraw blends it the same everywhere.
    return !picture.drawOnly && picture.pixels.data() == wholePicture_;
}

void Shell::redrawWithBrush(const std::optional<PixelRect>& painted) {
    const Image* picture = imageRef(state.images, workImage);
    if (!picture) return repaint(view.frame.value_or(PixelRect{}), std::nullopt);
    const PixelRect frame = brushFrame();
    if (!partsSuffice(*picture)) return repaint({0, 0, canvas.width(), canvas.height()}, frame);
    repaint(changedByEvent(view.frame, frame, painted), frame);
}

void Shell::redrawWithOutline(const std::optional<PixelRect>& outline) {
    const Image* picture = imageRef(state.images, workImage);
    if (!picture) return repaint(view.frame.value_or(PixelRect{}), std::nullopt);
    if (!partsSuffice(*picture)) return repaint({0, 0, canvas.width(), canvas.height()}, outline);
    // Only the borders can differ: a large rectangle costs its four edges,
    // not its area.
    std::vector<PixelRect> edges;
    for (const auto& frame : {view.frame, outline})
        if (frame)
            for (const PixelRect& edge : bordersOf(*frame)) edges.push_back(edge);
    view.frame = outline;
    const CanvasView shown = canvasView();
    const bool inBuffer = shown.zoom == Zoom{};
    std::vector<PixelRect> onScreen;
    for (const PixelRect& edge : edges) {
        const PixelRect area = clippedTo(edge, canvas.width(), canvas.height());
        if (area.empty()) continue;
        if (inBuffer) canvas.drawPicture(*picture, area);
        const PixelRect device =
            clippedTo(deviceRect(edge, shown.zoom), shown.contentWidth, shown.contentHeight);
        if (!device.empty()) onScreen.push_back(device);
    }
    if (outline && inBuffer)
        drawBox(canvas.output(), outline->left, outline->top, outline->width(), outline->height(),
                kWhite, Xor | Outlined);
    platform.showCanvasParts(canvas, shown, onScreen);
}

void Shell::redrawParts(const std::vector<PixelRect>& changed) {
    const Image* picture = imageRef(state.images, workImage);
    if (!picture || !partsSuffice(*picture)) return redrawCanvas();
    std::vector<PixelRect> parts = changed;
    if (view.frame) parts.push_back(*view.frame);
    view.frame.reset();
    const CanvasView shown = canvasView();
    std::vector<PixelRect> onScreen;
    onScreen.reserve(parts.size());
    for (const PixelRect& part : parts) {
        const PixelRect area = clippedTo(part, canvas.width(), canvas.height());
        if (area.empty()) continue;
        canvas.drawPicture(*picture, area);
        // As in repaint(): cut to the zoomed canvas only after zooming.
        const PixelRect device =
            clippedTo(deviceRect(part, shown.zoom), shown.contentWidth, shown.contentHeight);
        if (!device.empty()) onScreen.push_back(device);
    }
    platform.showCanvasParts(canvas, shown, onScreen);
}

void Shell::takeFrameOff() {
    if (view.frame) repaint(*view.frame, std::nullopt);
}

void Shell::redrawView() { repaint({0, 0, canvas.width(), canvas.height()}, view.frame); }

}  // namespace tessary
