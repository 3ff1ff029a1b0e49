#pragma once

#include <string>

#include "engine/codecs/file_failure.h"

namespace tessary {

// The reason, in a few words: tessary-cli puts it after "can't read PATH: "
// or "can't write PATH: ", the window on a line of its own under those
// words. Empty where none is known.
std::string failureText(const FileFailure& failure);

}  // namespace tessary
