/*
 * Keeps pictures in a vector of optionals indexed by slot number. Reads and clear go through find,
 * which never adds slots; put and swap go through grow, which may move the stored pictures, so a
 * pointer from image() must not be kept across them.
 */
#include "engine/image_store.h"

#include <algorithm>
#include <utility>

namespace tessary {

std::optional<Image>* ImageStore::find(int slot) {
    if (slot < 0 || std::size_t(slot) >= slots_.size()) return nullptr;
    return &slots_[std::size_t(slot)];
}

std::optional<Image>& ImageStore::grow(int slot) {
    // Slot 5 in an empty store makes six slots, 0 to 4 empty. Callers turn negative slots away
    // first.
    if (std::size_t(slot) >= slots_.size()) slots_.resize(std::size_t(slot) + 1);
    return slots_[std::size_t(slot)];
}

Image* ImageStore::image(int slot) {
    auto* entry = find(slot);
    return entry && *entry ? &**entry : nullptr;
}

const Image* ImageStore::image(int slot) const {
    return const_cast<ImageStore*>(this)->image(slot);
}

void ImageStore::put(int slot, Image&& image) {
    if (slot < 0) return;
    grow(slot) = std::move(image);
}

void ImageStore::clear(int slot) {
    if (auto* entry = find(slot)) entry->reset();
}

void ImageStore::swap(int slotA, int slotB) {
    if (slotA < 0 || slotB < 0) return;
    // One resize to the larger number makes both slots exist.
    grow(std::max(slotA, slotB));
    std::swap(slots_[std::size_t(slotA)], slots_[std::size_t(slotB)]);
}

int imageWidth(const ImageStore& store, int slot) {
    const Image* image = store.image(slot);
    return image ? image->width : 0;
}

int imageHeight(const ImageStore& store, int slot) {
    const Image* image = store.image(slot);
    return image ? image->height : 0;
}

const Image* imageRef(const ImageStore& store, int slot) { return store.image(slot); }

}  // namespace tessary
