#pragma once

#include <memory>
#include <stop_token>

#include "engine/image.h"
#include "tools/detect/findings.h"

namespace tessary {

// Finds frontal faces in `picture`, surest first: each box grown by a fifth
// of its width and height on every side and clipped to the picture, with the
// detector's score. Pictures up to some 12.6 megapixels are searched
// enlarged twice and find faces down to some 40 pixels across; up to 50
// megapixels as they are, down to some 80 pixels; larger ones reduced to
// that. Faces cut by the picture's edge are found while half of them or more
// is inside. Faces turned far from the camera and mostly covered faces are
// missed.
// Finding nothing is no error. A request on `stop` ends the search with
// kSearchStopped, checked between the scales of each strip searched.
//
// Thread-safe: each call uses detectors of its own, so calls may run at once
// on different threads; a call runs its own threads, one per core up to
// four. The boxes don't depend on how many threads search. The picture must
// not change while a call reads it.
Findings findFaces(const Image& picture, std::stop_token stop = {});

// A detector kept from one search to the next, for a thread that searches
// many pictures in turn (a batch worker), with the same boxes as the one-off
// findFaces above. Each search runs on at most `threads` threads, so that
// several workers share the cores instead of crowding them. It is built on
// first use. One thread at a time may search with it.
class FaceDetector {
public:
    explicit FaceDetector(int threads);
    ~FaceDetector();
    FaceDetector(const FaceDetector&) = delete;
    FaceDetector& operator=(const FaceDetector&) = delete;

    struct Loaded;

private:
    friend Findings findFaces(const Image&, FaceDetector&);
    int threads_;
    std::unique_ptr<Loaded> loaded_;
};

Findings findFaces(const Image& picture, FaceDetector& detector);

}  // namespace tessary
