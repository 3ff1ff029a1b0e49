#pragma once

#include <functional>
#include <stop_token>

#include "engine/image.h"
#include "tools/detect/findings.h"

namespace tessary {

// Runs `search` on a thread of its own over a copy of `picture` and waits
// for its findings, or returns kSearchStopped as soon as `stop` is
// requested, whatever step the search is at: parts of the libraries can't
// be broken off (Tesseract's layout analysis of a band, dlib's scan of one
// scale), and take seconds on a busy machine. A stopped search goes on in
// the background until its own next check of `stop`, and the process
// waits for it as it exits. Whatever `search` uses besides its arguments
// must have been made before the first call, so that it outlasts that
// wait. Fails with the reason when memory or a thread can't be had.
Findings searchInBackground(const Image& picture, std::stop_token stop,
                            std::function<Findings(const Image&, std::stop_token)> search);

}  // namespace tessary
