#pragma once

#include <optional>
#include <vector>

#include "engine/image.h"

namespace tessary {

// Numbered slots, each empty or owning one picture. Slots are created on
// first use; a negative slot number is always empty and ignores writes.
class ImageStore {
public:
    Image* image(int slot);
    const Image* image(int slot) const;

    // Replaces (and frees) whatever the slot held.
    void put(int slot, Image&& image);
    void clear(int slot);
    void swap(int slotA, int slotB);

private:
    std::optional<Image>* find(int slot);
    std::optional<Image>& grow(int slot);

    std::vector<std::optional<Image>> slots_;
};

// 0 for an empty slot.
int imageWidth(const ImageStore& store, int slot);
int imageHeight(const ImageStore& store, int slot);
// The picture in the slot, or nullptr for an empty one.
const Image* imageRef(const ImageStore& store, int slot);

}  // namespace tessary
