#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "app/editing/tile_patch.h"
#include "engine/image_store.h"
#include "engine/pixel_rect.h"

namespace tessary {

// Memory the history of edits may hold: 512 MB, or a quarter of the
// machine's physical memory where that is less.
std::size_t defaultHistoryBytes();

// The edits of the picture in one slot, as steps that can be taken back and
// done again, giving back exactly the bytes the picture had. A step keeps
// only what its edit is about to change, before it changes: a stroke the
// tiles its squares reach, a whole-picture edit one copy of the picture.
// Undo exchanges those pixels with the picture's, so the same memory then
// serves to redo. The history stays within its memory by dropping its oldest
// steps; an edit that alone needs more is made but can't be undone, and
// neither can anything before it.
class EditHistory {
public:
    explicit EditHistory(int slot, std::size_t capacity = defaultHistoryBytes());

    // Forgets every step: a picture opened or pasted starts a history of its own.
    void clear();

    // A stroke is one step, from the press that starts it to the release
    // that ends it, however many squares it paints. Before each square is
    // painted, beforeStrokeChange keeps the part of `area` the stroke hasn't
    // reached yet; a stroke that changed nothing leaves no step. A change
    // without beginStroke starts a stroke of its own.
    void beginStroke();
    void beforeStrokeChange(const ImageStore& images, const PixelRect& area, int tileSide);
    void endStroke();

    // Called right before an edit that may change every pixel, or the
    // picture's size: a step of its own holding a copy of the picture.
    void beforeWholeChange(const ImageStore& images);

    // The picture's pixels that changed, as rectangles; none when there was
    // no step to take back or to do again.
    std::optional<std::vector<PixelRect>> undo(ImageStore& images);
    std::optional<std::vector<PixelRect>> redo(ImageStore& images);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // The last edit needed more memory than the history may hold, so
    // nothing before it can be undone.
    bool lastEditTooLarge() const { return lastEditTooLarge_; }

    std::size_t undoSteps() const { return done_.size(); }
    std::size_t redoSteps() const { return undone_.size(); }
    // What the steps hold in memory.
    std::size_t bytes() const { return bytes_; }
    std::size_t capacity() const { return capacity_; }

private:
    struct Step {
        // The picture before a whole-picture edit, or none where the edit
        // left the slot empty.
        using WholePicture = std::optional<Image>;
        std::variant<TilePatch, WholePicture> kept;
        std::size_t bytes = 0;
    };

    // A new edit: nothing undone can be redone after it.
    void startStep(Step step);
    // Drops the oldest steps until the history fits its memory; when the
    // newest alone doesn't fit, drops it too.
    void fitInCapacity();
    void forgetAll();
    std::vector<PixelRect> exchange(Step& step, ImageStore& images);

    int slot_;
    std::size_t capacity_;
    std::size_t bytes_ = 0;
    std::deque<Step> done_;
    std::vector<Step> undone_;
    bool strokeOpen_ = false;       // a press was seen and no release yet
    bool strokeRecording_ = false;  // done_.back() is the open stroke's step
    bool strokeAbandoned_ = false;  // the open stroke outgrew the memory
    bool lastEditTooLarge_ = false;
};

}  // namespace tessary
