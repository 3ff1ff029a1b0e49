#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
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
//
// A picture that replaces another one with unsaved changes, as one opened or
// pasted over it, keeps that one in the same history: undo brings it back
// with the file it came from, and further undos take back its own edits.
// The history also knows whether the picture shown differs from the one
// last saved, through undo and redo alike.
class EditHistory {
public:
    explicit EditHistory(int slot, std::size_t capacity = defaultHistoryBytes());

    // Forgets every step: a picture opened or pasted starts a history of its
    // own, unsaved until markSaved.
    void clear();

    // Called once another picture has taken the slot's place: `replaced`,
    // which came from the file at `path` ("" for none), becomes a step of its
    // own, so that undo puts it and its path back and redo the newer picture
    // again. The new picture starts unsaved, until markSaved.
    void keepReplaced(Image replaced, std::string path);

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
    // no step to take back or to do again. Where the step replaced the
    // picture, `path` is exchanged with the one it kept too.
    std::optional<std::vector<PixelRect>> undo(ImageStore& images, std::string* path = nullptr);
    std::optional<std::vector<PixelRect>> redo(ImageStore& images, std::string* path = nullptr);
    // Whether the last undo or redo brought in another picture, perhaps of
    // another size, rather than changing this one's pixels.
    bool replacedPicture() const { return replacedPicture_; }

    // The picture as it is now is the one in its file.
    void markSaved() { saved_ = state_; }
    // Whether the picture differs from what was last marked saved.
    bool unsaved() const { return state_ != saved_; }

    // The pictures other than the one shown that the history holds whole,
    // replaced by a newer one or replacing one undo brought back, where they
    // differ from what was last saved of them; with the file each came from.
    struct HeldPicture {
        const Image& picture;
        const std::string& path;
    };
    std::vector<HeldPicture> unsavedHeldPictures() const;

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
        // A picture that another one replaced, with its file and which of
        // its states was saved.
        struct Replaced {
            std::optional<Image> picture;
            std::string path;
            std::uint64_t saved = 0;
        };
        std::variant<TilePatch, WholePicture, Replaced> kept;
        std::size_t bytes = 0;
        // The picture's state before the step and after it.
        std::uint64_t before = 0, after = 0;
    };

    // A new edit: nothing undone can be redone after it.
    void startStep(Step step);
    // Drops the oldest steps until the history fits its memory; when the
    // newest alone doesn't fit, drops it too.
    void fitInCapacity();
    void forgetAll();
    // Makes room for a step of `size` bytes before it is made; false, with
    // nothing left to undo, where it can never fit.
    bool makeRoomFor(std::size_t size);
    std::vector<PixelRect> exchange(Step& step, ImageStore& images, std::string* path);
    // A change no step can take back: the picture differs from every state before.
    void changedForGood();

    int slot_;
    std::size_t capacity_;
    std::size_t bytes_ = 0;
    std::deque<Step> done_;
    std::vector<Step> undone_;
    bool strokeOpen_ = false;       // a press was seen and no release yet
    bool strokeRecording_ = false;  // done_.back() is the open stroke's step
    bool strokeAbandoned_ = false;  // the open stroke outgrew the memory
    bool lastEditTooLarge_ = false;
    bool replacedPicture_ = false;
    // Each state of the picture has a number of its own; undo and redo go
    // back to earlier ones.
    std::uint64_t state_ = 0;
    std::uint64_t saved_ = 0;
    std::uint64_t lastState_ = 0;
};

}  // namespace tessary
