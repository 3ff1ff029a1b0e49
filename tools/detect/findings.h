#pragma once

#include <string>
#include <vector>

#include "tools/detect/found_box.h"

namespace tessary {

// What a finder gives back: the boxes it proposes to hide, or why it could
// not search at all.
struct Findings {
    std::vector<FoundBox> boxes;
    std::string error;  // one line when the search could not run; boxes are empty then
};

// The error of a search stopped through its stop token: nobody waits for
// its boxes any more.
extern const char kSearchStopped[];

}  // namespace tessary
