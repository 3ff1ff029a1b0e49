#pragma once

#include "engine/image_store.h"

namespace tessary {

// What a left-button drag paints: mosaic blocks, gray, opaque black that
// leaves nothing of what it covers to piece together, or the background
// around the area carried over it, which leaves nothing either.
enum class AreaTool : int { Mosaic = 0, Gray = 1, Cover = 2, Erase = 3 };

// The image slots, all of them: the tools work on the first two, and the
// window decodes into the third a picture that replaces workImage only once
// it is whole, so a file or clipboard that can't be read loses nothing.
constexpr int workImage = 0;      // the picture being edited and shown
constexpr int patchImage = 1;     // scratch picture of the area mosaic
constexpr int incomingImage = 2;  // a picture being read in

constexpr int kMinBlockSize = 2;
constexpr int kMaxBlockSize = 15;

// What the picture tools read and change: the pictures, the block size and
// the area brush. The window keeps it for the whole run inside its own state;
// the batch command keeps one for its picture.
struct ToolState {
    int blockSize = 10;
    AreaTool areaTool = AreaTool::Mosaic;
    int brushX = 0;  // top-left corner of the brush square, snapped
    int brushY = 0;
    ImageStore images;

    // The side of the area brush's square; derived, never stored.
    int brushSpan() const { return 10 * blockSize; }
};

}  // namespace tessary
