#pragma once

#include <string>
#include <vector>

#include "engine/image.h"
#include "tools/detect/found_box.h"

namespace tessary {

struct FaceSearch {
    std::vector<FoundBox> boxes;  // surest first
    std::string error;            // one line when the search could not run; boxes are empty then
};

// Finds frontal faces in `picture`: each box grown by a fifth of its width
// and height on every side and clipped to the picture, with the detector's
// score. Large pictures are searched at a reduced size and the boxes mapped
// back. Small faces (below some 40 pixels across at the searched size),
// faces turned far from the camera and covered faces are missed. Finding
// nothing is no error.
//
// Thread-safe: each call uses a detector of its own, so calls may run at once
// on different threads. The picture must not change while a call reads it.
FaceSearch findFaces(const Image& picture);

}  // namespace tessary
