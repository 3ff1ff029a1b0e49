#pragma once

#include "engine/image_store.h"

namespace tessary {

enum class ResizeMode : int {
    Smooth = 0,  // 32 bits: the cubic filter; 24 bits: the area average
    Raw = 1,     // nearest pixel, never mixing colours
};

// Replaces the slot's picture by a width x height copy at the same depth and
// fileDepth. The same size succeeds without touching a byte. An empty slot, a
// draw-only picture, a size that can't be made or memory that can't be had
// fails and leaves the slot as it was.
bool resizeImage(ImageStore& store, int slot, int width, int height,
                 ResizeMode mode = ResizeMode::Smooth);

// Copies the width x height rectangle at (x, y) of the source slot's picture
// into a new picture in the target slot, replacing what it held. Parts of the
// rectangle outside the source come out as zero bytes. Fails, leaving the
// target as it was, when the source is empty or the picture can't be made.
bool grabImage(ImageStore& store, int sourceSlot, int targetSlot, int x, int y, int width,
               int height);

}  // namespace tessary
