#pragma once

#include <optional>

#include "engine/image_store.h"

namespace tessary {

enum class ResizeMode : int {
    Smooth = 0,  // 32 bits: the cubic filter; 24 bits: the area average
    Raw = 1,     // nearest pixel, never mixing colours
};

// A width x height copy of `source` at its depth and fileDepth. None for a
// draw-only picture, a size that can't be made or memory that can't be had.
std::optional<Image> resized(const Image& source, int width, int height,
                             ResizeMode mode = ResizeMode::Smooth);

// The width x height rectangle at (x, y) of `source` as a new picture of its
// depth and fileDepth; parts of the rectangle outside the source come out as
// zero bytes. None for a draw-only picture or a size that can't be made.
std::optional<Image> grabbed(const Image& source, int x, int y, int width, int height);

// The slot forms of the two, for the handlers that work on slots.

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
