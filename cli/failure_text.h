#pragma once

#include <string>

#include "engine/codecs/file_failure.h"

namespace tessary {

// The reason, in a few words, to follow "can't read PATH: " or "can't write
// PATH: "; empty where none is known.
std::string failureText(const FileFailure& failure);

}  // namespace tessary
