#pragma once

namespace tessary {

// False when this build was made without the text and face finders (as
// cross builds are): findText and findFaces then give kFindersNotBuilt as
// their error, and callers can grey out or refuse the commands up front.
bool findersBuilt();

extern const char kFindersNotBuilt[];

}  // namespace tessary
