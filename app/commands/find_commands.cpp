#include "app/commands/find_commands.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "tools/hide_boxes.h"

namespace tessary {

namespace {

// The history keeps what a hide changes in tiles of this side: small enough
// that a few boxes keep little beyond themselves.
constexpr int kHideTileSide = 32;

const Image* editablePicture(const Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    return picture && !picture->drawOnly ? picture : nullptr;
}

BoxHiding textHiding(HideStyle style) {
    switch (style) {
    case HideStyle::Mosaic: return BoxHiding::TextMosaic;
    case HideStyle::Erase: return BoxHiding::Erase;
    case HideStyle::Cover: break;
    }
    return BoxHiding::Cover;
}

// Takes the boxes off the screen; the picture stays as it is.
void dropBoxes(Shell& shell) {
    if (shell.find.boxes.empty()) return;
    shell.find.boxes.clear();
    shell.redrawView();
}

// The boxes of search `search`, unless another search or picture has come
// since: shown all selected, or what went wrong or that nothing was found.
void receive(Shell& shell, std::uint64_t search, FindOutcome outcome, BoxHiding hiding,
             const char* nothingFound) {
    FindState& find = shell.find;
    if (!find.searching || search != find.latestSearch) return;
    find.searching = false;
    shell.platform.setBusy(false);
    if (!outcome.error.empty()) return shell.platform.showError(outcome.error);
    if (outcome.boxes.empty()) return shell.platform.showNotice(nothingFound);
    find.hiding = hiding;
    for (const PixelRect& area : outcome.boxes) find.boxes.push_back({area, true});
    shell.redrawView();
}

// Starts `search` on a copy of the picture, away from the event thread, so
// the window can be zoomed, scrolled or given another picture meanwhile.
template <typename Search>
void startSearch(Shell& shell, const Image& picture, BoxHiding hiding, const char* nothingFound,
                 Search search) {
    stopSearching(shell);
    dropBoxes(shell);
    // The brush frame would suggest that a click paints.
    shell.takeFrameOff();
    FindState& find = shell.find;
    find.searching = true;
    const std::uint64_t number = ++find.latestSearch;
    shell.platform.setBusy(true);
    shell.platform.runInBackground(
        [&shell, number, hiding, nothingFound, search = std::move(search),
         copy = std::make_shared<const Image>(picture),
         stop = find.stop.get_token()]() -> std::function<void()> {
            FindOutcome outcome;
            try {
                outcome = search(*copy, stop);
            } catch (const std::exception& error) {
                outcome = {{}, std::string("can't search: ") + error.what()};
            }
            return [&shell, number, hiding, nothingFound, outcome = std::move(outcome)] {
                receive(shell, number, outcome, hiding, nothingFound);
            };
        });
}

}  // namespace

void findFacesCommand(Shell& shell) {
    const Image* picture = editablePicture(shell);
    if (!picture) return;
    startSearch(shell, *picture, BoxHiding::FaceMosaic, "No faces found",
                [finder = shell.finder](const Image& copy, std::stop_token stop) {
                    return finder->findFaces(copy, stop);
                });
}

void findTextCommand(Shell& shell) {
    if (!editablePicture(shell)) return;
    const auto chosen = shell.platform.chooseTextSearch(shell.find.lastTextRequest);
    if (!chosen) return;
    // Kept even when the pattern is refused, so the user can mend it.
    shell.find.lastTextRequest = *chosen;
    TextPatternResult pattern =
        makeTextPattern(chosen->presets, chosen->expression, chosen->region);
    if (!pattern.ok) return shell.platform.showError(pattern.error);
    // The dialog let events through, which may have replaced the picture.
    const Image* picture = editablePicture(shell);
    if (!picture) return;
    startSearch(shell, *picture, textHiding(chosen->style), "No text found",
                [finder = shell.finder, pattern = std::move(pattern.pattern)](
                    const Image& copy, std::stop_token stop) {
                    return finder->findText(copy, pattern, stop);
                });
}

void hideFoundCommand(Shell& shell) {
    FindState& find = shell.find;
    if (find.boxes.empty()) return;
    ImageStore& images = shell.state.images;
    std::vector<PixelRect> chosen;
    for (const ProposedBox& box : find.boxes)
        if (box.selected) chosen.push_back(box.area);
    // Every box is kept before any is hidden, all in one step: one undo
    // brings back every box of the confirmation at once.
    shell.history.beginStroke();
    for (const PixelRect& area : chosen) shell.history.beforeStrokeChange(images, area, kHideTileSide);
    HiddenBoxes done;
    if (Image* picture = images.image(workImage)) done = hideBoxes(*picture, chosen, find.hiding);
    shell.history.endStroke();
    find.boxes.clear();
    // A box left as it was stays shown, so that nobody takes it for hidden;
    // Enter tries it again.
    for (const PixelRect& area : done.unhidden) find.boxes.push_back({area, true});
    shell.redrawCanvas();
    if (!done.unhidden.empty()) {
        const std::size_t count = done.unhidden.size();
        shell.platform.showError("not enough memory to hide " + std::to_string(count) +
                                 (count == 1 ? " box" : " boxes"));
    }
}

void leaveFindCommand(Shell& shell) {
    stopSearching(shell);
    dropBoxes(shell);
}

void onFindInput(Shell& shell, const CanvasEvent& event) {
    if (event.kind != CanvasEventKind::LeftButtonDown) return;
    ProposedBox* box = boxAt(shell.find.boxes, event.mouseX, event.mouseY);
    if (!box) return;
    box->selected = !box->selected;
    const CanvasView shown = shell.canvasView();
    shell.platform.showCanvas(
        shell.canvas, shown,
        clippedTo(deviceRect(box->area, shown.zoom), shown.contentWidth, shown.contentHeight));
}

}  // namespace tessary
