#pragma once

#include <string>

#include "engine/image_store.h"

namespace tessary {

enum class AreaTool : int { Mosaic = 0, Gray = 1 };

// Image slots the application uses.
constexpr int workImage = 0;   // the picture being edited and shown
constexpr int patchImage = 1;  // scratch picture of the area mosaic

constexpr int kMinBlockSize = 2;
constexpr int kMaxBlockSize = 15;

// Everything the handlers share. It lives for the whole run and is touched
// only on the thread that handles events.
struct AppState {
    int blockSize = 10;
    AreaTool areaTool = AreaTool::Mosaic;
    std::string currentPath;  // last picture opened successfully; Save writes there
    std::string baseTitle = "Tessary 0.9a";
    int brushX = 0;  // top-left corner of the brush square, snapped
    int brushY = 0;
    ImageStore images;

    // The side of the area brush's square; derived, never stored.
    int brushSpan() const { return 10 * blockSize; }
};

}  // namespace tessary
