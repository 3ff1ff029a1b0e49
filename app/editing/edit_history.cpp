/*
 * Keeps what edits are about to overwrite, so that they can be undone and redone within a memory
 * limit. An edit announces itself before it touches the picture, and its step goes to the back of
 * done_; undo and redo move steps between done_ and undone_, exchanging the kept pixels with the
 * picture's on the way. bytes_ is the sum of the sizes of the steps in both lists, so whatever
 * adds, drops or resizes a step must adjust it. State numbers run alongside, to tell whether the
 * picture shown is the saved one.
 */
#include "app/editing/edit_history.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tessary {

std::size_t defaultHistoryBytes() {
    constexpr std::size_t kMostBytes = std::size_t(512) << 20;
    // sysconf gives -1 for a value it can't tell; the upper limit then serves.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMostBytes;
    // Dividing first keeps the product from overflowing a narrow size_t. With 4096-byte pages, 1
    // GB is 262144 pages, a quarter of them 65536, which makes 256 MB.
    return std::min(kMostBytes, std::size_t(pages) / 4 * std::size_t(pageSize));
}

namespace {

std::size_t pictureBytes(const std::optional<Image>& picture) {
    // Capacity, not size, is counted, as that is what the buffer really occupies.
    return sizeof(Image) + (picture ? picture->pixels.capacity() : 0);
}

std::optional<Image> takeSlot(ImageStore& images, int slot) {
    Image* picture = images.image(slot);
    if (!picture) return std::nullopt;
    // The pixels are moved, not copied, so an exchange needs no memory for a second picture. The
    // slot is cleared afterwards so that no emptied image stays in it.
    std::optional<Image> taken(std::move(*picture));
    images.clear(slot);
    return taken;
}

void putSlot(ImageStore& images, int slot, std::optional<Image> picture) {
    if (picture)
        images.put(slot, std::move(*picture));
    else
        images.clear(slot);
}

}  // namespace

EditHistory::EditHistory(int slot, std::size_t capacity) : slot_(slot), capacity_(capacity) {}

// The state numbers stay as they are, so unsaved() answers the same after the steps are gone.
void EditHistory::forgetAll() {
    done_.clear();
    undone_.clear();
    bytes_ = 0;
    strokeRecording_ = false;
}

void EditHistory::clear() {
    forgetAll();
    changedForGood();
    strokeOpen_ = false;
    strokeAbandoned_ = false;
    lastEditTooLarge_ = false;
}

void EditHistory::beginStroke() {
    // Closes a stroke whose release was never reported, so that the new press gets a step of its
    // own.
    endStroke();
    strokeOpen_ = true;
}

void EditHistory::endStroke() {
    if (strokeRecording_) {
        Step& step = done_.back();
        TilePatch& patch = std::get<TilePatch>(step.kept);
        // finish may change what the patch occupies, so its old size is replaced in the total: 100
        // bytes held with a step going from 40 to 30 become 90.
        patch.finish();
        bytes_ = bytes_ - step.bytes + patch.bytes();
        step.bytes = patch.bytes();
    }
    strokeOpen_ = false;
    strokeRecording_ = false;
    strokeAbandoned_ = false;
}

// Numbers are not reused, even after an undo. Saved at state 2, undone to 1 and edited anew, the
// picture gets 3, so it can't pass for the saved one.
void EditHistory::changedForGood() { state_ = ++lastState_; }

void EditHistory::startStep(Step step) {
    // The sizes must leave the total before the steps that carry them are destroyed.
    for (const Step& dropped : undone_) bytes_ -= dropped.bytes;
    undone_.clear();
    step.before = state_;
    changedForGood();
    step.after = state_;
    bytes_ += step.bytes;
    done_.push_back(std::move(step));
    lastEditTooLarge_ = false;
}

void EditHistory::fitInCapacity() {
    // The newest step is spared here, since an open stroke still adds to it through done_.back().
    while (bytes_ > capacity_ && done_.size() > 1) {
        bytes_ -= done_.front().bytes;
        done_.pop_front();
    }
    if (bytes_ <= capacity_) return;
    // The newest step alone is too large: it stays done, and with nothing
    // kept from before it, there is nothing left to undo.
    forgetAll();
    lastEditTooLarge_ = true;
}

void EditHistory::beforeStrokeChange(const ImageStore& images, const PixelRect& area,
                                     int tileSide) {
    if (!strokeOpen_) beginStroke();
    const Image* picture = images.image(slot_);
    if (!picture || picture->drawOnly || strokeAbandoned_) return;
    if (!strokeRecording_) {
        TilePatch patch(picture->width, picture->height, picture->bytesPerPixel(), tileSide);
        // Where the area holds nothing to keep, no step starts, and the steps to redo survive.
        if (patch.keep(*picture, area) == 0) return;
        const std::size_t size = patch.bytes();
        startStep({std::move(patch), size});
        strokeRecording_ = true;
    } else {
        Step& step = done_.back();
        const std::size_t added = std::get<TilePatch>(step.kept).keep(*picture, area);
        step.bytes += added;
        bytes_ += added;
    }
    fitInCapacity();
    if (lastEditTooLarge_) {
        // The rest of this stroke can't be undone either.
        strokeRecording_ = false;
        strokeAbandoned_ = true;
    }
}

void EditHistory::beforeWholeChange(const ImageStore& images) {
    endStroke();
    const Image* picture = images.image(slot_);
    if (!picture || picture->drawOnly) return;
    // A copy's buffer is exactly as long as the picture's pixels. Room is
    // made before the copy, so the history never holds more than it may.
    if (!makeRoomFor(sizeof(Image) + picture->pixels.size())) return;
    Step step{Step::WholePicture(*picture), 0};
    step.bytes = pictureBytes(std::get<Step::WholePicture>(step.kept));
    startStep(std::move(step));
}

void EditHistory::keepReplaced(Image replaced, std::string path) {
    endStroke();
    std::optional<Image> kept(std::move(replaced));
    const std::size_t size = pictureBytes(kept) + path.capacity();
    if (!makeRoomFor(size)) return;
    // saved_ goes into the step with the old picture. The new picture's fresh state number differs
    // from it, so it counts as unsaved.
    startStep({Step::Replaced{std::move(kept), std::move(path), saved_}, size});
}

// The results refer to pictures and paths inside the steps, so they must not be used after the
// history changes.
std::vector<EditHistory::HeldPicture> EditHistory::unsavedHeldPictures() const {
    std::vector<HeldPicture> held;
    // A step to undo holds the picture as it was before the step, one to
    // redo the picture the step made.
    auto add = [&](const Step& step, std::uint64_t heldState) {
        const auto* replaced = std::get_if<Step::Replaced>(&step.kept);
        if (replaced && replaced->picture && heldState != replaced->saved)
            held.push_back({*replaced->picture, replaced->path});
    };
    for (const Step& step : done_) add(step, step.before);
    for (const Step& step : undone_) add(step, step.after);
    return held;
}

bool EditHistory::makeRoomFor(std::size_t size) {
    if (size > capacity_) {
        forgetAll();
        // No step will start for this edit, so the state has to move on here, or the picture could
        // still count as saved.
        changedForGood();
        lastEditTooLarge_ = true;
        return false;
    }
    for (const Step& dropped : undone_) bytes_ -= dropped.bytes;
    undone_.clear();
    // With a capacity of 100, 90 held and 30 needed, dropping an oldest step of 40 is enough. As
    // size is within the capacity, the loop ends at the latest when done_ is empty.
    while (!done_.empty() && bytes_ + size > capacity_) {
        bytes_ -= done_.front().bytes;
        done_.pop_front();
    }
    return true;
}

std::vector<PixelRect> EditHistory::exchange(Step& step, ImageStore& images,
                                             std::string* path) {
    replacedPicture_ = false;
    if (auto* patch = std::get_if<TilePatch>(&step.kept)) {
        // The patch then holds the pixels it replaced, ready for the opposite direction.
        if (Image* picture = images.image(slot_)) patch->exchange(*picture);
        return patch->area();
    }
    auto* replaced = std::get_if<Step::Replaced>(&step.kept);
    auto& kept = replaced ? replaced->picture : std::get<Step::WholePicture>(step.kept);
    std::optional<Image> current = takeSlot(images, slot_);
    putSlot(images, slot_, std::move(kept));
    kept = std::move(current);
    // The step's size changes with what it now holds.
    bytes_ -= step.bytes;
    step.bytes = pictureBytes(kept);
    if (replaced) {
        if (path) std::swap(*path, replaced->path);
        // The saved mark travels with its picture, so unsaved() compares states of the picture now
        // shown.
        std::swap(saved_, replaced->saved);
        step.bytes += replaced->path.capacity();
        replacedPicture_ = true;
    }
    bytes_ += step.bytes;
    const Image* shown = images.image(slot_);
    // The larger of both sizes covers what either picture occupied: 100x50 exchanged with 80x60
    // repaints 100x60.
    const int width = std::max(shown ? int(shown->width) : 0, kept ? int(kept->width) : 0);
    const int height = std::max(shown ? int(shown->height) : 0, kept ? int(kept->height) : 0);
    return {PixelRect{0, 0, width, height}};
}

std::optional<std::vector<PixelRect>> EditHistory::undo(ImageStore& images, std::string* path) {
    // A stroke still open is finished first, and so is itself the step taken back.
    endStroke();
    if (done_.empty()) return std::nullopt;
    Step step = std::move(done_.back());
    done_.pop_back();
    std::vector<PixelRect> changed = exchange(step, images, path);
    state_ = step.before;
    undone_.push_back(std::move(step));
    return changed;
}

std::optional<std::vector<PixelRect>> EditHistory::redo(ImageStore& images, std::string* path) {
    endStroke();
    if (undone_.empty()) return std::nullopt;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    std::vector<PixelRect> changed = exchange(step, images, path);
    // Returning to the number the edit first got makes a picture saved at that state count as
    // saved again.
    state_ = step.after;
    done_.push_back(std::move(step));
    return changed;
}

}  // namespace tessary
